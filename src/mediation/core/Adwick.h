#pragma once
// The mediation kit's facade: one persistent component through which the
// game shell reaches ads and analytics (shared::AdMediation), the bootstrap
// starts the kit (shared::MediationStart) and the adapters report back
// (AW_NetworkHost). It waits for the consent step, applies the server's ad
// configuration, creates analytics and the networks at the end of a frame
// (the cross-promotion network one frame later), and once every network it
// started has reported, makes the launch app-open request and then the first
// requests of the other formats.
//
// Each format walks the network priority from an index, by one walk and
// each format's rules for it (AdwickWalks.cpp); a walk that finds nothing
// retries after 2^min(6, n) s, with at most one retry pending per format and
// network. At most one full-screen ad is on screen or on its way
// at a time, and no app-open ad comes within 2 s of real time after another.
// Main thread only.
//
// The parts of the class live in AdwickLifecycle.cpp, AdwickWalks.cpp,
// AdwickFullScreen.cpp and AdwickBanners.cpp.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/SceneManager.h"
#include "mediation/adapters/AW_NetworkHost.h"
#include "mediation/core/AdCounts.h"
#include "mediation/core/PriorityWalk.h"
#include "mediation/core/RetryChains.h"
#include "shared/AdMediation.h"
#include "shared/MediationStart.h"
#include "shared/ProjectRecord.h"
#include "shared/SingletonPersistent.h"

