// Adwick: banners, medium rectangles, the spotlight pass-through and the
// analytics relays.

#include "mediation/core/Adwick.h"

#include "mediation/adapters/AW_AdMob.h"
#include "mediation/adapters/AW_IronSource.h"
#include "mediation/analytics/AW_GameAnalytics.h"
#include "mediation/analytics/AdRevenue.h"
#include "mediation/analytics/AsciiLower.h"
#include "mediation/core/AdwickInternal.h"
#include "mediation/crosspromo/CrossPromoNetwork.h"
#include "mediation/settings/AWSettings.h"

#include <cmath>

namespace mediation {

using namespace adwick;
using shared::Networks;

namespace {

// Banner and MREC shows take no placement name, so their analytics events carry this fixed text
// instead.
const char* kGeneric = "generic";

} // namespace

// Banners ------------------------------------------------------------------

void Adwick::RequestBanner(int i) {
    // The index i is a position in the network priority list. A failed load continues from the
    // next position, so a failure at 0 calls RequestBanner(1); once the walk runs off the list,
    // steps.end asks RetryRequest to begin again from 0.
    if (!AWSettings::IsAdvertisementsEnabled()) {
        info("Cannot request Banner ad. Advertisements enabled: False");
        return;
    }
    WalkSteps steps;
    steps.end = [this] { RetryRequest(AdFormat::Banner, bannerRetryAttempt, [this] { RequestBanner(0); }); };
    steps.enter = [this](int at) { bannerPriorityIndex = at; };
    steps.serve = [this](int at, Networks) {
        // The handlers go in before the request, so a result that arrives during the call is still
        // heard. This show handler sends no analytics event; the one ShowBanner puts in its place
        // does.
        replace(_IronSource->OnBannerShowEvent, this, [] {
            info("IronSource Banner Ad Displayed !");
            OnBannerAdShowEvent.invoke();
        });
        // A loaded banner goes straight on to ShowBanner, which makes its own checks of the switch
        // and the placement. A request is therefore also a delayed show.
        replace(_IronSource->OnBannerLoadSuccess, this, [this] {
            info("IronSource Banner Ad Loaded !");
            bannerRetryAttempt = 0;
            OnBannerAdLoadSuccessEvent.invoke();
            ShowBanner(0);
        });
        replace(_IronSource->OnBannerLoadFailed, this, [this, at] {
            info("IronSource Banner Ad Failed to load !");
            OnBannerAdLoadFailedEvent.invoke();
            BannerEvent("fail", kGeneric);
            RequestBanner(at + 1);
        });
        _IronSource->RequestBanner();
        return StepEnd::Done;
    };
    Walk(RulesOf(AdFormat::Banner, WalkOf::Request), i, steps);
}

bool Adwick::IsBannerAvailable(int i) {
    return AvailableAt(RulesOf(AdFormat::Banner, WalkOf::Check), i,
                       [this](Networks) { return _IronSource && _IronSource->isBannerAvailable; });
}

// Answers false while there is no IronSource adapter, so after a true result the pointer can be
// used; HideBanner and DestroyBanner depend on that.
bool Adwick::IsBannerShowing() const { return _IronSource && _IronSource->isBannerAdShowing; }

void Adwick::ShowBanner(int i) {
    // The switch is read once, so the message reports the same value the test used. A disabled
    // placement ends here too, with advertisements then reported as enabled.
    const bool enabled = AWSettings::IsAdvertisementsEnabled();
    if (!enabled || !AWSettings::IsPlacementEnabled(shared::PlacementNames::Banner)) {
        info("Cannot show Banner ad. Advertisements enabled: " + boolText(enabled));
        return;
    }
    // A call while a banner is up changes nothing: the handlers stay as they are and no second
    // show is asked for.
    if (IsBannerShowing()) return;
    WalkSteps steps;
    // With no banner to show, a new request is arranged, and a successful load then comes back to
    // ShowBanner by itself.
    steps.end = [this] {
        RetryRequest(AdFormat::Banner, bannerRetryAttempt, [this] { RequestBanner(0); });
        LogNoFill(AdFormat::Banner);
        BannerEvent("fail", kGeneric);
    };
    steps.enter = [this](int at) { bannerPriorityIndex = at; };
    steps.serve = [this](int at, Networks) {
        if (IsBannerAvailable(at)) {
            replace(_IronSource->OnBannerHideEvent, this, [] {
                info("IronSource Banner Ad Hidden !");
                OnBannerAdHideEvent.invoke();
            });
            replace(_IronSource->OnBannerDestroyEvent, this, [] {
                info("IronSource Banner Ad Destroyed !");
                OnBannerAdDestroyEvent.invoke();
            });
            // Takes over from the quiet handler set by RequestBanner, so a banner that appears
            // after ShowBanner is recorded in analytics as a show.
            replace(_IronSource->OnBannerShowEvent, this, [this] {
                info("IronSource Banner Ad Displayed !");
                BannerEvent("show", kGeneric);
                OnBannerAdShowEvent.invoke();
            });
            _IronSource->ShowBanner();
            return StepEnd::Done;
        }
        // A load under way shows itself when it arrives.
        if (_IronSource && _IronSource->isBannerRequestInQueue) return StepEnd::Done;
        return StepEnd::NoFill;
    };
    Walk(RulesOf(AdFormat::Banner, WalkOf::Show), i, steps);
}

void Adwick::HideBanner() {
    // With nothing on screen this returns before touching the handlers. Otherwise the public hide
    // event follows the adapter's own event, not this call.
    if (!IsBannerShowing()) return;
    replace(_IronSource->OnBannerHideEvent, this, [] {
        info("IronSource Banner Ad Hidden !");
        OnBannerAdHideEvent.invoke();
    });
    _IronSource->HideBanner();
}

void Adwick::DestroyBanner() {
    if (!IsBannerShowing()) return;
    replace(_IronSource->OnBannerDestroyEvent, this, [] {
        info("IronSource Banner Ad Destroyed !");
        OnBannerAdDestroyEvent.invoke();
    });
    _IronSource->DestroyBanner();
}

// Medium rectangles --------------------------------------------------------

void Adwick::RequestMRECBanner(int i) {
    // No load is started here; loading is left to ShowMRECBanner. What matters is running past the
    // list: with a single entry, a failed load at 0 calls this with 1, the walk ends and a retry
    // is arranged.
    if (!AWSettings::IsAdvertisementsEnabled()) {
        info("Cannot request MREC Banner ad. Advertisements enabled: False");
        return;
    }
    WalkSteps steps;
    steps.end = [this] { RetryRequest(AdFormat::MREC, mrecRetryAttempt, [this] { RequestMRECBanner(0); }); };
    steps.enter = [this](int at) { mrecPriorityIndex = at; };
    steps.serve = [](int, Networks network) {
        info(net(network) + " MREC Banner request is not needed on start.");
        return StepEnd::Done;
    };
    Walk(RulesOf(AdFormat::MREC, WalkOf::Request), i, steps);
}

bool Adwick::IsMRECBannerAvailable(int i) {
    // The predicate ignores the network it is given: AdMob is the adapter asked, whichever entry
    // the walk stands on.
    return AvailableAt(RulesOf(AdFormat::MREC, WalkOf::Check), i,
                       [this](Networks) { return _AdMob && _AdMob->IsMRECBannerAvailable(); });
}

bool Adwick::IsMRECBannerShowing() const { return _AdMob && _AdMob->IsMRECBannerAdShowing(); }

void Adwick::ShowMRECBanner(int i) {
    if (!AWSettings::IsAdvertisementsEnabled()) {
        info("Cannot show MREC Banner ad. Advertisements enabled: False");
        return;
    }
    if (!AWSettings::IsPlacementEnabled(shared::PlacementNames::MediumRectangle)) {
        info("Cannot show MREC Banner ad: the placement MediumRectangle is switched off.");
        return;
    }
    // Neither a loaded nor a visible rectangle is tested for. The adapter is simply told to show,
    // and the load handlers below deal with the outcome.
    WalkSteps steps;
    steps.end = [this] {
        // The pending test keeps one no-fill timer at a time: three failed shows in a row leave
        // one retry waiting, while the log line and the fail event still go out for each of them.
        if (!retries.isPending(AdFormat::MREC, Networks::AUTO))
            ScheduleRetry(AdFormat::MREC, Networks::AUTO, kMrecNoFillDelay, false, [this] { RequestMRECBanner(0); });
        LogNoFill(AdFormat::MREC);
        MRECEvent("fail", kGeneric);
    };
    steps.enter = [this](int at) { mrecPriorityIndex = at; };
    steps.serve = [this](int at, Networks) {
        replace(_AdMob->OnMRECBannerLoadSuccessEvent, this, [this] {
            info("AdMob MREC Banner Ad Loaded !");
            mrecRetryAttempt = 0;
            OnMRECBannerAdLoadSuccessEvent.invoke();
        });
        // The position is captured by value, so the walk resumes after the entry that failed even
        // if mrecPriorityIndex has changed since.
        replace(_AdMob->OnMRECBannerLoadFailedEvent, this, [this, at] {
            info("AdMob MREC Banner Ad Failed to load !");
            MRECEvent("fail", kGeneric);
            RequestMRECBanner(at + 1);
            OnMRECBannerAdLoadFailedEvent.invoke();
        });
        replace(_AdMob->OnMRECBannerHideEvent, this, [] {
            info("AdMob MREC Banner Ad Hidden !");
            OnMRECBannerAdHideEvent.invoke();
        });
        replace(_AdMob->OnMRECBannerDestroyEvent, this, [] {
            info("AdMob MREC Banner Ad Destroyed !");
            OnMRECBannerAdDestroyEvent.invoke();
        });
        replace(_AdMob->OnMRECBannerClickedEvent, this, [this] {
            info("AdMob MREC Banner Ad Clicked !");
            MRECEvent("click", kGeneric);
            // The rectangle stays up for kMrecHideAfterClick after a click. The delayed call goes
            // through HideMRECBanner, which looks at the state again, so one already hidden by
            // then is not hidden twice.
            invoke([this] { HideMRECBanner(); }, kMrecHideAfterClick);
            OnMRECBannerAdClickedEvent.invoke();
        });
        replace(_AdMob->OnMRECBannerShowEvent, this, [this] {
            info("AdMob MREC Banner Ad Displayed !");
            MRECEvent("show", kGeneric);
            OnMRECBannerAdShowEvent.invoke();
        });
        _AdMob->ShowMRECBanner();
        return StepEnd::Done;
    };
    Walk(RulesOf(AdFormat::MREC, WalkOf::Show), i, steps);
}

// Covers both a rectangle on screen and one still loading. The two tests are independent, so a
// visible rectangle with another load queued is hidden now and again on arrival.
void Adwick::HideMRECBanner() {
    if (!_AdMob) return;
    if (_AdMob->IsMRECBannerAdShowing()) {
        replace(_AdMob->OnMRECBannerHideEvent, this, [] {
            info("AdMob MREC Banner Ad Hidden !");
            OnMRECBannerAdHideEvent.invoke();
        });
        _AdMob->HideMRECBanner();
    }
    if (_AdMob->IsMrecRequestInQueue()) {
        // The load is left to finish, but its success handler is swapped for one that hides. A
        // ShowMRECBanner call before the load arrives puts the usual handler back, so the later of
        // the two calls decides.
        replace(_AdMob->OnMRECBannerLoadSuccessEvent, this, [this] {
            info("Hide MREC Banner after loading becase HideMREC was called !");
            // The adapter's hide event raises OnMRECBannerAdHideEvent once.
            replace(_AdMob->OnMRECBannerHideEvent, this, [] {
                info("AdMob MREC Banner Ad Hidden !");
                OnMRECBannerAdHideEvent.invoke();
            });
            _AdMob->HideMRECBanner();
        });
    }
}

void Adwick::DestroyMRECBanner() {
    // Unlike HideMRECBanner, this leaves a rectangle that is still loading alone.
    if (!_AdMob || !_AdMob->IsMRECBannerAdShowing()) return;
    replace(_AdMob->OnMRECBannerDestroyEvent, this, [] {
        info("AdMob MREC Banner Ad Destroyed !");
        OnMRECBannerAdDestroyEvent.invoke();
    });
    _AdMob->DestroyMRECBanner();
}

// Spotlight ----------------------------------------------------------------

bool Adwick::IsSpotlightAdAvailable() {
    // This query has a side effect: a miss starts a request. Asking repeatedly therefore also
    // loads, with false at first and true on a later call once the ad has arrived.
    if (!_VeltoAds) return false;
    if (_VeltoAds->IsSpotlightAdAvailable()) return true;
    _VeltoAds->RequestSpotlightAd();
    return false;
}

void Adwick::ShowSpotlightAd() {
    if (!AWSettings::IsAdvertisementsEnabled()) {
        info("Cannot show Spotlight ad. Advertisements enabled: False");
        return;
    }
    if (!_VeltoAds) return;
    // fullScreen covers app-open, interstitial and rewarded ads. The spotlight does not set it;
    // those formats look at IsSpotlightAdActive instead, so both tests are needed to keep the two
    // kinds apart.
    if (fullScreen != FullScreen::None) {
        // One full-screen thing at a time: this spotlight is skipped, the next show tries again.
        info("Cannot show Spotlight ad: another full-screen ad is on screen.");
        return;
    }
    // With nothing loaded the call ends as a request, and showing is left to a later call.
    if (_VeltoAds->IsSpotlightAdAvailable())
        _VeltoAds->ShowSpotlightAd();
    else
        _VeltoAds->RequestSpotlightAd();
}

void Adwick::HideSpotlightAd() {
    if (_VeltoAds) _VeltoAds->HideSpotlightAd();
}

// These three pass a spotlight change on to the public events and touch neither the counts nor
// fullScreen.
void Adwick::SpotlightAdLoaded() { OnSpotlightAdLoadSuccessEvent.invoke(); }
void Adwick::SpotlightAdShown() { OnSpotlightAdShownEvent.invoke(); }
void Adwick::SpotlightAdHidden() { OnSpotlightAdHideEvent.invoke(); }

// Analytics relays ---------------------------------------------------------

void Adwick::PlayButtonEvent() { GenericDesignEvent("play_btn"); }
void Adwick::ShopOpenEvent() { GenericDesignEvent("shop_open"); }
void Adwick::ShopExitEvent() { GenericDesignEvent("shop_exit"); }
void Adwick::GamePauseEvent() { GenericDesignEvent("game_paused"); }
void Adwick::GameResumeEvent() { GenericDesignEvent("game_resumed"); }

// Names are lowered before they are sent, so Play_Btn and play_btn are the same event. Without an
// analytics adapter the event is dropped, not queued.
void Adwick::GenericDesignEvent(const std::string& EventName) {
    if (_GameAnalytics) _GameAnalytics->GenericDesignEvent(ToLowerAscii(EventName));
}
void Adwick::GenericProgressionStart(const std::string& eventName) {
    if (_GameAnalytics) _GameAnalytics->GenericProgressionStart(ToLowerAscii(eventName));
}
void Adwick::GenericProgressionComplete(const std::string& eventName) {
    if (_GameAnalytics) _GameAnalytics->GenericProgressionComplete(ToLowerAscii(eventName));
}
void Adwick::GenericProgressionFail(const std::string& eventName) {
    if (_GameAnalytics) _GameAnalytics->GenericProgressionFail(ToLowerAscii(eventName));
}
void Adwick::ProgressionStart(const std::string& EventName, int Index) {
    if (_GameAnalytics) _GameAnalytics->ProgressionStart(ToLowerAscii(EventName), Index);
}
void Adwick::ProgressionComplete(const std::string& EventName, int Index) {
    if (_GameAnalytics) _GameAnalytics->ProgressionComplete(ToLowerAscii(EventName), Index);
}
void Adwick::ProgressionFail(const std::string& EventName, int Index) {
    if (_GameAnalytics) _GameAnalytics->ProgressionFail(ToLowerAscii(EventName), Index);
}
// Currency, type and item texts go through exactly as given, unlike the event names above, so
// their spelling and case are up to the caller.
void Adwick::ResourceAddedEvent(const std::string& Currency, float Amount, const std::string& ResourceType,
                                const std::string& ItemId) {
    if (_GameAnalytics) _GameAnalytics->ResourceAddedEvent(Currency, Amount, ResourceType, ItemId);
}
void Adwick::ResourceSpentEvent(const std::string& Currency, float Amount, const std::string& ResourceType,
                                const std::string& ItemId) {
    if (_GameAnalytics) _GameAnalytics->ResourceSpentEvent(Currency, Amount, ResourceType, ItemId);
}
void Adwick::VeltoAdDisplayed(const std::string& appName) {
    if (_GameAnalytics) _GameAnalytics->VeltoAdDisplayed(appName);
}
void Adwick::VeltoAdClicked(const std::string& appName) {
    if (_GameAnalytics) _GameAnalytics->VeltoAdClicked(appName);
}
// The event type is passed on unchanged and the placement is lowered; the four relays that follow
// do the same.
void Adwick::AppOpenEvent(const std::string& eventType, const std::string& adPlacement) {
    if (_GameAnalytics) _GameAnalytics->AppOpenEvent(eventType, ToLowerAscii(adPlacement));
}
void Adwick::BannerEvent(const std::string& eventType, const std::string& adPlacement) {
    if (_GameAnalytics) _GameAnalytics->BannerEvent(eventType, ToLowerAscii(adPlacement));
}
void Adwick::MRECEvent(const std::string& eventType, const std::string& adPlacement) {
    if (_GameAnalytics) _GameAnalytics->MRECEvent(eventType, ToLowerAscii(adPlacement));
}
void Adwick::InterstitialEvent(const std::string& eventType, const std::string& adPlacement) {
    if (_GameAnalytics) _GameAnalytics->InterstitialEvent(eventType, ToLowerAscii(adPlacement));
}
void Adwick::RewardedVideoEvent(const std::string& eventType, const std::string& adPlacement) {
    if (_GameAnalytics) _GameAnalytics->RewardedVideoEvent(eventType, ToLowerAscii(adPlacement));
}
void Adwick::IronsourceImpressionDataEvent(const sdk::ironsource::ImpressionData& data) {
    // Revenue comes as a decimal amount and is stored in millionths: 0.01234567 times 1e6 is
    // 12345.67, which llround makes 12346 where a plain cast would give 12345.
    PaidEvent paid;
    paid.network = "ironsource";
    paid.format = PaidFormatName(data.adUnit);
    paid.adUnit = data.adUnit;
    // IronSource reports revenue in US dollars.
    paid.valueMicros = std::llround(data.revenue * 1e6);
    paid.currency = "USD";
    paid.country = data.country;
    RecordPaid(std::move(paid));
}

void Adwick::GoogleMobileAdsImpressionDataEvent(const sdk::admob::AdValue& value, const std::string&,
                                                const std::string& adType, const std::string& adunit) {
    // AdMob already gives the value in millionths and names its own currency, so neither is
    // converted. No country is set, so that field keeps its default.
    PaidEvent paid;
    paid.network = "admob";
    paid.format = PaidFormatName(adType);
    paid.adUnit = adunit;
    paid.valueMicros = value.valueMicros;
    paid.currency = value.currencyCode;
    RecordPaid(std::move(paid));
}

void Adwick::RecordPaid(PaidEvent paid) {
    const std::string& f = paid.format;
    // Full-screen formats have a show record that knows the placement; other formats get nullptr.
    const FullScreenShow* show = f == "interstitial" ? &interstitialShow
                                 : f == "rewarded"   ? &rewardedShow
                                 : f == "app_open"   ? &appOpenShow
                                                     : nullptr;
    // Closing a show empties its record, so a report for an interstitial shown at LevelEnd gets
    // levelend while the ad is up, but interstitial if it arrives after the close. Formats without
    // a record use the format name too.
    paid.placement = show && !show->placement.empty() ? ToLowerAscii(show->placement) : f;
    AdCounts& counts = adwickCounts();
    // Counting comes before the analytics test, so the totals also cover events that are logged
    // but not sent.
    ++counts.paidEvents;
    counts.paidMicros += paid.valueMicros;
    if (_GameAnalytics) _GameAnalytics->ImpressionEvent(paid);
    else info("Paid event before analytics started; counted, not sent: " + PaidText(paid));
}

} // namespace mediation
