/*
 * Plays the part of an ad SDK on a simulated scheduler. Requests are recorded, plan() settles how
 * a load ends, and raise() brings the result to the listeners. Banners, interstitials and rewarded
 * videos keep separate state, each with a task handle in which 0 means that no load is pending.
 * Banners and interstitials load on request, while rewarded videos keep themselves loaded in a
 * chain that starts with init. Both full-screen formats share m_onScreen, so one blocks the other.
 */
#include "sdk/ironsource/IronSourceSim.h"

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "sdk/sim/ConsentSignals.h"
#include "sdk/sim/overlay/BannerOverlay.h"
#include "sdk/sim/overlay/FullScreenOverlay.h"

namespace sdk::ironsource {

namespace {
std::string infoArgs(const AdInfo& i) { return i.adNetwork + ", " + i.encryptedCPM + ", " + i.country; }
} // namespace

IronSourceSim::IronSourceSim() : m_sim(sim::SimSystem::get()) {
    m_sim.recorder().setSubscriberCount(kNetwork, [this] { return callbacks.liveSubscribers(); });
}

// The recorder holds a lambda that captures this object, so it must be cleared before the object
// goes.
IronSourceSim::~IronSourceSim() { m_sim.recorder().setSubscriberCount(kNetwork, nullptr); }

IronSourceSim& IronSourceSim::get() { return engine::Engine::get().service<IronSourceSim>(); }

void IronSourceSim::record(const std::string& name, const std::string& args) {
    m_sim.recorder().call(kNetwork, name, args);
}

// Events go through the scheduler even with no delay. The recorder entry is written inside the
// task, right before the listeners run, so the log shows when an event was delivered and not when
// it was requested. Name, arguments and function are held by value because the task may outlive
// the caller's locals.
void IronSourceSim::raise(const std::string& name, std::function<void()> fn, double delay, const std::string& args) {
    const sim::Delivery delivery = sim::SimSystem::deliveryFor(profile().thread, false, false);
    m_sim.schedule(delay, delivery, [this, name, args, fn = std::move(fn)] {
        m_sim.recorder().callback(kNetwork, name, args);
        fn();
    });
}

// A single refusal is enough; the stored consent signals decide only when none of the three tests
// refuses. The metadata values must be exactly "true", and an absent key reads as empty text and
// refuses nothing.
bool IronSourceSim::personalised() const {
    auto meta = [this](const char* key) {
        auto it = metaData.find(key);
        return it == metaData.end() ? std::string() : it->second;
    };
    if (consent == false || meta("do_not_sell") == "true" || meta("is_child_directed") == "true") return false;
    return sim::ConsentSignals::fromPreferences().allowsPersonalisedAds();
}

AdInfo IronSourceSim::adInfo() const { return {profile().adNetwork, profile().encryptedCPM, profile().country}; }

// The order of the steps matters, as later ones override earlier ones: the drawn result, then a
// forced one, then the rules below. The script index is passed by reference and each format hands
// in its own, so their scripts advance apart from one another.
sim::LoadDecision IronSourceSim::plan(const sim::FormatProfile& format, std::size_t& scriptIndex) {
    sim::LoadDecision d = sim::decideLoad(format, profile().timeoutSeconds, m_sim.random(kNetwork), scriptIndex);
    m_sim.applyForcedLoad(kNetwork, d.outcome, d.code);
    // Set after the forced result, so a forced timeout also waits the full time.
    if (d.outcome == sim::LoadOutcome::Timeout) d.delay = profile().timeoutSeconds;
    // An IronSource completion always carries something.
    if (d.outcome == sim::LoadOutcome::NullNull) d.outcome = sim::LoadOutcome::Fill;
    // Comes last so that even a forced fill fails before init has completed. The delay stays as it
    // was decided above.
    if (!initialized) {
        d.outcome = sim::LoadOutcome::Error;
        d.code = codes::kNotInitialised;
    }
    return d;
}

// Callers also ask for an error when the load was filled; that case falls to the default and the
// result goes unused. A timeout shares the network error's code and differs in its text alone.
Error IronSourceSim::errorFor(const sim::LoadDecision& d) const {
    switch (d.outcome) {
    case sim::LoadOutcome::NoFill: return {codes::kNoFill, "No ads to show"};
    case sim::LoadOutcome::NetworkError: return {codes::kNetwork, "Network error"};
    case sim::LoadOutcome::Timeout: return {codes::kNetwork, "Network error: load timed out"};
    case sim::LoadOutcome::Error:
        return {d.code, d.code == codes::kNotInitialised ? "SDK not initialised" : "Load failed"};
    default: return {codes::kNetwork, "Load failed"};
    }
}

void IronSourceSim::impression(const std::string& adUnit) {
    // The profile gives revenue in millionths, so 12000 becomes 0.012.
    const ImpressionData data{profile().adNetwork, adUnit, profile().country, double(profile().paidMicros) / 1e6};
    raise("impressionDataReady", [this, data] { callbacks.impressionDataReady.invoke(data); }, 0, adUnit);
}

// Init ---------------------------------------------------------------------

void IronSourceSim::init(const std::string& appKey) {
    // Counted before the key is checked, so a call with an empty key is also the first call, and
    // any later call is ignored.
    ++initCalls;
    record("init", sim::SimRecorder::mask(appKey) + ", " + sim::servingName(personalised()));
    if (initCalls > 1) {
        engine::Log::warning("IronSource stand-in: init called again; the SDK is initialised only once");
        return;
    }
    maskedAppKey = sim::SimRecorder::mask(appKey);
    if (appKey.empty()) {
        engine::Log::warning("IronSource stand-in: init with an empty application key; the SDK stays uninitialised");
        return;
    }
    // With this switched off neither the event nor the first rewarded load is scheduled, so the
    // SDK stays uninitialised.
    if (!profile().initCompletes) return;
    raise(
        "sdkInitialized",
        [this] {
            // Set before the event goes out, so a listener that loads an ad straight away passes
            // the check in plan().
            initialized = true;
            callbacks.sdkInitialized.invoke();
        },
        profile().initSeconds);
    // The first rewarded video loads by itself once the SDK is up.
    m_sim.schedule(profile().initSeconds, sim::Delivery::Main, [this] { autoLoadRewarded(0); });
}

// Banner -------------------------------------------------------------------

void IronSourceSim::loadBanner(const BannerSize& size, BannerPosition position) {
    record("loadBanner", size.description + (size.adaptive ? " adaptive" : "") + " " +
                             std::to_string(size.shownWidth()) + ", " + (position == BannerPosition::Top ? "top" : "bottom") +
                             ", " + sim::servingName(personalised()));
    // A new load replaces a pending one, and the old one still gets an answer: a failure with the
    // cancelled code. The size and position passed along are those of the new request, but the
    // failure path does not use them.
    if (m_bannerLoad) {
        m_sim.cancel(m_bannerLoad);
        m_bannerLoad = 0;
        bannerLoadDone(false, {codes::kCancelled, "Banner load cancelled by a new load"}, size, position);
    }
    const sim::LoadDecision d = plan(profile().banner, m_bannerScript);
    const bool filled = d.outcome == sim::LoadOutcome::Fill;
    const Error error = errorFor(d);
    const BannerSize copy = size; // as the size stood at the request
    m_bannerLoad = m_sim.schedule(d.delay, sim::Delivery::Main, [this, filled, error, copy, position] {
        // The handle is cleared first, so a later load or destroyBanner() does not take this
        // finished task for a pending one.
        m_bannerLoad = 0;
        bannerLoadDone(filled, error, copy, position);
    });
}

void IronSourceSim::bannerLoadDone(bool filled, const Error& error, const BannerSize& size, BannerPosition position) {
    // A failed load returns before the old banner is touched, so a banner already on screen stays
    // there.
    if (!filled) {
        raise("bannerLoadFailed", [this, error] { callbacks.bannerLoadFailed.invoke(error); }, 0,
              std::to_string(error.code));
        return;
    }
    if (sim::BannerOverlay* old = m_banner.get()) old->remove();
    sim::BannerSpec look;
    look.network = "IronSource";
    look.kind = "Banner";
    look.text = "Test banner · IronSource";
    look.size = engine::vec2(float(size.shownWidth()), float(size.height));
    look.anchor = position == BannerPosition::Top ? sim::BannerAnchor::Top : sim::BannerAnchor::Bottom;
    look.clickUrl = "https://ads.example.com/ironsource/banner";
    m_banner = sim::BannerOverlay::create(look, [this] {
        record("banner.clicked");
        const AdInfo info = adInfo();
        raise("bannerScreenPresented", [this, info] { callbacks.bannerScreenPresented.invoke(info); }, 0,
              infoArgs(info));
        engine::AppInfo::openURL("https://ads.example.com/ironsource/banner");
    });
    m_bannerLoaded = true;
    // A new banner earns its own impression. The loaded flag must be set before updateBanner(),
    // which shows the banner at once if displayBanner() was called while it was loading.
    m_bannerImpression = false;
    const AdInfo info = adInfo();
    raise("bannerLoaded", [this, info] { callbacks.bannerLoaded.invoke(info); }, 0, infoArgs(info));
    updateBanner();
}

void IronSourceSim::updateBanner() {
    sim::BannerOverlay* b = m_banner.get();
    if (!b) return;
    // Loading and displaying may come in either order; the banner appears once both have happened.
    const bool visible = m_bannerLoaded && m_bannerDisplayed;
    b->setVisible(visible);
    // One impression per loaded banner: hiding it and displaying it again does not raise a second.
    if (visible && !m_bannerImpression) {
        m_bannerImpression = true;
        impression("banner");
    }
}

void IronSourceSim::displayBanner() {
    record("displayBanner");
    m_bannerDisplayed = true;
    updateBanner();
}

void IronSourceSim::hideBanner() {
    record("hideBanner");
    // The banner stays loaded, so displayBanner() can bring it back without a new load.
    m_bannerDisplayed = false;
    updateBanner();
}

void IronSourceSim::destroyBanner() {
    record("destroyBanner");
    if (m_bannerLoad) {
        m_sim.cancel(m_bannerLoad);
        m_bannerLoad = 0;
        const Error error{codes::kCancelled, "Banner destroyed during its load"};
        raise("bannerLoadFailed", [this, error] { callbacks.bannerLoadFailed.invoke(error); }, 0,
              std::to_string(error.code));
    }
    if (sim::BannerOverlay* b = m_banner.get()) b->remove();
    m_banner = nullptr;
    m_bannerLoaded = false;
    // The wish to display is dropped as well, so a banner loaded after this stays hidden until
    // displayBanner() is called again.
    m_bannerDisplayed = false;
}

bool IronSourceSim::bannerVisible() const {
    const sim::BannerOverlay* b = m_banner.get();
    return b && b->visible();
}

// Full-screen --------------------------------------------------------------

sim::FullScreenSpec IronSourceSim::fullScreenSpec(sim::FullScreenKind kind) {
    sim::FullScreenSpec look;
    look.kind = kind;
    look.network = "IronSource";
    look.adUnit = kind == sim::FullScreenKind::Rewarded ? "DefaultRewardedVideo" : "DefaultInterstitial";
    look.testAd = true;
    look.closeCountdown = profile().closeCountdown;
    look.rewardSeconds = profile().rewardSeconds;
    // The cast drops any fraction, so 1.9 is shown as 1. The placement in showRewardedVideo() uses
    // the same cast, which keeps the text and the granted amount equal.
    look.rewardText = std::to_string(int(profile().rewardAmount)) + " " + profile().rewardType;
    look.clickUrl = std::string("https://ads.example.com/ironsource/") +
                    (kind == sim::FullScreenKind::Rewarded ? "rewarded" : "interstitial");
    look.viewer = m_sim.viewerActive();
    look.viewerProfile = m_sim.profile().viewer;
    // Passed as a function, not a value, so a pause that begins while the ad is up can still be
    // seen.
    look.paused = [this] { return paused; };
    return look;
}

// Expiry is worked out from the clock when asked, with no timer and no event. An ad loaded at
// second 100 with an expiry of 60 is ready until just before second 160.
bool IronSourceSim::interstitialReady() const {
    return m_interstitialHeld && m_sim.now() < m_interstitialLoadedAt + profile().interstitial.expirySeconds;
}

void IronSourceSim::loadInterstitial() {
    record("loadInterstitial", sim::servingName(personalised()));
    if (m_interstitialLoad) return; // one load at a time; the one in flight answers
    const sim::LoadDecision d = plan(profile().interstitial, m_interstitialScript);
    const bool filled = d.outcome == sim::LoadOutcome::Fill;
    const Error error = errorFor(d);
    m_interstitialLoad = m_sim.schedule(d.delay, sim::Delivery::Main, [this, filled, error] {
        m_interstitialLoad = 0;
        if (!filled) {
            // A failed load also gives up an ad that was still held from an earlier load.
            m_interstitialHeld = false;
            raise("interstitialLoadFailed", [this, error] { callbacks.interstitialLoadFailed.invoke(error); }, 0,
                  std::to_string(error.code));
            return;
        }
        m_interstitialHeld = true;
        m_interstitialLoadedAt = m_sim.now();
        const AdInfo info = adInfo();
        raise("interstitialReady", [this, info] { callbacks.interstitialReady.invoke(info); }, 0, infoArgs(info));
    });
}

void IronSourceSim::showInterstitial() {
    record("showInterstitial");
    const AdInfo info = adInfo();
    // Rolled before the checks, so a refused call makes the same roll as one that goes ahead.
    const bool fails = sim::roll(m_sim.random(kNetwork), profile().interstitial.showFailRate);
    auto failWith = [&](int code, const std::string& text) {
        const Error error{code, text};
        raise("interstitialShowFailed", [this, error, info] { callbacks.interstitialShowFailed.invoke(error, info); },
              0, std::to_string(code));
    };
    // Tested before the ad is taken, so a call made during another show leaves the held
    // interstitial in place.
    if (fullScreenUp()) return failWith(codes::kShowInProgress, "A show is already in progress");
    if (!interstitialReady()) return failWith(codes::kNoAdToShow, "No ad to show, or it expired");
    // The ad is used up before the rolled failure is looked at, so a failed show needs a new load
    // just as a finished one does.
    m_interstitialHeld = false;
    if (fails) return failWith(codes::kNoAdToShow, "Show failed");

    sim::FullScreenHooks hooks;
    hooks.clicked = [this, url = fullScreenSpec(sim::FullScreenKind::Interstitial).clickUrl] {
        record("interstitial.clicked");
        engine::AppInfo::openURL(url);
    };
    // Closing reports the event and nothing more; the next interstitial has to be requested.
    hooks.closed = [this, info] {
        raise("interstitialClosed", [this, info] { callbacks.interstitialClosed.invoke(info); }, 0, infoArgs(info));
    };
    m_onScreen = sim::FullScreenOverlay::open(fullScreenSpec(sim::FullScreenKind::Interstitial), std::move(hooks));
    raise("interstitialOpened", [this, info] { callbacks.interstitialOpened.invoke(info); }, 0, infoArgs(info));
    impression("interstitial");
}

void IronSourceSim::setRewardedAvailable(bool available) {
    // Repeats are swallowed here. While the optional holds no value it equals neither true nor
    // false, so the first result is reported even when it is "unavailable".
    if (m_rewardedAvailable == available) return;
    m_rewardedAvailable = available;
    if (available) {
        const AdInfo info = adInfo();
        raise("rewardedAvailable", [this, info] { callbacks.rewardedAvailable.invoke(info); }, 0, infoArgs(info));
    } else {
        raise("rewardedUnavailable", [this] { callbacks.rewardedUnavailable.invoke(); });
    }
}

void IronSourceSim::autoLoadRewarded(double delay) {
    // The handle covers both the wait and the load that follows it, so a single chain runs at a
    // time and a second request is dropped.
    if (m_rewardedLoad) return;
    m_rewardedLoad = m_sim.schedule(delay, sim::Delivery::Main, [this] {
        record("rewarded.autoLoad", sim::servingName(personalised()));
        // Decided when the wait is over, not when it was scheduled, so it sees the init state and
        // profile of that moment.
        const sim::LoadDecision d = plan(profile().rewarded, m_rewardedScript);
        const bool filled = d.outcome == sim::LoadOutcome::Fill;
        m_rewardedLoad = m_sim.schedule(d.delay, sim::Delivery::Main, [this, filled] {
            // Must be cleared before the retry below, or the guard at the top would drop it and
            // end the chain.
            m_rewardedLoad = 0;
            const auto& steps = profile().rewardedAutoReload;
            if (!filled) {
                setRewardedAvailable(false);
                // Each failure in a row moves one step on and then stays at the last: steps of 5,
                // 10 and 20 give waits of 5, 10, 20, 20. The empty test comes first because size()
                // - 1 would wrap round on an empty list.
                const double wait = steps.empty() ? 5 : steps[std::min(m_reloadStep, steps.size() - 1)];
                ++m_reloadStep;
                autoLoadRewarded(wait);
                return;
            }
            m_reloadStep = 0;
            setRewardedAvailable(true);
            // Drops the timer of the previous video, which would otherwise retire the new one too
            // early.
            m_sim.cancel(m_rewardedExpiry);
            m_rewardedExpiry = m_sim.schedule(profile().rewarded.expirySeconds, sim::Delivery::Main, [this] {
                m_rewardedExpiry = 0;
                setRewardedAvailable(false);
                // An expired video is replaced at once, without the waits used after failures.
                autoLoadRewarded(0);
            });
        });
    });
}

// Also false while an interstitial is up, though no event is raised for that; the stored
// availability does not change.
bool IronSourceSim::isRewardedVideoAvailable() { return m_rewardedAvailable.value_or(false) && !fullScreenUp(); }

bool IronSourceSim::fullScreenUp() const {
    const sim::FullScreenOverlay* o = m_onScreen.get();
    // An overlay that still exists but has closed no longer blocks the next show.
    return o && !o->isClosed();
}

void IronSourceSim::showRewardedVideo() {
    record("showRewardedVideo");
    const AdInfo info = adInfo();
    const bool fails = sim::roll(m_sim.random(kNetwork), profile().rewarded.showFailRate);
    auto failWith = [&](int code, const std::string& text) {
        const Error error{code, text};
        raise("rewardedShowFailed", [this, error, info] { callbacks.rewardedShowFailed.invoke(error, info); }, 0,
              std::to_string(code));
    };
    if (fullScreenUp()) return failWith(codes::kShowInProgress, "A show is already in progress");
    if (!m_rewardedAvailable.value_or(false)) return failWith(codes::kNoAdToShow, "No ad to show, or it expired");
    // Shown or failed, the video is used up; the next one loads by itself.
    m_sim.cancel(m_rewardedExpiry);
    m_rewardedExpiry = 0;
    setRewardedAvailable(false);
    // The wait after a show is the first step of the list, however many loads failed before.
    const double reload = profile().rewardedAutoReload.empty() ? 5 : profile().rewardedAutoReload.front();
    if (fails) {
        failWith(codes::kNoAdToShow, "Show failed");
        autoLoadRewarded(reload);
        return;
    }

    const Placement placement{"DefaultRewardedVideo", profile().rewardType, int(profile().rewardAmount)};
    const bool afterClose = profile().rewardOrder == sim::RewardOrder::AfterClose;
    // Shared between the two hooks, which run after this method has returned, when a plain local
    // would be gone.
    auto earned = std::make_shared<bool>(false);
    auto grant = [this, placement, info] {
        raise("rewardedRewarded", [this, placement, info] { callbacks.rewardedRewarded.invoke(placement, info); }, 0,
              placement.rewardName + " " + std::to_string(placement.rewardAmount));
    };
    sim::FullScreenHooks hooks;
    hooks.clicked = [this, url = fullScreenSpec(sim::FullScreenKind::Rewarded).clickUrl] {
        record("rewarded.clicked");
        engine::AppInfo::openURL(url);
    };
    hooks.rewardEarned = [earned, afterClose, grant] {
        *earned = true;
        // In the other order the reward is raised here, while the ad is still up.
        if (!afterClose) grant();
    };
    hooks.closed = [this, info, earned, afterClose, grant, reload] {
        raise("rewardedClosed", [this, info] { callbacks.rewardedClosed.invoke(info); }, 0, infoArgs(info));
        // A viewer who closes before earning gets no reward. When the reward comes after the
        // close, it is raised behind the closed event, and the next load is asked for last.
        if (afterClose && *earned) grant();
        autoLoadRewarded(reload);
    };
    m_onScreen = sim::FullScreenOverlay::open(fullScreenSpec(sim::FullScreenKind::Rewarded), std::move(hooks));
    raise("rewardedOpened", [this, info] { callbacks.rewardedOpened.invoke(info); }, 0, infoArgs(info));
    impression("rewarded");
}

} // namespace sdk::ironsource
