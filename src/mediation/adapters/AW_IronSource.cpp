/*
 * Runs one IronSource session for the component. Initialize registers a handler for every SDK
 * callback it needs, sends metadata and consent, and only then starts the SDK. For banners and
 * interstitials a request raises an in-queue flag, and the SDK's answer comes back through a
 * handler that lowers it, updates the availability flag and raises an event for the facade.
 * Rewarded videos have no request and no flag here, since their availability is asked of the SDK.
 * Subscriptions sit in the shared Callbacks object under this adapter's address, so onDestroy has
 * to take them out again.
 */
#include "mediation/adapters/AW_IronSource.h"

#include "mediation/consent/NetworkConsent.h"

#include "mediation/adapters/AW_NetworkHost.h"
#include "mediation/adapters/MainThreadRelay.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/ironsource/IronSource.h"
#include "shared/SecretText.h"
#include "shared/SharedUtils.h"

namespace mediation {

using shared::SharedUtils;
using namespace sdk::ironsource;

// Rows are sent from top to bottom by Initialize, each with one of its two values. A row that does
// not depend on the audience repeats the same value, as the last one does. The size is repeated in
// the header's extern declaration, so both change when a row is added; with fewer rows than the
// size, the rest would hold null pointers and still be sent.
const PrivacyMetaData kIronSourcePrivacyMetaData[19] = {
    {"is_child_directed", "true", "false"},
    {"is_deviceid_optout", "true", "false"},
    {"Google_Family_Self_Certified_SDKS", "true", "false"},
    {"AdColony_COPPA", "true", "false"},
    {"AdColony_APP_Child_Directed", "true", "false"},
    {"AppLovin_AgeRestrictedUser", "true", "false"},
    {"AdMob_TFCD", "true", "false"},
    {"AdMob_TFUA", "true", "false"},
    {"AdMob_MaxContentRating", "MAX_AD_CONTENT_RATING_G", "MAX_AD_CONTENT_RATING_T"},
    {"Chartboost_Coppa", "true", "false"},
    {"DT_IsChild", "true", "false"},
    {"DT_COPPA", "true", "false"},
    {"Meta_Mixed_Audience", "true", "false"},
    {"Vungle_coppa", "true", "false"},
    {"Mintegral_COPPA", "true", "false"},
    {"Pangle_COPPA", "1", "0"},
    {"UnityAds_coppa", "true", "false"},
    {"Yandex_COPPA", "true", "false"},
    {"Meta_IS_CacheFlag", "ALL", "ALL"},
};

namespace {

void log(const std::string& text) { SharedUtils::Log(text, SharedUtils::MessageSource::AW, SharedUtils::MessageTypes::Info); }
void warning(const std::string& text) {
    SharedUtils::Log(text, SharedUtils::MessageSource::AW, SharedUtils::MessageTypes::Warning);
}

// The lead has to end with an opening '( because the first thing added after the network name is
// the closing )'. With the lead "Banner Ad Loaded: Network '(" and network "x", the line starts
// "Banner Ad Loaded: Network '(x)' eCPM '(".
std::string infoLine(const char* lead, const AdInfo& i) {
    return std::string(lead) + i.adNetwork + ")' eCPM '(" + i.encryptedCPM + ")' Country '(" + i.country + ")'";
}

} // namespace

void AW_IronSource::Initialize(const std::string& key) {
    // Nothing clears this flag again, so every call after the first ends here, also once the SDK
    // has finished starting.
    if (initializeCalled) {
        warning("IronSource is already initializing; Initialize ignored.");
        return;
    }
    initializeCalled = true;
    log("Initializing IronSource with key: " + shared::MaskSecret(key));

    Callbacks& cb = Callbacks::get();
    // The lambdas hold a raw this, which is sound only because onMainThread checks its weak
    // reference to the component before calling them. The second argument is the key that
    // Unsubscribe later removes by.
    cb.sdkInitialized.add(onMainThread<>(this, [this] { SDKInitializedEvent(); }), this);
    cb.impressionDataReady.add(
        onMainThread<ImpressionData>(this, [this](ImpressionData d) { ImpressionDataReadyEvent(d); }), this);
    // Unsubscribe does nothing until this is set. It covers the ad handlers added further down as
    // well.
    subscribed = true;
    log("Initialization delegates subscribed.");

    const bool child = AWSettings::IsChildDirected();
    for (const PrivacyMetaData& m : kIronSourcePrivacyMetaData) IronSource::setMetaData(m.key, child ? m.childDirected : m.other);
    // Follows the table on purpose, because both send "is_deviceid_optout". For a player who is
    // not child-directed but refused storage, the table sends "false" and ApplyConsent then sends
    // "true", so the player's own answer is the last one sent.
    ApplyConsent(NetworkConsent::Read(AWSettings::GetVendorId(shared::Networks::MEDIATION), child));

    IronSource::shouldTrackNetworkState(true);
    if (AWSettings::GetValidation()) IronSource::validateIntegration();

    // The ad handlers are in place before init, so an event raised during or right after it finds
    // its listener. They take their arguments by value because a callback from another thread is
    // copied into the queue and runs at a later frame.
    cb.bannerLoaded.add(onMainThread<AdInfo>(this, [this](AdInfo i) { BannerAdLoadedEvent(i); }), this);
    cb.bannerScreenPresented.add(onMainThread<AdInfo>(this, [this](AdInfo i) { BannerOnAdScreenPresentedEvent(i); }),
                                 this);
    cb.bannerLoadFailed.add(onMainThread<Error>(this, [this](Error e) { BannerAdLoadFailedEvent(e); }), this);
    cb.interstitialReady.add(onMainThread<AdInfo>(this, [this](AdInfo i) { InterstitialAdReadyEvent(i); }), this);
    cb.interstitialLoadFailed.add(onMainThread<Error>(this, [this](Error e) { InterstitialOnAdLoadFailed(e); }), this);
    cb.interstitialOpened.add(onMainThread<AdInfo>(this, [this](AdInfo i) { InterstitialOnAdOpenedEvent(i); }), this);
    cb.interstitialClosed.add(onMainThread<AdInfo>(this, [this](AdInfo i) { InterstitialAdClosedEvent(i); }), this);
    cb.interstitialShowFailed.add(
        onMainThread<Error, AdInfo>(this, [this](Error e, AdInfo i) { InterstitialAdShowFailedEvent(e, i); }), this);
    cb.rewardedAvailable.add(onMainThread<AdInfo>(this, [this](AdInfo i) { RewardedVideoAvailabileEvent(i); }), this);
    cb.rewardedOpened.add(onMainThread<AdInfo>(this, [this](AdInfo i) { RewardedVideoOnAdOpenedEvent(i); }), this);
    cb.rewardedUnavailable.add(onMainThread<>(this, [this] { RewardedVideoOnAdUnavailable(); }), this);
    cb.rewardedRewarded.add(
        onMainThread<Placement, AdInfo>(this, [this](Placement p, AdInfo i) { RewardedVideoAdRewardedEvent(p, i); }),
        this);
    cb.rewardedClosed.add(onMainThread<AdInfo>(this, [this](AdInfo i) { RewardedVideoOnAdClosedEvent(i); }), this);
    cb.rewardedShowFailed.add(
        onMainThread<Error, AdInfo>(this, [this](Error e, AdInfo i) { RewardedVideoOnAdShowFailedEvent(e, i); }), this);

    // Last step: metadata, consent and handlers are all set by the time the SDK starts.
    IronSource::init(key);
}

// One answer, personalised, drives three of the values, with "do_not_sell" as its exact opposite.
// The device id opt-out is decided separately: a player who refuses personalised ads but allows
// storage, and is not child-directed, gets consent false, do_not_sell "true" and
// is_deviceid_optout "false".
void AW_IronSource::ApplyConsent(const NetworkConsent& consent) {
    const char* consentText = consent.personalised ? "true" : "false";
    const char* doNotSell = consent.personalised ? "false" : "true";
    // The || binds tighter than the ?:, so either condition alone is enough for "true".
    const char* noDeviceId = consent.storeNothing || consent.childDirected ? "true" : "false";
    IronSource::setConsent(consent.personalised);
    IronSource::setMetaData("do_not_sell", doNotSell);
    IronSource::setMetaData("setAdvertiserTrackingEnabled", consentText);
    IronSource::setMetaData("is_deviceid_optout", noDeviceId);
    log(std::string("IronSource: consent sent: consent=") + consentText + ", do_not_sell=" + doNotSell +
        ", is_deviceid_optout=" + noDeviceId + " (" + consent.Basis() + ")");
}

void AW_IronSource::SDKInitializedEvent() {
    log("SDK initialization successful !");
    // Set before the event below so that its listeners already see the adapter as initialized. It
    // also opens the gate in onApplicationPause.
    isInitialized = true;
    Callbacks::get().sdkInitialized.remove(static_cast<const void*>(this));
    if (AWSettings::GetTestMode() && AWSettings::GetTestSuite()) IronSource::launchTestSuite();
    OnNetworkInitializeSuccess.invoke();
}

void AW_IronSource::ImpressionDataReadyEvent(const ImpressionData& impressionData) {
    // Without a registered host the impression record is dropped.
    if (AW_NetworkHost* host = AW_NetworkHost::Instance()) host->IronsourceImpressionDataEvent(impressionData);
}

// Banner -------------------------------------------------------------------

void AW_IronSource::RequestBanner() {
    // The flag goes down when the banner loads or fails, or through the public setter; until then
    // further requests are ignored.
    if (isBannerRequestInQueue) {
        log("Request to load IronSource Banner Ad already in queue.");
        return;
    }
    // This is a reference, so the three settings are written into the object standard() hands out,
    // not into a local copy.
    BannerSize& size = BannerSize::standard();
    size.adaptive = true;
    size.customWidth = 400;
    size.respectCutouts = true;
    // Raised before loadBanner: a callback arriving on the main thread runs at once, and if it
    // came during that call, a flag set afterwards would stay up and block later requests.
    isBannerRequestInQueue = true;
    log("Requesting IronSource Banner Ad.");
    BannerPosition position = BannerPosition::Top;
    switch (AWSettings::GetBannerPosition()) {
    case BannerPositions::TOP: position = BannerPosition::Top; break;
    case BannerPositions::BOTTOM: position = BannerPosition::Bottom; break;
    // The position keeps its starting value, Top, so this case only has to warn.
    default: warning("IronSource Banner Position not set. Defaulting to Top Center."); break;
    }
    IronSource::loadBanner(size, position);
}

// A newly loaded banner counts as not showing until ShowBanner is called. All flags are settled
// before the event, so a listener that calls ShowBanner from it does not have its showing flag
// reset afterwards.
void AW_IronSource::BannerAdLoadedEvent(const AdInfo& adInfo) {
    log(infoLine("Banner Ad Loaded: Network '(", adInfo));
    isBannerAdShowing = false;
    isBannerRequestInQueue = false;
    isBannerAvailable = true;
    OnBannerLoadSuccess.invoke();
}

void AW_IronSource::BannerOnAdScreenPresentedEvent(const AdInfo& adInfo) {
    log(infoLine("Banner Ad Presented: Network '(", adInfo));
}

// The queue flag is lowered before the event, which lets a listener request again from inside it.
// The failure is logged last, so the lines of such a retry come before it.
void AW_IronSource::BannerAdLoadFailedEvent(const Error& error) {
    isBannerAdShowing = false;
    isBannerRequestInQueue = false;
    isBannerAvailable = false;
    OnBannerLoadFailed.invoke();
    log("Banner Failed to load: " + error.toString());
}

// Listeners run before the flag changes and before the SDK is called, so they still see the old
// showing state. The flag records that a show was asked for; availability is not checked here.
void AW_IronSource::ShowBanner() {
    log("Showing IronSource Banner Ad.");
    OnBannerShowEvent.invoke();
    isBannerAdShowing = true;
    IronSource::displayBanner();
}

void AW_IronSource::HideBanner() {
    log("Hiding IronSource Banner Ad.");
    OnBannerHideEvent.invoke();
    isBannerAdShowing = false;
    IronSource::hideBanner();
}

void AW_IronSource::DestroyBanner() {
    log("Destroying IronSource Banner Ad.");
    isBannerAvailable = false;
    isBannerAdShowing = false;
    OnBannerDestroyEvent.invoke();
    IronSource::destroyBanner();
}

// Interstitial -------------------------------------------------------------

void AW_IronSource::RequestInterstitial() {
    if (isInterstitialRequestInQueue) {
        log("Request to load IronSource Interstitial Ad already in queue.");
        return;
    }
    isInterstitialRequestInQueue = true;
    log("Requesting IronSource Interstitial Ad.");
    IronSource::loadInterstitial();
}

void AW_IronSource::InterstitialAdReadyEvent(const AdInfo& adInfo) {
    log(infoLine("IronSource Interstitial Ad Ready: Network '(", adInfo));
    isInterstitialRequestInQueue = false;
    isInterstitialAvailable = true;
    OnInterstitialLoadSuccessEvent.invoke();
}

void AW_IronSource::InterstitialOnAdLoadFailed(const Error& error) {
    isInterstitialRequestInQueue = false;
    isInterstitialAvailable = false;
    OnInterstitialLoadFailedEvent.invoke();
    log("IronSource Interstitial Ad Failed to Load: Error Code '(" + std::to_string(error.code) + ")' Description '(" +
        error.description + ")");
}

void AW_IronSource::ShowInterstitial() {
    if (interstitialShowInProgress) {
        log("IronSource Interstitial Ad show already in progress; this show is ignored.");
        return;
    }
    // Raised before the delay, not when the ad opens, so a second call during the wait is ignored.
    // Only the close and show-failed handlers lower it.
    interstitialShowInProgress = true;
    log("Showing IronSource Interstitial Ad.");
    const float delay = AWSettings::GetAdDelay();
    // The delay is passed as a parameter, not captured: a coroutine keeps its parameters in its
    // own frame, while this temporary lambda, captures included, is gone before the wait ends.
    startRoutine([](float seconds) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime(seconds);
        IronSource::showInterstitial();
    }(delay));
}

