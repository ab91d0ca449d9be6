/*
 * Simulates the Mobile Ads SDK on top of the shared SimSystem. plan() settles in advance how a
 * load will end, errorFor() turns a failed outcome into the SDK's error, and raise() delivers
 * events after a delay on the thread the profile asks for. Calls and callbacks go to the recorder
 * under this network's name. Ads and banners are tracked by weak reference, just to count their
 * listeners.
 */
#include "sdk/admob/AdMobSim.h"

#include <algorithm>
#include <cctype>

#include "sdk/admob/BannerView.h"
#include "sdk/admob/FullScreenAd.h"
#include "sdk/sim/ConsentSignals.h"

namespace sdk::admob {

const char* formatName(Format format) {
    switch (format) {
    case Format::AppOpen: return "appOpen";
    case Format::Banner: return "banner";
    case Format::Mrec: return "mrec";
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded";
    }
    return "?";
}

AdMobSim::AdMobSim() : m_sim(sim::SimSystem::get()) {
    m_sim.recorder().setSubscriberCount(kNetwork, [this] { return liveSubscribers(); });
    // An application pause or resume becomes an appStateChanged event through raise(), so it is
    // recorded and delivered like the other events.
    m_pauseListener = m_sim.applicationPaused.add([this](bool paused) {
        const AppState state = paused ? AppState::Background : AppState::Foreground;
        raise("appStateChanged", [this, state] { appStateChanged.invoke(state); }, 0, toString(state));
    });
    m_sim.overlayRoot(); // the application's pause reaches the stand-ins through it
}

// Both callbacks capture `this`, so they have to be taken back before the object goes.
AdMobSim::~AdMobSim() {
    m_sim.applicationPaused.remove(m_pauseListener);
    m_sim.recorder().setSubscriberCount(kNetwork, nullptr);
}

AdMobSim& AdMobSim::get() { return engine::Engine::get().service<AdMobSim>(); }

void AdMobSim::record(const std::string& name, const std::string& args) { m_sim.recorder().call(kNetwork, name, args); }

// Evaluated when raise() is called, so a later change of eventsOnMainThread does not move events
// already scheduled.
sim::Delivery AdMobSim::eventDelivery() const {
    return sim::SimSystem::deliveryFor(profile().thread, true, eventsOnMainThread);
}

void AdMobSim::raise(const std::string& name, std::function<void()> fn, double delay, const std::string& args) {
    // The callback is recorded at delivery, just before the handler runs, so the record shows the
    // order in which events arrived and not the order in which they were scheduled.
    m_sim.schedule(delay, eventDelivery(), [this, name, args, fn = std::move(fn)] {
        m_sim.recorder().callback(kNetwork, name, args);
        fn();
    });
}

bool AdMobSim::isSampleUnit(const std::string& adUnit) { return adUnit.rfind(kSamplePublisher, 0) == 0; }

// For "ca-app-pub-123/456" the slash is at index 14, and "123" and "456" are tested. Empty parts
// are refused beforehand because all_of is true for an empty range. A second slash fails as a
// non-digit.
bool AdMobSim::isWellFormedUnit(const std::string& adUnit) {
    // ca-app-pub-<publisher digits>/<unit digits>
    const std::string lead = "ca-app-pub-";
    if (adUnit.rfind(lead, 0) != 0) return false;
    const auto slash = adUnit.find('/', lead.size());
    if (slash == std::string::npos || slash == lead.size() || slash + 1 == adUnit.size()) return false;
    auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    return digits(std::string_view(adUnit).substr(lead.size(), slash - lead.size())) &&
           digits(std::string_view(adUnit).substr(slash + 1));
}

const sim::FormatProfile& AdMobSim::formatProfile(Format format) const {
    const sim::NetworkProfile& p = profile();
    switch (format) {
    case Format::AppOpen: return p.appOpen;
    case Format::Banner: return p.banner;
    case Format::Mrec: return p.mrec;
    case Format::Interstitial: return p.interstitial;
    case Format::Rewarded: return p.rewarded;
    }
    return p.interstitial;
}

// Collects everything about a load before it starts: outcome, delay, serving mode, the text for
// the recorder and a refusal if there is one. A refused request still gets a full plan, so
// `refusal` must be looked at before `decision`.
AdMobSim::Planned AdMobSim::plan(Format format, const std::string& adUnit, const AdRequest& request) {
    Planned out;
    // Drawn for every load, refused or not, so the stream does not depend on refusals.
    out.decision = sim::decideLoad(formatProfile(format), profile().timeoutSeconds, m_sim.random(kNetwork),
                                   m_scriptIndex[format]);
    m_sim.applyForcedLoad(kNetwork, out.decision.outcome, out.decision.code);
    // Set after the forced outcome is applied, since that may have turned another result into a
    // timeout whose drawn delay no longer fits.
    if (out.decision.outcome == sim::LoadOutcome::Timeout) out.decision.delay = profile().timeoutSeconds;
    out.testAd = isSampleUnit(adUnit);
    auto extra = [&request](const char* key) {
        auto it = request.Extras.find(key);
        return it != request.Extras.end() && it->second == "1";
    };
    // Personalised serving needs both the request and the stored consent to allow it. An "npa" or
    // "ltd" extra of "1" rules it out whatever the consent says; any other value of these extras
    // has no effect.
    out.personalised = !extra("npa") && !extra("ltd") &&
                       sim::ConsentSignals::fromPreferences().allowsPersonalisedAds(
                           requestConfiguration.childDirected == ChildDirected::True, kVendorId);
    out.recordArgs = adUnit + ", " + sim::servingName(out.personalised);
    if (!request.Extras.empty()) out.recordArgs += ", " + request.describe();
    // The missing initialisation is reported first, so a malformed unit shows up only once the SDK
    // is initialised.
    if (!initialized) out.refusal = AdError{codes::kNotInitialised, "The Mobile Ads SDK is not initialized."};
    else if (adUnit.empty() || !isWellFormedUnit(adUnit))
        out.refusal = AdError{codes::kInvalidRequest, "Invalid request: the ad unit ID is empty or malformed."};
    return out;
}

// Meant for failed loads; an outcome without a case of its own becomes an internal error. A
// timeout shares its code with a network error and differs only in the message, while Error passes
// on the decision's own code.
AdError AdMobSim::errorFor(const sim::LoadDecision& d) {
    switch (d.outcome) {
    case sim::LoadOutcome::NoFill: return {codes::kNoFill, "No fill."};
    case sim::LoadOutcome::NetworkError: return {codes::kNetwork, "Network error."};
    case sim::LoadOutcome::Timeout: return {codes::kNetwork, "Network error: the request timed out."};
    case sim::LoadOutcome::Error: return {d.code, "Error " + std::to_string(d.code) + "."};
    default: return {codes::kInternal, "Internal error."};
    }
}

std::string AdMobSim::nextResponseInfo(Format format, const std::string& adUnit, bool personalised) {
    // One counter serves all formats and is raised before use, so ids do not repeat within this
    // object.
    return "{ResponseId: sim-" + std::to_string(++m_responses) + ", Format: " + formatName(format) +
           ", AdUnit: " + adUnit + ", Serving: " + sim::servingName(personalised) + "}";
}

// Does not keep the ad alive. Expired entries are cleared on each call, so the list does not grow
// with every ad ever created.
void AdMobSim::track(const std::shared_ptr<FullScreenAd>& ad) {
    std::erase_if(m_ads, [](const auto& w) { return w.expired(); });
    m_ads.push_back(ad);
}

void AdMobSim::track(const std::shared_ptr<BannerView>& view) {
    std::erase_if(m_views, [](const auto& w) { return w.expired(); });
    m_views.push_back(view);
}

// Locking each entry keeps the object alive while its listeners are counted. The three keys are
// present even at zero, so a reader of the counts need not handle missing ones.
std::map<std::string, int> AdMobSim::liveSubscribers() {
    std::map<std::string, int> out;
    out["appStateChanged"] = appStateChanged.listenerCount();
    int ads = 0, views = 0;
    for (const auto& w : m_ads) {
        if (auto ad = w.lock()) ads += ad->listenerCount();
    }
    for (const auto& w : m_views) {
        if (auto view = w.lock()) views += view->listenerCount();
    }
    out["fullScreenAds"] = ads;
    out["bannerViews"] = views;
    return out;
}

// The two effects are independent: a profile may report the app as in the background without
// pausing it, or pause it on Apple devices, or both.
void AdMobSim::fullScreenOpened() {
    if (profile().appStateAroundFullScreen)
        raise("appStateChanged", [this] { appStateChanged.invoke(AppState::Background); }, 0, "Background");
    if (pauseAppWhileFullScreen && profile().pauseAppOnApple && m_sim.appleDevice())
        engine::Engine::get().setApplicationPaused(true);
}

// Undoes the pause under the same test that set it, so the settings must not change while the ad
// is open. The resume comes first and the Foreground event follows 0.1 later, whereas Background
// is raised with no delay.
void AdMobSim::fullScreenClosed() {
    if (pauseAppWhileFullScreen && profile().pauseAppOnApple && m_sim.appleDevice())
        engine::Engine::get().setApplicationPaused(false);
    if (profile().appStateAroundFullScreen)
        raise("appStateChanged", [this] { appStateChanged.invoke(AppState::Foreground); }, 0.1, "Foreground");
}

} // namespace sdk::admob
