#pragma once
// The IronSource SDK's surface. Everything runs against the running engine's
// stand-in (sdk/sim); timers follow unscaled engine time. Callbacks come on
// the main thread unless the profile forces a worker.
//
// - init completes once; a second init is logged and ignored; an empty key
//   never initialises.
// - Interstitials: one at a time; one expires after the profile's time.
// - Rewarded videos load by themselves after init, after each show and after
//   a failed load; availability is reported on change only.
// - A loaded banner stays hidden until displayBanner(); destroyBanner()
//   during a load completes it with bannerLoadFailed(1004).
// - Impression data follows each impression.

#include <map>
#include <string>

#include "engine/core/Event.h"
#include "sdk/ironsource/IronSourceTypes.h"

namespace sdk::ironsource {

namespace IronSource {
void setConsent(bool consent);
void setMetaData(const std::string& key, const std::string& value);
void shouldTrackNetworkState(bool track);
void validateIntegration();
void init(const std::string& appKey);
void launchTestSuite();
void onApplicationPause(bool paused);
void loadBanner(const BannerSize& size, BannerPosition position);
void displayBanner();
void hideBanner();
void destroyBanner();
void loadInterstitial();
void showInterstitial();
bool isRewardedVideoAvailable();
void showRewardedVideo();
} // namespace IronSource

// The SDK's events; add and remove listeners by key.
struct Callbacks {
    static Callbacks& get();

    engine::Event<> sdkInitialized;
    engine::Event<ImpressionData> impressionDataReady;
    engine::Event<AdInfo> bannerLoaded, bannerScreenPresented;
    engine::Event<Error> bannerLoadFailed;
    engine::Event<AdInfo> interstitialReady;
    engine::Event<Error> interstitialLoadFailed;
    engine::Event<AdInfo> interstitialOpened, interstitialClosed;
    engine::Event<Error, AdInfo> interstitialShowFailed;
    engine::Event<AdInfo> rewardedAvailable;
    engine::Event<> rewardedUnavailable;
    engine::Event<AdInfo> rewardedOpened;
    engine::Event<Placement, AdInfo> rewardedRewarded;
    engine::Event<AdInfo> rewardedClosed;
    engine::Event<Error, AdInfo> rewardedShowFailed;

    // Callback name → listeners.
    std::map<std::string, int> liveSubscribers() const;
};

} // namespace sdk::ironsource
