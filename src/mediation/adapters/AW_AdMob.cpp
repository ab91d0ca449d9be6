/*
 * Starts the AdMob SDK, holds the consent that ad requests carry, and releases ads when they are
 * replaced or the component goes. Initialize picks the ad unit record, swaps in sample ids in test
 * mode, stores the consent and only then starts the SDK; its completion raises
 * OnNetworkInitializeSuccess and reads the MREC position. Paid events and app-state changes go on
 * to AW_NetworkHost when there is one. A full-screen ad leaves its slot through Retire: off screen
 * it is destroyed at once, on screen it waits in `retired` until its own handler calls
 * ReleaseIfRetired.
 */
#include "mediation/adapters/AW_AdMob.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "mediation/adapters/AW_NetworkHost.h"
#include "mediation/adapters/AdMobInternal.h"
#include "mediation/adapters/MainThreadRelay.h"
#include "mediation/consent/NetworkConsent.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/admob/BannerView.h"
#include "sdk/admob/FullScreenAd.h"
#include "sdk/admob/MobileAds.h"
#include "shared/SharedUtils.h"

namespace mediation {

using shared::SharedUtils;
using namespace sdk::admob;
using namespace admob_adapter;

namespace {

// The tables below fill this by position, so the field order must match theirs.
struct SampleUnits {
    const char *banner, *appOpen, *interstitial, *rewarded;
};
// The ad network's published sample units; the medium rectangle uses the banner's.
constexpr SampleUnits kGoogleSamples{"ca-app-pub-3940256099942544/6300978111", "ca-app-pub-3940256099942544/9257395921",
                                     "ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/5224354917"};
constexpr SampleUnits kAppleSamples{"ca-app-pub-3940256099942544/2934735716", "ca-app-pub-3940256099942544/5575463023",
                                    "ca-app-pub-3940256099942544/4411468910", "ca-app-pub-3940256099942544/1712485313"};

} // namespace

// adUnits starts at the empty member record, so AdUnits() and the request methods can dereference
// it even before Initialize.
AW_AdMob::AW_AdMob() : adUnits(&noAdUnits), mrecPosition(AdPosition::Bottom) {}

AW_AdMob::~AW_AdMob() = default;

// Both sets and tests appOpenExpireTime, so the two sides must keep using this one clock.
double AW_AdMob::Now() { return engine::Time::realtimeSinceStartup(); }

void AW_AdMob::Initialize() {
    if (initialized) return;
    // Set before the work, so a repeated call cannot register the app-state listener twice.
    initialized = true;
    MobileAds::setPauseAppWhileFullScreen(true);
    MobileAds::setEventsOnMainThread(true);

    // A platform without AdMob ids keeps an empty record: requests are then
    // refused for their empty ids instead of reading a missing record.
    if (shared::AdMobAdUnits* units = AWSettings::GetAdmobAdUnits()) adUnits = units;
    else adUnits = &noAdUnits;
    if (AWSettings::GetTestMode()) SetTestIds();

    // Stored before the SDK starts, so a request made from OnNetworkInitializeSuccess already
    // carries the player's answer.
    ApplyConsent(NetworkConsent::Read(AWSettings::GetVendorId(shared::Networks::ADMOB), AWSettings::IsChildDirected()));

    RequestConfiguration configuration;
    configuration.childDirected = AWSettings::IsChildDirected() ? ChildDirected::True : ChildDirected::False;
    MobileAds::setRequestConfiguration(configuration);

    // The trailing `this` is the owner key by which onDestroy removes the listener.
    MobileAds::appStateChanged().add(onMainThread<AppState>(this, [this](AppState s) { OnAppStateChanged(s); }), this);
    MobileAds::initialize(onMainThread<const InitStatus&>(this, [this](const InitStatus& s) { OnInitComplete(s); }));
}

AW_AdMob::Dropped AW_AdMob::ApplyConsent(const NetworkConsent& consent) {
    // Cleared first, so a key from an earlier, stricter answer does not survive a more permissive
    // one. With personalised false and storeNothing true, both "npa" and "ltd" are set to "1";
    // with both reversed, Extras stays empty.
    consentRequest.Extras.clear();
    if (!consent.personalised) consentRequest.Extras["npa"] = "1";
    if (consent.storeNothing) consentRequest.Extras["ltd"] = "1";
    info(std::string("AdMob: consent sent: npa=") + (consent.personalised ? "0" : "1") +
         ", ltd=" + (consent.storeNothing ? "1" : "0") + " (" + consent.Basis() + ")");
    Dropped dropped;
    // Only the loss of personalisation makes loaded ads stale; storeNothing alone affects later
    // requests and drops nothing.
    if (consent.personalised) return dropped;
    // An ad on screen is left in its slot, and its close handling deals with it.
    auto stale = [](const auto& ad, bool onScreen) { return ad && !onScreen && ad->personalised(); };
    if (stale(appOpenAd, appOpenOnScreen)) {
        Retire(std::exchange(appOpenAd, nullptr), false);
        dropped.appOpen = true;
    }
    if (stale(interstitialAd, isInterstitialAdShowing)) {
        Retire(std::exchange(interstitialAd, nullptr), false);
        dropped.interstitial = true;
    }
    if (stale(rewardedAd, rewardedOnScreen)) {
        Retire(std::exchange(rewardedAd, nullptr), false);
        dropped.rewarded = true;
    }
    if (dropped.appOpen || dropped.interstitial || dropped.rewarded)
        info("AdMob: loaded ads served personalised were let go; the new answer does not allow them.");
    return dropped;
}

void AW_AdMob::SetTestIds() {
    const shared::Platforms platform = AWSettings::GetPlatform();
    const SampleUnits* samples = platform == shared::Platforms::Google  ? &kGoogleSamples
                                 : platform == shared::Platforms::Apple ? &kAppleSamples
                                                                        : nullptr;
    if (!samples) return;
    // adUnits points into the settings' own record, so the writes below are seen by its other
    // readers too.
    if (adUnits == &noAdUnits) return; // no record of the settings to write into
    adUnits->BannerId = samples->banner;
    adUnits->MrecId = samples->banner;
    adUnits->AppOpenId = samples->appOpen;
    adUnits->InterstitialId = samples->interstitial;
    adUnits->RewardedId = samples->rewarded;
}

void AW_AdMob::OnInitComplete(const InitStatus&) {
    info("AdMob: Initialization complete.");
    OnNetworkInitializeSuccess.invoke();
    // The posted task can outlive this component, so it holds a WeakRef and does nothing once that
    // is empty.
    engine::WeakRef<AW_AdMob> self(this);
    MobileAds::runOnMainThread([self] {
        if (AW_AdMob* a = self.get()) a->SetMRECPosition();
    });
}

void AW_AdMob::SetMRECPosition() {
    const int value = int(AWSettings::GetMRECPosition());
    // The setting counts from 1 and AdPosition from 0: a setting of 3 becomes AdPosition(2).
    // Values outside 1 to 7 fall back to Bottom.
    if (value >= 1 && value <= 7) {
        mrecPosition = AdPosition(value - 1);
        return;
    }
    warning("AdMob: MREC Position not set. Defaulting to Bottom.");
    mrecPosition = AdPosition::Bottom;
}

AdPosition AW_AdMob::GetBannerPosition() const {
    return AWSettings::GetBannerPosition() == BannerPositions::BOTTOM ? AdPosition::Bottom : AdPosition::Top;
}

void AW_AdMob::PaidWithLead(const char* lead, const AdValue& adValue, const std::string& responseInfo,
                            const char* adType, const std::string& adUnitId) {
    const std::string text = std::string(lead) + " (currency: " + adValue.currencyCode +
                             ", value: " + std::to_string(adValue.valueMicros);
    // OnAdPaidEvent writes its own log line, which therefore comes before the lead text.
    OnAdPaidEvent(adValue, responseInfo, adType, adUnitId);
    info(text);
}

void AW_AdMob::OnAdPaidEvent(const AdValue& adValue, const std::string& responseInfo, const std::string& adType,
                             const std::string& adUnitId) {
    // The amount is in millionths of the currency unit: 2500000 USD stands for 2.5 dollars.
    info(std::string(prefix) + "Ad paid (" + std::to_string(adValue.valueMicros) + " " + adValue.currencyCode + ").");
    if (AW_NetworkHost* host = AW_NetworkHost::Instance())
        host->GoogleMobileAdsImpressionDataEvent(adValue, responseInfo, adType, adUnitId);
}

void AW_AdMob::OnAppStateChanged(AppState state) {
    info(std::string("App State changed to : ") + toString(state));
    if (AW_NetworkHost* host = AW_NetworkHost::Instance()) host->OnAppStateChange(state);
}

void AW_AdMob::Unsubscribe(FullScreenAd& ad) {
    ad.paid.removeAll();
    ad.impression.removeAll();
    ad.clicked.removeAll();
    ad.opened.removeAll();
    ad.closed.removeAll();
    ad.failedToOpen.removeAll();
}

void AW_AdMob::Unsubscribe(BannerView& view) {
    view.loaded.removeAll();
    view.loadFailed.removeAll();
    view.paid.removeAll();
    view.impression.removeAll();
    view.clicked.removeAll();
    view.opened.removeAll();
    view.closed.removeAll();
}

void AW_AdMob::Retire(std::shared_ptr<FullScreenAd> ad, bool onScreen) {
    if (!ad) return;
    if (onScreen) {
        // The listeners stay on here, because the ad's closed or failedToOpen handler is what
        // later calls ReleaseIfRetired.
        retired.push_back(std::move(ad));
        return;
    }
    Unsubscribe(*ad);
    ad->destroy();
}

// Matches by address. A null pointer or an ad still in its slot finds no entry, since Retire never
// stores null, so the handlers can call this without checking first.
void AW_AdMob::ReleaseIfRetired(const FullScreenAd* ad) {
    auto it = std::find_if(retired.begin(), retired.end(), [ad](const auto& r) { return r.get() == ad; });
    if (it == retired.end()) return;
    // This copy keeps the ad alive after the erase, for the two calls below.
    std::shared_ptr<FullScreenAd> held = *it;
    retired.erase(it);
    Unsubscribe(*held);
    held->destroy();
}

void AW_AdMob::onDestroy() {
    if (initialized) MobileAds::appStateChanged().remove(static_cast<const void*>(this));
    // What is on screen stays with the SDK until it closes; nothing of ours listens any more.
    auto release = [](const std::shared_ptr<FullScreenAd>& ad, bool onScreen) {
        if (!ad) return;
        Unsubscribe(*ad);
        if (!onScreen) ad->destroy();
    };
    release(appOpenAd, appOpenOnScreen);
    release(interstitialAd, isInterstitialAdShowing);
    release(rewardedAd, rewardedOnScreen);
    appOpenAd.reset();
    interstitialAd.reset();
    rewardedAd.reset();
    // Ads in this list were put there while on screen, so they lose their listeners but are not
    // destroyed.
    for (auto& ad : retired) Unsubscribe(*ad);
    retired.clear();
    for (auto* view : {&bannerAd, &mrecBannerAd}) {
        if (!*view) continue;
        Unsubscribe(**view);
        (*view)->destroy();
        view->reset();
    }
}

} // namespace mediation
