#pragma once
// The mediation kit's adapter for the IronSource (LevelPlay) SDK, the
// network the facade calls MEDIATION: consent and privacy metadata, then
// init with the application key; banners, interstitials (shown after the
// settings' AdDelay in real seconds) and rewarded videos, which the SDK loads
// by itself. Outcomes are named events the facade subscribes to; retries,
// priorities and the advertisements switch are the facade's.
//
// Every SDK handler runs on the main thread (relayed there when the SDK
// calls from elsewhere) and is unsubscribed when the adapter goes. The
// application key is logged masked.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "sdk/ironsource/IronSourceTypes.h"

namespace mediation {

struct NetworkConsent;

class AW_IronSource : public engine::Component {
public:
    bool isInitialized = false;
    engine::Event<> OnNetworkInitializeSuccess;

    bool isBannerRequestInQueue = false;
    bool isBannerAvailable = false;
    bool isBannerAdShowing = false;
    engine::Event<> OnBannerShowEvent, OnBannerHideEvent, OnBannerDestroyEvent, OnBannerLoadSuccess, OnBannerLoadFailed;

    bool isInterstitialRequestInQueue = false;
    bool isInterstitialAvailable = false;
    engine::Event<> OnInterstitialShowEvent, OnInterstitialCloseEvent, OnInterstitialLoadSuccessEvent,
        OnInterstitialLoadFailedEvent;

    // OnRewardedCloseEvent is raised when a rewarded video closes or fails to show.
    engine::Event<> OnRewardedShowEvent, OnRewardedCloseEvent, OnRewardedCompleteEvent, OnRewardedLoadSuccessEvent,
        OnRewardedLoadFailedEvent;

    bool IsBannerRequestInQueue() const { return isBannerRequestInQueue; }
    void IsBannerRequestInQueue(bool v) { isBannerRequestInQueue = v; }
    bool IsBannerAdShowing() const { return isBannerAdShowing; }
    void IsBannerAdShowing(bool v) { isBannerAdShowing = v; }
    bool IsBannerAvailable() const { return isBannerAvailable; }
    void IsBannerAvailable(bool v) { isBannerAvailable = v; }
    bool IsInterstitialAvailable() const { return isInterstitialAvailable; }
    void IsInterstitialAvailable(bool v) { isInterstitialAvailable = v; }

    void Initialize(const std::string& key);
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void RequestInterstitial();
    // After AWSettings' AdDelay real seconds; ignored while a show is under way.
    void ShowInterstitial();
    bool IsRewardedAvailable() const;
    void ShowRewardedVideo();

    // An interstitial show was asked for and has not yet closed or failed.
    bool IsInterstitialShowInProgress() const { return interstitialShowInProgress; }

    // The player's consent for IronSource: setConsent, "do_not_sell" and
    // "is_deviceid_optout" (nothing stored), logged with the values sent.
    // Initialize sends it first; the facade again at every change.
    void ApplyConsent(const NetworkConsent& consent);

    void onApplicationPause(bool paused) override;
    void onDestroy() override;

private:
    void SDKInitializedEvent();
    void ImpressionDataReadyEvent(const sdk::ironsource::ImpressionData& impressionData);
    void BannerAdLoadedEvent(const sdk::ironsource::AdInfo& adInfo);
    void BannerOnAdScreenPresentedEvent(const sdk::ironsource::AdInfo& adInfo);
    void BannerAdLoadFailedEvent(const sdk::ironsource::Error& error);
    void InterstitialAdReadyEvent(const sdk::ironsource::AdInfo& adInfo);
    void InterstitialOnAdLoadFailed(const sdk::ironsource::Error& error);
    void InterstitialOnAdOpenedEvent(const sdk::ironsource::AdInfo& adInfo);
    void InterstitialAdClosedEvent(const sdk::ironsource::AdInfo& adInfo);
    void InterstitialAdShowFailedEvent(const sdk::ironsource::Error& error, const sdk::ironsource::AdInfo& adInfo);
    void RewardedVideoAvailabileEvent(const sdk::ironsource::AdInfo& adInfo);
    void RewardedVideoOnAdOpenedEvent(const sdk::ironsource::AdInfo& adInfo);
    void RewardedVideoOnAdUnavailable();
    void RewardedVideoAdRewardedEvent(const sdk::ironsource::Placement& placement, const sdk::ironsource::AdInfo& adInfo);
    void RewardedVideoOnAdClosedEvent(const sdk::ironsource::AdInfo& adInfo);
    void RewardedVideoOnAdShowFailedEvent(const sdk::ironsource::Error& error, const sdk::ironsource::AdInfo& adInfo);

    void Unsubscribe();

    bool initializeCalled = false;
    bool subscribed = false;
    bool interstitialShowInProgress = false;
};

// The privacy metadata written before init: (key, child-directed value, other value).
struct PrivacyMetaData {
    const char* key;
    const char* childDirected;
    const char* other;
};
extern const PrivacyMetaData kIronSourcePrivacyMetaData[19];

} // namespace mediation
