/*
 * Offers the ad SDK's calls as free functions on top of IronSourceSim, which holds the state.
 * Calls that only set a value are recorded here and then written to the sim's fields; init,
 * banner, interstitial and rewarded calls are handed on whole. The callbacks belong to the sim
 * too, so subscribers and calls meet in one object. The four banner sizes are shared, writable
 * objects that a ProcessState entry returns to their first values.
 */
#include "sdk/ironsource/IronSource.h"

#include "engine/core/ProcessState.h"
#include "sdk/ironsource/IronSourceSim.h"

namespace sdk::ironsource {
namespace {
BannerSize make(const char* description, int width, int height, bool adaptive) {
    BannerSize s;
    s.description = description;
    s.width = width;
    s.height = height;
    s.adaptive = adaptive;
    return s;
}
} // namespace

std::string Error::toString() const { return "Code: " + std::to_string(code) + ", Message: " + description; }

// Made on the first call and returned by reference, so a write through it is seen by everyone who
// uses this size; copy it to change a size for one banner.
BannerSize& BannerSize::standard() {
    static BannerSize s = make("BANNER", 320, 50, false);
    return s;
}
BannerSize& BannerSize::large() {
    static BannerSize s = make("LARGE", 320, 90, false);
    return s;
}
BannerSize& BannerSize::rectangle() {
    static BannerSize s = make("RECTANGLE", 300, 250, false);
    return s;
}
BannerSize& BannerSize::smart() {
    static BannerSize s = make("SMART", 320, 50, true);
    return s;
}

namespace {
// The sizes are shared and apps write into them; a fresh process has them as made.
const engine::ProcessState::Entry kResetsThis{"sdk", [] {
    // Assigns into the existing objects, so references already held stay valid and see the reset.
    // The whole value is replaced, which also clears customWidth and maxWidth. The numbers repeat
    // those in the getters above and must match them.
    BannerSize::standard() = make("BANNER", 320, 50, false);
    BannerSize::large() = make("LARGE", 320, 90, false);
    BannerSize::rectangle() = make("RECTANGLE", 300, 250, false);
    BannerSize::smart() = make("SMART", 320, 50, true);
}};
} // namespace

// Custom width counts only for an adaptive size, and the maximum is applied last: smart with
// customWidth 728 and maxWidth 600 gives 600, while standard with customWidth 728 stays at 320. A
// maximum that is unset, zero or negative sets no limit.
int BannerSize::shownWidth() const {
    int w = adaptive && customWidth > 0 ? customWidth : width;
    if (maxWidth && *maxWidth > 0 && w > *maxWidth) w = *maxWidth;
    return w;
}

Callbacks& Callbacks::get() { return IronSourceSim::get().callbacks; }

// A snapshot of the listener counts by event name, with zeros included. The list is written by
// hand, so a new event is missing from the result until it gets a line here.
std::map<std::string, int> Callbacks::liveSubscribers() const {
    return {
        {"sdkInitialized", sdkInitialized.listenerCount()},
        {"impressionDataReady", impressionDataReady.listenerCount()},
        {"bannerLoaded", bannerLoaded.listenerCount()},
        {"bannerScreenPresented", bannerScreenPresented.listenerCount()},
        {"bannerLoadFailed", bannerLoadFailed.listenerCount()},
        {"interstitialReady", interstitialReady.listenerCount()},
        {"interstitialLoadFailed", interstitialLoadFailed.listenerCount()},
        {"interstitialOpened", interstitialOpened.listenerCount()},
        {"interstitialClosed", interstitialClosed.listenerCount()},
        {"interstitialShowFailed", interstitialShowFailed.listenerCount()},
        {"rewardedAvailable", rewardedAvailable.listenerCount()},
        {"rewardedUnavailable", rewardedUnavailable.listenerCount()},
        {"rewardedOpened", rewardedOpened.listenerCount()},
        {"rewardedRewarded", rewardedRewarded.listenerCount()},
        {"rewardedClosed", rewardedClosed.listenerCount()},
        {"rewardedShowFailed", rewardedShowFailed.listenerCount()},
    };
}

namespace IronSource {

void setConsent(bool consent) {
    IronSourceSim& s = IronSourceSim::get();
    s.record("setConsent", consent ? "true" : "false");
    s.consent = consent;
}

// Setting a key again replaces its value in metaData, while each call is passed to record as
// "key=value".
void setMetaData(const std::string& key, const std::string& value) {
    IronSourceSim& s = IronSourceSim::get();
    s.record("setMetaData", key + "=" + value);
    s.metaData[key] = value;
}

void shouldTrackNetworkState(bool track) {
    IronSourceSim& s = IronSourceSim::get();
    s.record("shouldTrackNetworkState", track ? "true" : "false");
    s.trackNetworkState = track;
}

void validateIntegration() {
    IronSourceSim& s = IronSourceSim::get();
    s.record("validateIntegration");
    s.validated = true;
}

// Nothing is recorded at this level, unlike in the setters around it; the sim's init receives the
// key directly.
void init(const std::string& appKey) { IronSourceSim::get().init(appKey); }

void launchTestSuite() {
    IronSourceSim& s = IronSourceSim::get();
    s.record("launchTestSuite");
    s.testSuiteLaunched = true;
}

// Only notes the state in the sim's flag; no callback is raised from here.
void onApplicationPause(bool paused) {
    IronSourceSim& s = IronSourceSim::get();
    s.record("onApplicationPause", paused ? "true" : "false");
    s.paused = paused;
}

// From here on the calls go straight through with no check of their own: whether init has run or
// an ad is ready is not tested at this level, so such rules belong in IronSourceSim.
void loadBanner(const BannerSize& size, BannerPosition position) { IronSourceSim::get().loadBanner(size, position); }
void displayBanner() { IronSourceSim::get().displayBanner(); }
void hideBanner() { IronSourceSim::get().hideBanner(); }
void destroyBanner() { IronSourceSim::get().destroyBanner(); }
void loadInterstitial() { IronSourceSim::get().loadInterstitial(); }
void showInterstitial() { IronSourceSim::get().showInterstitial(); }
bool isRewardedVideoAvailable() { return IronSourceSim::get().isRewardedVideoAvailable(); }
void showRewardedVideo() { IronSourceSim::get().showRewardedVideo(); }

} // namespace IronSource
} // namespace sdk::ironsource