void AW_IronSource::InterstitialOnAdOpenedEvent(const AdInfo& adInfo) {
    log(infoLine("IronSource Interstitial Ad Opened: Network '(", adInfo));
    // The loaded ad is used up once it opens. The show still counts as in progress until it
    // closes.
    isInterstitialAvailable = false;
    OnInterstitialShowEvent.invoke();
}

void AW_IronSource::InterstitialAdClosedEvent(const AdInfo& adInfo) {
    log(infoLine("IronSource Interstitial Ad Closed: Network '(", adInfo));
    interstitialShowInProgress = false;
    OnInterstitialCloseEvent.invoke();
}

// Also clears the availability flag, which normally falls in the opened handler; that handler may
// not have run for an ad that failed to show.
void AW_IronSource::InterstitialAdShowFailedEvent(const Error& error, const AdInfo&) {
    // The ad never came on screen: clear what the show set and report the
    // close, so the facade resumes and requests the next one.
    log("IronSource Interstitial Ad Failed to Show: " + error.toString());
    interstitialShowInProgress = false;
    isInterstitialAvailable = false;
    OnInterstitialCloseEvent.invoke();
}

// Rewarded -----------------------------------------------------------------

bool AW_IronSource::IsRewardedAvailable() const { return IronSource::isRewardedVideoAvailable(); }

