// AW_AdMob: the full-screen formats (app-open, interstitial, rewarded).

#include <cmath>
#include <cstdio>
#include <utility>

#include "mediation/adapters/AW_AdMob.h"
#include "mediation/adapters/AdMobInternal.h"
#include "mediation/adapters/MainThreadRelay.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/admob/FullScreenAd.h"
#include "shared/SharedUtils.h"

namespace mediation {

using shared::SharedUtils;
using namespace sdk::admob;
using namespace admob_adapter;

namespace {

// As the platform prints a double: no decimals for whole amounts.
std::string amountText(double amount) {
    // Whole amounts print as integers: 10.0 gives "10". The 1e15 bound keeps the cast within long
    // long; larger whole values and infinity take the %g path.
    if (std::floor(amount) == amount && std::fabs(amount) < 1e15) return std::to_string((long long)amount);
    char buf[32];
    // %g keeps six significant digits, so 2.5 gives "2.5" and 0.1234567 gives "0.123457". Its
    // longest output fits well within the buffer.
    std::snprintf(buf, sizeof buf, "%g", amount);
    return buf;
}

// Leaves the amount in micros: "Interstitial" with 2500 and USD gives "AdMob: Interstitial ad paid
// (2500 USD)."
std::string paidText(const char* format, const AdValue& v) {
    return std::string(AW_AdMob::prefix) + format + " ad paid (" + std::to_string(v.valueMicros) + " " +
           v.currencyCode + ").";
}

using Loaded = std::optional<AdError>;

} // namespace

// Judges a freshly loaded ad by the consent held now, not by the one its request carried.
// ApplyConsent can only drop ads already in their slots, so an ad still loading when the answer
// changes is caught here instead.
bool AW_AdMob::ServedAsAllowed(const FullScreenAd& ad) const {
    if (!ad.personalised() || !consentRequest.Extras.count("npa")) return true;
    info("AdMob: an ad asked for before the consent changed came personalised; it is asked for again.");
    return false;
}

// App-open -----------------------------------------------------------------

void AW_AdMob::RequestAppOpen() {
    if (isAppOpenRequestInQueue) {
        warning("AdMob: Cannot show App Open ad, another request is already in queue.");
        return;
    }
    isAppOpenRequestInQueue = true;
    // An ad still on screen moves to `retired` rather than being destroyed. The flag is then
    // cleared because from here on it describes the empty slot; the old ad's close handler sees
    // that it is no longer current and leaves the flag alone.
    Retire(std::exchange(appOpenAd, nullptr), appOpenOnScreen);
    appOpenOnScreen = false;
    info("AdMob: Requesting App Open ad.");
    AppOpenAd::load(adUnits->AppOpenId, CreateAdRequest(),
                    onMainThread<std::shared_ptr<AppOpenAd>, Loaded>(this, [this](std::shared_ptr<AppOpenAd> ad,
                                                                                  Loaded error) {
                        // A missing ad counts as a failure even without an error. The request flag
                        // is cleared before the event, so a listener may ask for another ad from
                        // inside it.
                        if (error || !ad) {
                            if (error)
                                warning("App open ad failed to load an ad with error: " + error->toString());
                            else
                                warning("AdMob: Unexpected error: App open ad load event fired with  null ad and null "
                                        "error.");
                            isAppOpenRequestInQueue = false;
                            OnAppOpenLoadFailedEvent.invoke();
                            return;
                        }
                        info("AdMob: App open ad loaded.");
                        // Stored before the consent check, so that the nested RequestAppOpen finds
                        // the ad in the slot and retires it. The request flag must already be
                        // false by then, or that call would be refused.
                        appOpenAd = ad;
                        isAppOpenRequestInQueue = false;
                        if (!ServedAsAllowed(*ad)) {
                            RequestAppOpen(); // lets the held one go
                            return;
                        }
                        // An ad loaded at second 100 expires at 3700. IsAppOpenAvailable tests
                        // with a strict less-than, so at exactly 3700 it is no longer offered, in
                        // step with IsAppOpenExpired.
                        appOpenExpireTime = Now() + APPOPEN_TIMEOUT;
                        OnAppOpenLoadSuccessEvent.invoke();
                        SetupAppOpenDelegates(ad);
                    }));
}

bool AW_AdMob::IsAppOpenAvailable() const { return appOpenAd && appOpenAd->canShow() && Now() < appOpenExpireTime; }

void AW_AdMob::ShowAppOpen() {
    if (!AWSettings::IsAdvertisementsEnabled()) {
        warning("AdMob: Cannot show App Open ad. Advertisements enabled: " + enabledText());
        return;
    }
    if (!IsAppOpenAvailable()) {
        warning("AdMob: App Open ad is not available.");
        return;
    }
    // Set before show(), so that a close or failure reported during the call is not overwritten
    // afterwards, which would leave the flag stuck at true.
    appOpenOnScreen = true;
    appOpenAd->show();
}

// The handlers are stored inside the ad's own events, so they hold it weakly: a shared_ptr there
// would form a cycle and keep the ad alive for as long as its listeners stay.
void AW_AdMob::SetupAppOpenDelegates(const std::shared_ptr<AppOpenAd>& ad) {
    std::weak_ptr<AppOpenAd> weak = ad;
    ad->paid.add(onMainThread<AdValue>(this, [this, weak](AdValue v) {
        // The response info and unit id are read from the ad itself, so nothing is forwarded once
        // it is gone.
        if (auto a = weak.lock())
            PaidWithLead("AdMob: App open ad received a paid event.", v, a->responseInfo(), "appopen", a->adUnitId());
    }));
    ad->impression.add(onMainThread<>(this, [] { info("AdMob: App open ad recorded an impression."); }));
    ad->clicked.add(onMainThread<>(this, [] { info("AdMob: App open ad recorded a click."); }));
    // Shown only once it is on screen: a show that fails to open raises the close alone.
    ad->opened.add(onMainThread<>(this, [this] {
        info("AdMob: App open ad opened.");
        OnAppOpenShowEvent.invoke();
    }));
    ad->closed.add(onMainThread<>(this, [this, weak] {
        auto a = weak.lock();
        // The null test comes first because an expired ad and an empty slot would otherwise
        // compare equal. A retired ad that closes after its replacement was requested fails the
        // comparison, yet its close is still reported.
        if (a && a == appOpenAd) appOpenOnScreen = false;
        info("AdMob: App open ad closed.");
        OnAppOpenClosedEvent.invoke();
        // Last, after the listeners have run. A current app-open ad is not in `retired`, so it
        // stays in its slot after closing until the next request, a consent change or onDestroy
        // lets it go.
        ReleaseIfRetired(a.get());
    }));
    ad->failedToOpen.add(onMainThread<AdError>(this, [this, weak](AdError e) {
        auto a = weak.lock();
        warning("AdMob: App open ad failed to open full screen content with error: " + e.message);
        // Nothing stays on screen, so the close is reported and the way is clear.
        if (a && a == appOpenAd) appOpenOnScreen = false;
        OnAppOpenClosedEvent.invoke();
        ReleaseIfRetired(a.get());
    }));
}

// Interstitial -------------------------------------------------------------

void AW_AdMob::RequestInterstitial() {
    // Three conditions refuse the request but one reason is logged: a pending request is named
    // first, then an ad on screen, and disabled advertisements only when neither applies.
    if (!AWSettings::IsAdvertisementsEnabled() || isInterstitialRequestInQueue || isInterstitialAdShowing) {
        if (isInterstitialRequestInQueue)
            info("AdMob: Cannot request AdMob Interstitial ad, another request is already in queue.");
        else if (isInterstitialAdShowing)
            info("AdMob: Cannot request AdMob Interstitial ad, another ad is already showing.");
        else
            info("AdMob: Cannot request AdMob Interstitial ad. Advertisements enabled: " + enabledText());
        return;
    }
    if (!SharedUtils::IsStringValid(adUnits->InterstitialId)) {
        warning("Cannot request AdMob Interstitial ad: AdUnit is empty");
        return;
    }
    isInterstitialRequestInQueue = true;
    // False is right here because a showing interstitial was already refused above.
    Retire(std::exchange(interstitialAd, nullptr), false);
    info("AdMob: Requesting Interstitial Ad");
    InterstitialAd::load(adUnits->InterstitialId, CreateAdRequest(),
                         onMainThread<std::shared_ptr<InterstitialAd>, Loaded>(
                             this, [this](std::shared_ptr<InterstitialAd> ad, Loaded error) {
                                 if (error || !ad) {
                                     if (error)
                                         warning("AdMob: Interstitial ad failed to load an ad with error : " +
                                                 error->toString());
                                     else
                                         warning("AdMob: Unexpected error: Interstitial load event fired with null "
                                                 "ad and null error.");
                                     isInterstitialRequestInQueue = false;
                                     OnInterstitialLoadFailedEvent.invoke();
                                     return;
                                 }
                                 info(std::string(prefix) + "Interstitial ad loaded with response : " +
                                      ad->responseInfo());
                                 // Cleared ahead of the consent check, since RequestInterstitial
                                 // below refuses to run while it is set.
                                 isInterstitialRequestInQueue = false;
                                 if (!ServedAsAllowed(*ad)) {
                                     // Unlike the app-open path, the ad has not reached its slot
                                     // yet, so it must be let go here; the nested request would
                                     // not find it.
                                     Retire(ad, false);
                                     RequestInterstitial();
                                     return;
                                 }
                                 interstitialAd = ad;
                                 OnInterstitialLoadSuccessEvent.invoke();
                                 SetupInterstitialDelegates(ad);
                             }));
}

bool AW_AdMob::IsInterstitialAvailable() const { return interstitialAd && interstitialAd->canShow(); }

void AW_AdMob::ShowInterstitial() {
    // Tests only that an ad is held. Whether it can still be shown is what IsInterstitialAvailable
    // answers, so callers ask that first.
    if (!interstitialAd) {
        warning("AdMob: Cannot show Interstitial ad: none is loaded.");
        return;
    }
    info("AdMob: Showing Interstitial Ad.");
    // Blocks new interstitial requests and keeps ApplyConsent from destroying the ad, until the
    // closed or failedToOpen handler clears it.
    isInterstitialAdShowing = true;
    interstitialAd->show();
}

void AW_AdMob::SetupInterstitialDelegates(const std::shared_ptr<InterstitialAd>& ad) {
    std::weak_ptr<InterstitialAd> weak = ad;
    ad->paid.add(onMainThread<AdValue>(this, [this, weak](AdValue v) {
        // Logged even when the ad is already gone; only the forwarding to the host needs it alive.
        info(paidText("Interstitial", v));
        if (auto a = weak.lock()) OnAdPaidEvent(v, a->responseInfo(), "interstitial", a->adUnitId());
    }));
    ad->impression.add(onMainThread<>(this, [] { info("AdMob: Interstitial ad recorded an impression."); }));
    ad->clicked.add(onMainThread<>(this, [] { info("AdMob: Interstitial ad was clicked."); }));
    ad->opened.add(onMainThread<>(this, [this] {
        info("AdMob: Interstitial ad full screen content opened.");
        OnInterstitialShowEvent.invoke();
    }));
    ad->closed.add(onMainThread<>(this, [this, weak] {
        auto a = weak.lock();
        info("AdMob: Interstitial ad full screen content closed.");
        // Worked out before the event, because a listener may change the slot while it runs.
        const bool current = a && a == interstitialAd;
        // Cleared before the close event, so a listener that requests the next interstitial from
        // inside it is not refused as still showing.
        if (current) isInterstitialAdShowing = false;
        OnInterstitialCloseEvent.invoke();
        // Shown once, it can never show again: let it go now that it is off screen.
        if (current && a == interstitialAd) Retire(std::exchange(interstitialAd, nullptr), false);
        ReleaseIfRetired(a.get());
    }));
    ad->failedToOpen.add(onMainThread<AdError>(this, [this, weak](AdError e) {
        auto a = weak.lock();
        const bool current = a && a == interstitialAd;
        // The slot is emptied before the close event, so listeners find no ad there. The local `a`
        // keeps the object alive to the end of the handler.
        if (current) Retire(std::exchange(interstitialAd, nullptr), false);
        info(std::string(prefix) + "Interstitial ad failed to open full screen content with error : " + e.toString());
        // Nothing is on screen: clear the flag, or every later request would
        // be refused, and report the close so the facade moves on.
        if (current) isInterstitialAdShowing = false;
        OnInterstitialCloseEvent.invoke();
        ReleaseIfRetired(a.get());
    }));
}

// Rewarded -----------------------------------------------------------------

void AW_AdMob::RequestRewarded() {
    // Rewarded requests do not depend on IsAdvertisementsEnabled, unlike interstitial ones: only
    // an empty unit id or a pending request stops them.
    if (!SharedUtils::IsStringValid(adUnits->RewardedId)) {
        warning("Cannot show AdMob Rewarded ad: AdUnit is empty");
        return;
    }
    if (isrewardedRequestInQueue) {
        info("AdMob: Cannot show Rewarded ad, another request is already in queue.");
        return;
    }
    isrewardedRequestInQueue = true;
    // A rewarded ad on screen does not block the request, as an interstitial would. It moves to
    // `retired`, keeps its listeners, and is destroyed when it closes, while the slot is already
    // free for the new ad.
    Retire(std::exchange(rewardedAd, nullptr), rewardedOnScreen);
    rewardedOnScreen = false;
    info("AdMob: Requesting Rewarded Ad");
    RewardedAd::load(adUnits->RewardedId, CreateAdRequest(),
                     onMainThread<std::shared_ptr<RewardedAd>, Loaded>(
                         this, [this](std::shared_ptr<RewardedAd> ad, Loaded error) {
                             if (error || !ad) {
                                 if (error)
                                     warning("AdMob: Rewarded ad failed to load an ad with error : " + error->message);
                                 else
                                     warning("AdMob: Unexpected error: Rewarded load event fired with null ad and "
                                             "null error.");
                                 isrewardedRequestInQueue = false;
                                 OnRewardedLoadFailedEvent.invoke();
                                 return;
                             }
                             info(std::string(prefix) + "Rewarded ad loaded with response : " + ad->responseInfo());
                             // As with the interstitial, the flag has to drop before
                             // RequestRewarded can be called again below, and the rejected ad is
                             // let go by hand because it was never stored.
                             isrewardedRequestInQueue = false;
                             if (!ServedAsAllowed(*ad)) {
                                 Retire(ad, false);
                                 RequestRewarded();
                                 return;
                             }
                             rewardedAd = ad;
                             OnRewardedLoadSuccessEvent.invoke();
                             SetupRewardedAdDelegates(ad);
                         }));
}

bool AW_AdMob::IsRewardedAvailable() const { return rewardedAd && rewardedAd->canShow(); }

void AW_AdMob::ShowRewarded() {
    if (!rewardedAd) {
        warning("AdMob: Cannot show Rewarded ad: none is loaded.");
        return;
    }
    info("AdMob: Showing Rewarded Ad.");
    // Tells RequestRewarded to park this ad instead of destroying it, and ApplyConsent to leave it
    // alone.
    rewardedOnScreen = true;
    // The reward arrives through this callback and not through the ad's events.
    // OnRewardedCompleteEvent is raised here alone, so a close without it means that no reward has
    // been reported.
    rewardedAd->show(onMainThread<Reward>(this, [this](Reward reward) {
        info("Rewarded ad granted a reward: " + amountText(reward.amount) + " " + reward.type);
        OnRewardedCompleteEvent.invoke();
    }));
}

void AW_AdMob::SetupRewardedAdDelegates(const std::shared_ptr<RewardedAd>& ad) {
    std::weak_ptr<RewardedAd> weak = ad;
    ad->paid.add(onMainThread<AdValue>(this, [this, weak](AdValue v) {
        info(paidText("Rewarded", v));
        if (auto a = weak.lock()) OnAdPaidEvent(v, a->responseInfo(), "rewarded", a->adUnitId());
    }));
    ad->impression.add(onMainThread<>(this, [] { info("AdMob: Rewarded ad recorded an impression."); }));
    ad->clicked.add(onMainThread<>(this, [] { info("AdMob: Rewarded ad was clicked."); }));
    ad->opened.add(onMainThread<>(this, [this] {
        info("AdMob: Rewarded ad full screen content opened.");
        OnRewardedShowEvent.invoke();
    }));
    ad->closed.add(onMainThread<>(this, [this, weak] {
        auto a = weak.lock();
        info("AdMob: Rewarded ad full screen content closed.");
        // For an ad replaced while on screen this is false, so rewardedOnScreen, which now belongs
        // to the new slot, is untouched. The close event is still raised, and ReleaseIfRetired
        // then destroys the ad.
        const bool current = a && a == rewardedAd;
        if (current) rewardedOnScreen = false;
        OnRewardedCloseEvent.invoke();
        // The same second check as for the interstitial: a listener may have requested the next
        // rewarded ad during the close event.
        if (current && a == rewardedAd) Retire(std::exchange(rewardedAd, nullptr), false);
        ReleaseIfRetired(a.get());
    }));
    ad->failedToOpen.add(onMainThread<AdError>(this, [this, weak](AdError e) {
        auto a = weak.lock();
        const bool current = a && a == rewardedAd;
        // Passing false destroys the ad at once, which is right because it never opened.
        if (current) Retire(std::exchange(rewardedAd, nullptr), false);
        info(std::string(prefix) + "Rewarded ad failed to open full screen content with error : " + e.toString());
        if (current) rewardedOnScreen = false;
        // Raised for a failed show too, so a caller waiting for the close is not left waiting;
        // OnRewardedCompleteEvent is not raised here.
        OnRewardedCloseEvent.invoke();
        ReleaseIfRetired(a.get());
    }));
}

} // namespace mediation
