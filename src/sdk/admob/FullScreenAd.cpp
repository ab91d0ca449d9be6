/*
 * Loads and presents the three full-screen formats through shared code. loadFullScreen() settles
 * the outcome when called but creates the ad only as the completion is delivered. present() checks
 * whether the ad may show, opens the overlay and connects its hooks to the ad's events and the
 * reward. AdMobSim::onScreen tells every ad which one is showing, while the overlay's closed hook
 * keeps that ad alive.
 */
#include "sdk/admob/FullScreenAd.h"

#include "engine/Engine.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "sdk/admob/AdMobSim.h"
#include "sdk/sim/ConsentSignals.h"
#include "sdk/sim/overlay/FullScreenOverlay.h"

namespace sdk::admob {
namespace {

// Each branch raises the same loadCompleted event, with the outcome in its arguments, so a load is
// recorded as completed even when the caller passed an empty completion.
template <class Ad>
void loadFullScreen(Format format, const std::string& adUnit,
                    const AdRequest& request,
                    std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> completion) {
    AdMobSim& s = AdMobSim::get();
    AdMobSim::Planned plan = s.plan(format, adUnit, request);
    s.record(std::string(formatName(format)) + ".load", plan.recordArgs);
    const std::string name = std::string(formatName(format)) + ".loadCompleted";
    const sim::LoadDecision d = plan.decision;
    if (plan.refusal) {
        s.raise(name, [completion, error = *plan.refusal] { if (completion) completion(nullptr, error); }, d.delay,
                "error " + std::to_string(plan.refusal->code));
        return;
    }
    if (d.outcome == sim::LoadOutcome::Fill) {
        s.raise(
            name,
            [&s, format, adUnit, plan, completion] {
                // Constructed at delivery rather than at the request, so m_loadedAt, and with it
                // the expiry, counts from the moment the app receives the ad.
                auto ad = std::make_shared<Ad>(format, adUnit, s.nextResponseInfo(format, adUnit, plan.personalised),
                                               plan.testAd, plan.personalised);
                s.track(ad);
                if (completion) completion(ad, std::nullopt);
            },
            d.delay, "ad");
    } else if (d.outcome == sim::LoadOutcome::NullNull) {
        // Neither ad nor error is passed, so a completion must test the ad pointer and not take a
        // missing error for success.
        s.raise(name, [completion] { if (completion) completion(nullptr, std::nullopt); }, d.delay, "null, null");
    } else {
        const AdError error = AdMobSim::errorFor(d);
        s.raise(name, [completion, error] { if (completion) completion(nullptr, error); }, d.delay,
                "error " + std::to_string(error.code));
    }
}

} // namespace

FullScreenAd::FullScreenAd(Format format, std::string adUnit, std::string responseInfo, bool testAd, bool personalised)
    : m_format(format),
      m_adUnit(std::move(adUnit)),
      m_responseInfo(std::move(responseInfo)),
      m_testAd(testAd),
      m_personalised(personalised),
      m_loadedAt(AdMobSim::get().sim().now()) {}

FullScreenAd::~FullScreenAd() = default;

int FullScreenAd::listenerCount() const {
    return paid.listenerCount() + impression.listenerCount() + clicked.listenerCount() + opened.listenerCount() +
           closed.listenerCount() + failedToOpen.listenerCount();
}

// The limit is exclusive: an ad loaded at 100 with an expiry of 3600 can show until just before
// 3700. This covers the ad's own state only; another ad on screen or a paused app is checked in
// present().
bool FullScreenAd::canShow() const {
    if (m_shown || m_destroyed) return false;
    AdMobSim& s = AdMobSim::get();
    return s.sim().now() < m_loadedAt + s.formatProfile(m_format).expirySeconds;
}

void FullScreenAd::destroy() {
    AdMobSim& s = AdMobSim::get();
    s.record(std::string(formatName(m_format)) + ".destroy", m_onScreen ? "on screen" : "");
    if (m_destroyed) return;
    m_destroyed = true;
    // m_onScreen is not cleared here; the overlay's closed hook does that, along with resetting
    // AdMobSim::onScreen.
    if (sim::FullScreenOverlay* o = m_overlay.get()) o->dismiss();
}

void FullScreenAd::failShow(int code, const std::string& message) {
    AdMobSim& s = AdMobSim::get();
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    const AdError error{code, message};
    s.raise(std::string(formatName(m_format)) + ".failedToOpen", [self, error] {
        if (auto ad = self.lock()) ad->failedToOpen.invoke(error);
    }, 0, std::to_string(code));
}

void FullScreenAd::present(std::function<void(Reward)> onReward) {
    AdMobSim& s = AdMobSim::get();
    const std::string f = formatName(m_format);
    s.record(f + ".show", m_adUnit);
    // Rolled before any check, so whether the roll happens does not depend on which check refuses
    // the show. The result counts only once all the others have passed.
    const bool showFails = sim::roll(s.sim().random(AdMobSim::kNetwork), s.formatProfile(m_format).showFailRate);
    auto current = s.onScreen.lock();
    // Must precede canShow(), which is also false for a shown ad and would report 101 instead of
    // 100.
    if (m_shown) return failShow(codes::kAlreadyShown, "The ad has already been shown.");
    if (!canShow()) return failShow(codes::kNotReady, "The ad is not ready or has expired.");
    if (current && current.get() != this)
        return failShow(codes::kAnotherAdShowing, "Another full-screen ad is on screen.");
    if (engine::Engine::get().applicationPaused())
        return failShow(codes::kAppInBackground, "The app is in the background.");
    if (showFails) return failShow(codes::kNotReady, "The ad is not ready or has expired.");

    // Set only after every check, so a show refused because of another ad, a paused app or the
    // roll can be tried again with the same ad.
    m_shown = true;
    m_onScreen = true;
    // The SDK holds an ad on screen, whatever the app does with its own reference.
    std::shared_ptr<FullScreenAd> self = shared_from_this();
    // onScreen is a weak pointer and does not own the ad. What keeps it alive is the copy of
    // `self` captured by the closed hook.
    s.onScreen = self;
    const sim::NetworkProfile& p = s.profile();

    sim::FullScreenSpec look;
    look.kind = m_format == Format::AppOpen    ? sim::FullScreenKind::AppOpen
                : m_format == Format::Rewarded ? sim::FullScreenKind::Rewarded
                                               : sim::FullScreenKind::Interstitial;
    look.network = "AdMob";
    look.adUnit = m_adUnit;
    look.testAd = m_testAd;
    look.closeCountdown = p.closeCountdown;
    look.rewardSeconds = p.rewardSeconds;
    look.rewardText = std::to_string(int(p.rewardAmount)) + " " + p.rewardType;
    look.clickUrl = "https://ads.example.com/admob/" + f;
    look.returning = s.sim().cameBackFromBackground();
    look.viewer = s.sim().viewerActive();
    look.viewerProfile = s.sim().profile().viewer;

    // Shared between two separate hooks: rewardEarned sets it and closed reads it. A plain bool
    // captured by value would give each hook its own copy.
    auto earned = std::make_shared<bool>(false);
    const Reward reward{p.rewardAmount, p.rewardType};
    const bool afterClose = p.rewardOrder == sim::RewardOrder::AfterClose;
    auto grant = [&s, f, onReward, reward] {
        s.raise(f + ".reward", [onReward, reward] { if (onReward) onReward(reward); }, 0,
                std::to_string(int(reward.amount)) + " " + reward.type);
    };

    sim::FullScreenHooks hooks;
    std::weak_ptr<FullScreenAd> weak = self;
    hooks.clicked = [&s, f, weak, url = look.clickUrl] {
        s.raise(f + ".clicked", [weak] { if (auto ad = weak.lock()) ad->clicked.invoke(); });
        engine::AppInfo::openURL(url);
    };
    // With RewardOrder::AfterClose this only notes that the reward was earned, and the closed hook
    // grants it. Otherwise it is granted at once, before the ad closes.
    hooks.rewardEarned = [earned, afterClose, grant] {
        *earned = true;
        if (!afterClose) grant();
    };
    hooks.closed = [&s, f, self, earned, afterClose, grant] {
        self->m_onScreen = false;
        // onScreen is released before closed is raised, so a listener that shows the next ad is
        // not refused with code 102. The comparison avoids clearing a different ad's entry.
        if (s.onScreen.lock() == self) s.onScreen.reset();
        // The SDK lets go of the ad once the close has been delivered.
        s.raise(f + ".closed", [self] { self->closed.invoke(); });
        // Granted after closed has been raised, and only if earned: an ad left too early closes
        // without a reward.
        if (afterClose && *earned) grant();
        s.fullScreenClosed();
    };
    m_overlay = sim::FullScreenOverlay::open(look, std::move(hooks));

    s.fullScreenOpened();
    // Raised in the order opened, impression, paid. These hold the ad weakly, as the closed hook
    // already owns it while it is on screen.
    s.raise(f + ".opened", [weak] { if (auto ad = weak.lock()) ad->opened.invoke(); });
    s.raise(f + ".impression", [weak] { if (auto ad = weak.lock()) ad->impression.invoke(); });
    const AdValue value{p.paidMicros, p.paidCurrency};
    s.raise(f + ".paid", [weak, value] { if (auto ad = weak.lock()) ad->paid.invoke(value); }, 0,
            std::to_string(value.valueMicros) + " " + value.currencyCode);
}

void AppOpenAd::load(std::string adUnit, AdRequest request, Completion completion) {
    loadFullScreen<AppOpenAd>(Format::AppOpen, adUnit, request, std::move(completion));
}

// There is no reward callback for this format; present() tests for an empty one before calling it.
void AppOpenAd::show() { present(nullptr); }

void InterstitialAd::load(std::string adUnit, AdRequest request, Completion completion) {
    loadFullScreen<InterstitialAd>(Format::Interstitial, adUnit, request, std::move(completion));
}

void InterstitialAd::show() { present(nullptr); }

void RewardedAd::load(std::string adUnit, AdRequest request, Completion completion) {
    loadFullScreen<RewardedAd>(Format::Rewarded, adUnit, request, std::move(completion));
}

void RewardedAd::show(std::function<void(Reward)> onReward) { present(std::move(onReward)); }

} // namespace sdk::admob
