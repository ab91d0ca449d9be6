#pragma once
// The mediation kit's adapter for the AdMob SDK: at most one loaded ad per
// format (app-open, banner, medium rectangle, interstitial, rewarded), one
// in-flight flag per format, and named events for every outcome, to which
// the facade subscribes. No retries, priorities or placement checks: those
// are the facade's. Every step is logged with source AW.
//
// SDK callbacks reach this adapter on the main thread: it asks the SDK for
// main-thread events and relays any that still come from elsewhere.
// An ad on screen is never destroyed; it is released after its close.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "sdk/admob/AdMobTypes.h"
#include "shared/KitRecords.h"

namespace sdk::admob {
class AppOpenAd;
class BannerView;
class FullScreenAd;
class InterstitialAd;
class RewardedAd;
} // namespace sdk::admob

namespace mediation {

struct NetworkConsent;

class AW_AdMob : public engine::Component {
public:
    static constexpr const char* prefix = "AdMob: ";
    // How long a loaded app-open ad may be shown.
    static constexpr double APPOPEN_TIMEOUT = 3600.0;

    engine::Event<> OnNetworkInitializeSuccess;

    engine::Event<> OnAppOpenShowEvent, OnAppOpenLoadSuccessEvent, OnAppOpenLoadFailedEvent, OnAppOpenClosedEvent;
    engine::Event<> OnMRECBannerShowEvent, OnMRECBannerHideEvent, OnMRECBannerDestroyEvent,
        OnMRECBannerLoadSuccessEvent, OnMRECBannerLoadFailedEvent, OnMRECBannerClickedEvent;
    engine::Event<> OnBannerShowEvent, OnBannerHideEvent, OnBannerDestroyEvent, OnBannerLoadSuccessEvent,
        OnBannerLoadFailedEvent;
    engine::Event<> OnInterstitialShowEvent, OnInterstitialCloseEvent, OnInterstitialLoadSuccessEvent,
        OnInterstitialLoadFailedEvent;
    engine::Event<> OnRewardedShowEvent, OnRewardedCloseEvent, OnRewardedCompleteEvent, OnRewardedLoadSuccessEvent,
        OnRewardedLoadFailedEvent;

    AW_AdMob();
    ~AW_AdMob() override;

    void Initialize();

    void RequestAppOpen();
    bool IsAppOpenAvailable() const;
    void ShowAppOpen();

    void RequestMRECBanner();
    bool IsMRECBannerAvailable() const;
    void ShowMRECBanner();
    void HideMRECBanner();
    void DestroyMRECBanner();

    void RequestBanner();
    bool IsBannerAvailable() const;
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    void RequestInterstitial();
    bool IsInterstitialAvailable() const;
    void ShowInterstitial();

    void RequestRewarded();
    bool IsRewardedAvailable() const;
    void ShowRewarded();

    bool IsMrecRequestInQueue() const { return isMRECRequestInQueue; }
    void IsMrecRequestInQueue(bool value) { isMRECRequestInQueue = value; }
    bool IsMRECBannerAdShowing() const { return isMRECAdShowing; }
    void IsMRECBannerAdShowing(bool value) { isMRECAdShowing = value; }
    bool IsBannerAdShowing() const { return isBannerAdShowing; }
    void IsBannerAdShowing(bool value) { isBannerAdShowing = value; }

    // For tests and the facade's diagnostics.
    bool IsInitialized() const { return initialized; }
    // Seconds since the loaded app-open ad loaded; negative without one.
    double AppOpenAge() const { return appOpenAd ? Now() - (appOpenExpireTime - APPOPEN_TIMEOUT) : -1; }
    bool IsAppOpenOnScreen() const { return appOpenOnScreen; }
    bool IsRewardedOnScreen() const { return rewardedOnScreen; }
    bool IsAppOpenExpired() const { return appOpenAd && Now() >= appOpenExpireTime; }
    // The inspector's test mode: the loaded app-open ad counts as expired now.
    void ExpireAppOpen() { appOpenExpireTime = Now(); }
    bool IsAppOpenRequestInQueue() const { return isAppOpenRequestInQueue; }
    bool IsBannerRequestInQueue() const { return isBannerRequestInQueue; }
    bool IsInterstitialRequestInQueue() const { return isInterstitialRequestInQueue; }
    bool IsInterstitialAdShowing() const { return isInterstitialAdShowing; }
    bool IsRewardedRequestInQueue() const { return isrewardedRequestInQueue; }
    sdk::admob::AdPosition MrecPosition() const { return mrecPosition; }
    const shared::AdMobAdUnits& AdUnits() const { return *adUnits; }