void AW_IronSource::ShowRewardedVideo() {
    // Returns without raising any event, so a caller waiting for the close event has to check
    // IsRewardedAvailable first.
    if (!IronSource::isRewardedVideoAvailable()) return;
    log("Showing IronSource Rewarded Video.");
    IronSource::showRewardedVideo();
}

void AW_IronSource::RewardedVideoAvailabileEvent(const AdInfo& adInfo) {
    log(infoLine("IronSource Rewarded Ad Ready: Network '(", adInfo));
    OnRewardedLoadSuccessEvent.invoke();
}

void AW_IronSource::RewardedVideoOnAdUnavailable() {
    log("IronSource Rewarded Ad is not available at the moment.");
    OnRewardedLoadFailedEvent.invoke();
}

void AW_IronSource::RewardedVideoOnAdOpenedEvent(const AdInfo& adInfo) {
    log(infoLine("IronSource Rewarded Ad Opened: Network '(", adInfo));
    OnRewardedShowEvent.invoke();
}

// The reward has its own event, apart from the close. A close alone does not mean the video was
// completed, because failed shows raise that one too.
void AW_IronSource::RewardedVideoAdRewardedEvent(const Placement&, const AdInfo& adInfo) {
    log(infoLine("IronSource Rewarded Ad Completed: Network '(", adInfo));
    OnRewardedCompleteEvent.invoke();
}