namespace mediation {

class AW_AdMob;
class AW_AppLovin;
class AW_AppTracking;
class AW_GameAnalytics;
class AW_IronSource;
class AW_PrivacyConsent;
class CrossPromoNetwork;
struct PaidEvent;

class Adwick final : public shared::SingletonPersistent<Adwick>,
                     public shared::AdMediation,
                     public shared::MediationStart,
                     public AW_NetworkHost {
public:
    // The object the facade lives on, created by Create().
    static constexpr const char* kObjectName = "Adwick";
    static constexpr float kForegroundAppOpenDelay = 0.5f; // real seconds
    static constexpr float kAppOpenNoFillDelay = 5;        // scaled seconds
    static constexpr float kRewardedNoFillDelay = 15;      // scaled seconds
    static constexpr float kMrecNoFillDelay = 5;           // scaled seconds
    static constexpr float kMrecHideAfterClick = 1;        // scaled seconds
    // The loader never stays up longer than this (real seconds), whatever
    // the ad does.
    static constexpr float kLoaderTimeLimit = 4;

    // OnRewardedVideoCompleteEvent, OnAppOpenLoadFailedEvent and
    // OnAppOpenClosedEvent are the shell's own (shared::AdMediation).
    static inline engine::Event<> OnNetworksInitializeEvent, OnNetworksInitializeFailEvent;
    static inline engine::Event<> OnAppOpenLoadSuccessEvent, OnAppOpenShowEvent;
    static inline engine::Event<> OnBannerAdLoadSuccessEvent, OnBannerAdLoadFailedEvent, OnBannerAdShowEvent,
        OnBannerAdHideEvent, OnBannerAdDestroyEvent;
    static inline engine::Event<> OnMRECBannerAdLoadSuccessEvent, OnMRECBannerAdLoadFailedEvent,
        OnMRECBannerAdShowEvent, OnMRECBannerAdHideEvent, OnMRECBannerAdClickedEvent, OnMRECBannerAdDestroyEvent;
    static inline engine::Event<> OnInterstitialAdLoadSuccessEvent, OnInterstitialAdLoadFailedEvent,
        OnInterstitialAdShownEvent, OnInterstitialAdClosedEvent;
    static inline engine::Event<> OnRewardedVideoLoadSuccessEvent, OnRewardedVideoLoadFailedEvent,
        OnRewardedVideoOpenEvent;
    static inline engine::Event<> OnSpotlightAdLoadSuccessEvent, OnSpotlightAdShownEvent, OnSpotlightAdHideEvent;

    // The running facade, or null.
    static Adwick* Instance() { return SingletonPersistent<Adwick>::Instance(); }
    // The facade on a persistent object of its own; the existing one when
    // there is one already.
    static Adwick* Create();

    // Lifecycle ------------------------------------------------------------
    void Initialize(const std::optional<std::vector<shared::AdConfig>>& config,
                    const std::optional<std::vector<shared::CampaignData>>& campaign) override;
    bool IsInitialized() const override { return isInitiated && isInitialized; }
    void NetworkInitialized();
    void OnAppStateChange(sdk::admob::AppState state) override;
    void PauseBackgroundAds() override;
    void ResumeBackgroundAds() override;
    void SetGDPRConsentState();
    // The answer as it stands now, to every network already started (logged per network).
    void SendConsentToNetworks();
    bool IsConsentRequired() const;
    std::optional<std::string> GetTCFConsentString() const;
    void ShowConsentDialogue();
    void OnAppTrackingComplete(int state);

    AW_AdMob* AdMob() const { return _AdMob; }
    void AdMob(AW_AdMob* adMob) { _AdMob = adMob; }
    AW_IronSource* IronSource() const { return _IronSource; }
    AW_GameAnalytics* GameAnalytics() const { return _GameAnalytics; }
    CrossPromoNetwork* VeltoAds() const { return _VeltoAds; }
    const std::optional<std::vector<shared::CampaignData>>& CampaignsData() const { return campaignsData; }
    void CampaignsData(std::optional<std::vector<shared::CampaignData>> value) { campaignsData = std::move(value); }
    bool GetConsentState() const override;
    void GetConsentState(bool value) { ConsentState = value; }

    // For tests, tools and diagnostics.
    bool IsInitiated() const { return isInitiated; }
    // Initialize has been called (the start may still wait for consent).
    bool WasAskedToStart() const { return isInitiated || listeningForConsent; }
    int MaxNetworks() const { return maxNetworks; }
    int NetworkCounter() const { return networkCounter; }
    bool FirstStart() const { return firstStart; }
    bool AppOpenShownAtFirstStart() const { return appOpenShownAtfirstStart; }
    bool IsFullScreenAdActive() const override { return fullScreen != FullScreen::None; }
    bool IsSpotlightAdActive() const;
    // A full-screen show was asked for and its ad has not opened (nor failed) yet.
    bool IsFullScreenAdOpening() const;
    bool IsLoaderShowing() const;
    int AppOpenPriorityIndex() const { return appOpenPriorityIndex; }
    int RewardedPriorityIndex() const { return rewardedPriorityIndex; }
    int BannerPriorityIndex() const { return bannerPriorityIndex; }
    int MrecPriorityIndex() const { return mrecPriorityIndex; }
    int RetryAttempt(AdFormat format) const;
    const RetryChains& Retries() const { return retries; }
    // Why the latest walk of each format passed over each network.
    const PriorityWalks& Walks() const { return walks; }
    // Real seconds the record's AdTimer still holds back the next interstitial; 0 when none.
    double InterstitialCooldownLeft() const { return InterstitialWait(); }
    static const AdCounts& Counts();
    static void ResetCounts();

    // Full-screen ads ------------------------------------------------------
    void RequestAppOpen(int priorityIndex);
    bool IsAppOpenAvailable(int priorityIndex);
    void ShowAppOpen(int priorityIndex, bool checkAds);
    void ToggleAppOpenLoader(bool state);
    void RequestInterstitial();
    bool IsInterstitialAvailable(shared::Networks network);
    void ShowInterstitial(const std::string& placementName, shared::Networks placementNetwork,
                          int priorityIndex) override;
    void RequestRewarded(int priorityIndex);
    // Any network from `priorityIndex` on has a video.
    bool IsRewardedVideoAvailable(int priorityIndex) override;
    void ShowRewardedVideo(const std::string& placementName, int priorityIndex) override;

    // Banners, rectangles, spotlight ---------------------------------------
    void RequestBanner(int priorityIndex);
    bool IsBannerAvailable(int priorityIndex);
    bool IsBannerShowing() const;
    void ShowBanner(int priorityIndex) override;
    void HideBanner() override;
    void DestroyBanner();
    void RequestMRECBanner(int priorityIndex);
    bool IsMRECBannerAvailable(int priorityIndex);
    bool IsMRECBannerShowing() const;
    void ShowMRECBanner(int priorityIndex) override;
    void HideMRECBanner() override;
    void DestroyMRECBanner();
    bool IsSpotlightAdAvailable();
    void ShowSpotlightAd() override;
    void HideSpotlightAd() override;
    void SpotlightAdLoaded();
    void SpotlightAdShown();
    void SpotlightAdHidden();

    // Analytics relays -----------------------------------------------------
    void PlayButtonEvent() override;
    void ShopOpenEvent() override;
    void ShopExitEvent() override;
    void GamePauseEvent();
    void GameResumeEvent();
    void GenericDesignEvent(const std::string& EventName) override;
    void GenericProgressionStart(const std::string& eventName) override;
    void GenericProgressionComplete(const std::string& eventName) override;
    void GenericProgressionFail(const std::string& eventName) override;
    void ProgressionStart(const std::string& EventName, int Index) override;
    void ProgressionComplete(const std::string& EventName, int Index) override;
    void ProgressionFail(const std::string& EventName, int Index) override;
    void ResourceAddedEvent(const std::string& Currency, float Amount, const std::string& ResourceType,
                            const std::string& ItemId) override;
    void ResourceSpentEvent(const std::string& Currency, float Amount, const std::string& ResourceType,
                            const std::string& ItemId) override;
    void VeltoAdDisplayed(const std::string& appName);
    void VeltoAdClicked(const std::string& appName);
    void IronsourceImpressionDataEvent(const sdk::ironsource::ImpressionData& impressionData) override;
    void GoogleMobileAdsImpressionDataEvent(const sdk::admob::AdValue& impressionData, const std::string& responseInfo,
                                            const std::string& adType, const std::string& adunit) override;

    // Every paid event: counted, and sent to analytics as an impression event.
    void RecordPaid(PaidEvent paid);

    // Engine hooks.
    void awake() override;
    void onApplicationQuit() override;
    void onDestroy() override;

private:
    enum class FullScreen { None, AppOpen, Interstitial, Rewarded };

    // Lifecycle.
    void StartMediation();
    void SetMediationKeys();
    void StartAppTracking();
    void StartInitRoutines();
    engine::Routine AnalyticsRoutine();
    engine::Routine NetworksRoutine();
    engine::Routine MediationRoutine();
    engine::Routine AttributionRoutine();
    engine::Routine ForegroundAppOpen();
    void OnSceneChanged(const engine::SceneInfo& current, const engine::SceneInfo& next);
    void CreateAppOpenLoader();
    void CompleteNetworkCount();

    // Full-screen helpers.
    void RequestAds();
    void AddFirstStartListener();
    void InterstitialLoadFailed(shared::Networks network);
    void StartInterstitialRetry(shared::Networks network);
    void WireInterstitial(shared::Networks network);
    void InterstitialClosed(shared::Networks network);
    void RewardedCompleted(shared::Networks network);
    void RewardedClosed(shared::Networks network);
    // `network` (of the list) has a video loaded.
    bool HasRewarded(shared::Networks network) const;
    // Refuses (logged) while an ad or the spotlight is on screen.
    bool RefuseOverFullScreen(const char* format);
    // Why RefuseOverFullScreen refused.
    std::string FullScreenUpReason() const;
    // The placement is one of the game's and its switch (record, else shell settings) is off.
    static bool PlacementDisabled(const std::string& placementName);
    void EndFullScreen();
    // An ad came on screen: it is counted and reported "show" only now.
    void InterstitialOpened(shared::Networks network);
    void RewardedOpened(shared::Networks network);
    void AppOpenOpened(shared::Networks network);
    // The seconds that AdTimer still holds back the next interstitial; 0 when none.
    double InterstitialWait() const;

    // Analytics helpers.
    void AppOpenEvent(const std::string& eventType, const std::string& adPlacement);
    void BannerEvent(const std::string& eventType, const std::string& adPlacement);
    void MRECEvent(const std::string& eventType, const std::string& adPlacement);
    void InterstitialEvent(const std::string& eventType, const std::string& adPlacement);
    void RewardedVideoEvent(const std::string& eventType, const std::string& adPlacement);

    // Runs `then` after `seconds` (scaled or real), unless a retry of the
    // same format and network is already pending.
    void ScheduleRetry(AdFormat format, shared::Networks network, float seconds, bool realTime,
                       std::function<void()> then);

    std::string MED_KEY;
    bool ConsentState = false;
    bool isInitiated = false;
    bool isInitialized = false;
    float adTimer = 0;
    AW_PrivacyConsent* _Privacy = nullptr;
    AW_AppTracking* _AppTracking = nullptr;
    AW_IronSource* _IronSource = nullptr;
    AW_AppLovin* _AppLovin = nullptr;
    AW_AdMob* _AdMob = nullptr;
    CrossPromoNetwork* _VeltoAds = nullptr;
    AW_GameAnalytics* _GameAnalytics = nullptr;
    int maxNetworks = 0;
    int networkCounter = 0;
    int appOpenPriorityIndex = 0, appOpenRetryAttempt = 0;
    int bannerPriorityIndex = 0, bannerRetryAttempt = 0;
    int mrecPriorityIndex = 0, mrecRetryAttempt = 0;
    int interstitialPriorityIndex = 0, interstitialRetryAttempt = 0;
    int rewardedPriorityIndex = 0, rewardedRetryAttempt = 0;
    bool firstStart = true;
    bool appOpenShownAtfirstStart = false;
    engine::SceneObject* appOpenLoader = nullptr;
    std::optional<std::vector<shared::AdConfig>> adConfigs;
    std::optional<std::vector<shared::CampaignData>> campaignsData;

    // Every network routine has decided whether it starts its network, so
    // maxNetworks is final.
    bool networksStarted = false;
    bool listeningForConsent = false;
    bool listeningForScenes = false;
    engine::ListenerId sceneListener = 0;
    FullScreen fullScreen = FullScreen::None;
    // The show under way of each format: its placement and whether the ad opened.
    struct FullScreenShow {
        std::string placement;
        bool opened = false;
    };
    FullScreenShow interstitialShow, rewardedShow, appOpenShow;
    // Real time at which the last interstitial that opened closed; none yet below 0.
    double lastInterstitialEnd = -1;
    // A rewarded video is on screen or closed without its reward yet; its
    // reward moment pays once.
    bool rewardOwed = false;
    engine::RoutineId foregroundRoutine = 0;
    engine::RoutineId loaderLimit = 0;
    RetryChains retries;
    PriorityWalks walks;
    // The walks of the priority list (PriorityWalk.h, AdwickWalks.cpp).
    enum class WalkOf { Request, Show, Check };
    static const WalkRules& RulesOf(AdFormat format, WalkOf walk);
    // Walks the list from entry i by `rules`, each network served by `steps`.
    void Walk(const WalkRules& rules, int i, const WalkSteps& steps);
    bool IsStarted(shared::Networks network) const;
    // Entry i serves the format and `has` an ad there.
    bool AvailableAt(const WalkRules& rules, int i, const std::function<bool(shared::Networks)>& has);
    // Past the end of a request walk: the format's next retry, 2^n s on,
    // unless one is pending (then false).
    bool RetryRequest(AdFormat format, int& attempt, std::function<void()> request);
    void LogNoFill(AdFormat format);
    void LogCannotShow(AdFormat format, shared::Networks network);
    // Logs and records why the walk of `format` passes over entry i (a walk
    // from index 0 starts a new record).
    void SkipNetwork(AdFormat format, int i, shared::Networks network, const std::string& why);
};

} // namespace mediation