    // The player's consent for AdMob, used by every later request: "npa" for
    // non-personalised ads, "ltd" for limited ads (nothing stored). Logged
    // with the values sent. A loaded full-screen ad served personalised that
    // the new answer no longer allows is let go (unless on screen); the
    // formats let go are returned, for the facade to request again.
    struct Dropped {
        bool appOpen = false, interstitial = false, rewarded = false;
    };
    Dropped ApplyConsent(const NetworkConsent& consent);
    const sdk::admob::AdRequest& ConsentRequest() const { return consentRequest; }

    void onDestroy() override;

private:
    sdk::admob::AdRequest consentRequest;
    // False (logged) for a loaded ad served personalised that the consent sent since no longer allows.
    bool ServedAsAllowed(const sdk::admob::FullScreenAd& ad) const;
    void SetTestIds();
    void OnInitComplete(const sdk::admob::InitStatus& status);
    // Every request carries the consent last sent (ApplyConsent).
    sdk::admob::AdRequest CreateAdRequest() const { return consentRequest; }
    void SetupAppOpenDelegates(const std::shared_ptr<sdk::admob::AppOpenAd>& ad);
    void SetupMRECDelegates();
    void SetupBannerDelegates(const std::shared_ptr<sdk::admob::BannerView>& view);
    void SetupInterstitialDelegates(const std::shared_ptr<sdk::admob::InterstitialAd>& ad);
    void SetupRewardedAdDelegates(const std::shared_ptr<sdk::admob::RewardedAd>& ad);
    void OnAdPaidEvent(const sdk::admob::AdValue& adValue, const std::string& responseInfo, const std::string& adType,
                       const std::string& adUnitId);
    // The lead-text form of the app-open, MREC and banner paid events.
    void PaidWithLead(const char* lead, const sdk::admob::AdValue& adValue, const std::string& responseInfo,
                      const char* adType, const std::string& adUnitId);
    void OnAppStateChanged(sdk::admob::AppState state);
    sdk::admob::AdPosition GetBannerPosition() const;
    void SetMRECPosition();
    // Seconds on the engine's monotonic clock.
    static double Now();

    // Lets go of an ad: at once, or after its close when it is on screen.
    // Its listeners are removed either way, so a late callback of the old
    // ad cannot touch the state of the next one.
    void Retire(std::shared_ptr<sdk::admob::FullScreenAd> ad, bool onScreen);
    // Called at a full-screen ad's close or failed open: a retired ad goes now.
    void ReleaseIfRetired(const sdk::admob::FullScreenAd* ad);
    static void Unsubscribe(sdk::admob::FullScreenAd& ad);
    static void Unsubscribe(sdk::admob::BannerView& view);

    // Points at the settings' record of this platform, or at `noAdUnits`
    // where the platform has none.
    shared::AdMobAdUnits* adUnits;
    shared::AdMobAdUnits noAdUnits;
    bool initialized = false;

    std::shared_ptr<sdk::admob::AppOpenAd> appOpenAd;
    double appOpenExpireTime = 0;
    bool isAppOpenRequestInQueue = false;
    bool appOpenOnScreen = false;

    std::shared_ptr<sdk::admob::BannerView> mrecBannerAd;
    bool isMRECRequestInQueue = false;
    bool isMRECAdShowing = false;
    sdk::admob::AdPosition mrecPosition;

    std::shared_ptr<sdk::admob::BannerView> bannerAd;
    bool isBannerRequestInQueue = false;
    bool isBannerAdShowing = false;

    std::shared_ptr<sdk::admob::InterstitialAd> interstitialAd;
    bool isInterstitialRequestInQueue = false;
    bool isInterstitialAdShowing = false;

    std::shared_ptr<sdk::admob::RewardedAd> rewardedAd;
    bool isrewardedRequestInQueue = false;
    bool rewardedOnScreen = false;

    // Ads replaced while on screen, held until they close.
    std::vector<std::shared_ptr<sdk::admob::FullScreenAd>> retired;
};

} // namespace mediation