void AW_IronSource::RewardedVideoOnAdClosedEvent(const AdInfo& adInfo) {
    log(infoLine("IronSource Rewarded Ad Closed: Network '(", adInfo));
    OnRewardedCloseEvent.invoke();
}

void AW_IronSource::RewardedVideoOnAdShowFailedEvent(const Error& error, const AdInfo&) {
    // Reported like a close: whoever waits on the video is released, and the
    // SDK's next automatic load brings availability back.
    log("IronSource Rewarded Ad Failed to Show: " + error.toString());
    OnRewardedCloseEvent.invoke();
}

// Lifecycle ----------------------------------------------------------------

void AW_IronSource::onApplicationPause(bool paused) {
    // Pauses and resumes that come before the SDK has reported success are not passed on.
    if (isInitialized) IronSource::onApplicationPause(paused);
}

// Each callback added in Initialize needs its remove here, under the same key. The guard makes a
// second call, or one on an adapter that was never initialized, do nothing.
void AW_IronSource::Unsubscribe() {
    if (!subscribed) return;
    subscribed = false;
    Callbacks& cb = Callbacks::get();
    const void* key = this;
    cb.sdkInitialized.remove(key);
    cb.impressionDataReady.remove(key);
    cb.bannerLoaded.remove(key);
    cb.bannerScreenPresented.remove(key);
    cb.bannerLoadFailed.remove(key);
    cb.interstitialReady.remove(key);
    cb.interstitialLoadFailed.remove(key);
    cb.interstitialOpened.remove(key);
    cb.interstitialClosed.remove(key);
    cb.interstitialShowFailed.remove(key);
    cb.rewardedAvailable.remove(key);
    cb.rewardedOpened.remove(key);
    cb.rewardedUnavailable.remove(key);
    cb.rewardedRewarded.remove(key);
    cb.rewardedClosed.remove(key);
    cb.rewardedShowFailed.remove(key);
}

void AW_IronSource::onDestroy() { Unsubscribe(); }

} // namespace mediation
