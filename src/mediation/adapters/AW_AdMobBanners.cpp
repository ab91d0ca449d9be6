// AW_AdMob: banner and medium-rectangle views.

#include "mediation/adapters/AW_AdMob.h"
#include "mediation/adapters/AdMobInternal.h"
#include "mediation/adapters/MainThreadRelay.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/admob/BannerView.h"
#include "shared/SharedUtils.h"

namespace mediation {

using shared::SharedUtils;
using namespace sdk::admob;
using namespace admob_adapter;

// Medium rectangle ---------------------------------------------------------

void AW_AdMob::RequestMRECBanner() {
    // Either condition refuses the request and both share one message, so when the message says
    // that ads are enabled, the refusal came from a load still in the queue.
    if (!AWSettings::IsAdvertisementsEnabled() || isMRECRequestInQueue) {
        info("AdMob: Cannot show MREC ad in the current advertisements state. Advertisements enabled: " + enabledText());
        return;
    }
    if (!SharedUtils::IsStringValid(adUnits->MrecId)) {
        warning("Cannot show AdMob MREC ad: AdUnit is empty");
        return;
    }
    // Raised before the load and lowered by the loaded or loadFailed listener, or by
    // DestroyMRECBanner. Until then further requests are turned away.
    isMRECRequestInQueue = true;
    // A new request replaces the old view. Its listeners are removed before the destroy, so a late
    // result from the old view cannot lower the flag just raised for the new one.
    if (mrecBannerAd) {
        Unsubscribe(*mrecBannerAd);
        mrecBannerAd->destroy();
        mrecBannerAd.reset();
    }
    info("AdMob: Requesting MREC Banner Ad");
    mrecBannerAd = BannerView::create(adUnits->MrecId, AdSize::mediumRectangle(), mrecPosition);
    // The listeners are attached before load() so that no result can arrive unheard and leave the
    // request flag raised.
    SetupMRECDelegates();
    mrecBannerAd->load(CreateAdRequest());
}

// Tells whether a view exists, not whether an ad has loaded: it is already true while the first
// load is pending.
bool AW_AdMob::IsMRECBannerAvailable() const { return mrecBannerAd != nullptr; }

void AW_AdMob::SetupMRECDelegates() {
    // The listeners live in the view itself, so they hold it weakly; a strong capture would make
    // the view keep itself alive. Each one that needs the view locks it again when it runs.
    std::weak_ptr<BannerView> weak = mrecBannerAd;
    BannerView& v = *mrecBannerAd;
    v.loaded.add(onMainThread<>(this, [this, weak] {
        auto view = weak.lock();
        info(std::string(prefix) + "MREC Banner view loaded an ad with response : " + (view ? view->responseInfo() : ""));
        isMRECRequestInQueue = false;
        // A finished load counts as showing without a call to ShowMRECBanner, so this path reports
        // the show as well as the load. The show event goes out first here; the standard banner
        // reports its load first.
        isMRECAdShowing = true;
        OnMRECBannerShowEvent.invoke();
        OnMRECBannerLoadSuccessEvent.invoke();
    }));
    v.loadFailed.add(onMainThread<AdError>(this, [this](AdError e) {
        warning("AdMob: MREC Banner ad failed to load with error: " + e.message);
        isMRECRequestInQueue = false;
        isMRECAdShowing = false;
        OnMRECBannerLoadFailedEvent.invoke();
    }));
    v.paid.add(onMainThread<AdValue>(this, [this, weak](AdValue value) {
        // The response info and ad unit come from the view, so a paid event arriving after the
        // view is gone is dropped.
        if (auto view = weak.lock())
            PaidWithLead("AdMob: MREC Banner ad received a paid event.", value, view->responseInfo(), "mrec",
                         view->adUnitId());
    }));
    v.impression.add(onMainThread<>(this, [] { info("AdMob: MREC Banner view recorded an impression."); }));
    v.clicked.add(onMainThread<>(this, [this] {
        info("AdMob: MREC Banner view was clicked.");
        OnMRECBannerClickedEvent.invoke();
    }));
    v.opened.add(onMainThread<>(this, [] { info("AdMob: MREC Banner view full screen content opened."); }));
    v.closed.add(onMainThread<>(this, [] { info("AdMob: MREC Banner view full screen content closed."); }));
}

// Without a view this only starts a request, and the loaded listener reports the show later. With
// a view, the show is reported here at once.
void AW_AdMob::ShowMRECBanner() {
    if (!mrecBannerAd) {
        RequestMRECBanner();
        return;
    }
    info("Showing AdMob MREC Banner Ad.");
    OnMRECBannerShowEvent.invoke();
    mrecBannerAd->show();
    isMRECAdShowing = true;
}

void AW_AdMob::HideMRECBanner() {
    if (!mrecBannerAd) return;
    isMRECAdShowing = false;
    info("Hiding AdMob MREC Banner Ad.");
    OnMRECBannerHideEvent.invoke();
    mrecBannerAd->hide();
}

void AW_AdMob::DestroyMRECBanner() {
    if (!mrecBannerAd) return;
    info("Destroying AdMob MREC Banner Ad.");
    // Our listeners go first: a load cancelled by the destroy reports to no one.
    Unsubscribe(*mrecBannerAd);
    mrecBannerAd->destroy();
    OnMRECBannerDestroyEvent.invoke();
    // With the listeners gone, no load result can lower this flag any more. Left raised by a
    // pending load, it would make RequestMRECBanner refuse every later call.
    isMRECRequestInQueue = false;
    isMRECAdShowing = false;
    mrecBannerAd.reset();
}

// Banner -------------------------------------------------------------------

void AW_AdMob::RequestBanner() {
    if (!AWSettings::IsAdvertisementsEnabled() || isBannerRequestInQueue) {
        info("AdMob: Cannot show banner ad in the current advertisements state. Advertisements enabled: " +
             enabledText());
        return;
    }
    if (!SharedUtils::IsStringValid(adUnits->BannerId)) {
        warning("Cannot show AdMob banner ad: AdUnit is empty");
        return;
    }
    // From here the request is committed: the flag blocks a second one while the old view is torn
    // down and the new one loads.
    isBannerRequestInQueue = true;
    if (bannerAd) {
        Unsubscribe(*bannerAd);
        bannerAd->destroy();
        bannerAd.reset();
    }
    info("AdMob: Requesting Banner Ad");
    bannerAd = BannerView::create(adUnits->BannerId, AdSize::anchoredAdaptive(320), GetBannerPosition());
    SetupBannerDelegates(bannerAd);
    bannerAd->load(CreateAdRequest());
}

bool AW_AdMob::IsBannerAvailable() const { return bannerAd != nullptr; }

void AW_AdMob::SetupBannerDelegates(const std::shared_ptr<BannerView>& view) {
    std::weak_ptr<BannerView> weak = view;
    // A successful load marks the banner as showing and raises both events, load first, then show.
    // If the view is gone by then, only the response text in the log stays empty.
    view->loaded.add(onMainThread<>(this, [this, weak] {
        auto v = weak.lock();
        info(std::string(prefix) + "Banner view loaded an ad with response : " + (v ? v->responseInfo() : ""));
        isBannerRequestInQueue = false;
        isBannerAdShowing = true;
        OnBannerLoadSuccessEvent.invoke();
        OnBannerShowEvent.invoke();
    }));
    view->loadFailed.add(onMainThread<AdError>(this, [this](AdError e) {
        warning("AdMob: Banner ad failed to load with error: " + e.message);
        // The flag is lowered before the event, so a handler may call RequestBanner straight away
        // without being refused.
        isBannerRequestInQueue = false;
        isBannerAdShowing = false;
        OnBannerLoadFailedEvent.invoke();
    }));
    view->paid.add(onMainThread<AdValue>(this, [this, weak](AdValue value) {
        if (auto v = weak.lock())
            PaidWithLead("AdMob: Banner ad received a paid event.", value, v->responseInfo(), "banner", v->adUnitId());
    }));
    view->impression.add(onMainThread<>(this, [] { info("AdMob: Banner view recorded an impression."); }));
    view->clicked.add(onMainThread<>(this, [] { info("AdMob: Banner view was clicked."); }));
    view->opened.add(onMainThread<>(this, [] { info("AdMob: Banner view full screen content opened."); }));
    view->closed.add(onMainThread<>(this, [] { info("AdMob: Banner view full screen content closed."); }));
}

void AW_AdMob::ShowBanner() {
    if (!bannerAd) {
        RequestBanner();
        return;
    }
    info("Showing AdMob Banner Ad.");
    OnBannerShowEvent.invoke();
    bannerAd->show();
    isBannerAdShowing = true;
}

void AW_AdMob::HideBanner() {
    // Cleared before the null check, so hiding with no view still leaves the state at not showing,
    // though no hide event is raised.
    isBannerAdShowing = false;
    if (!bannerAd) return;
    info("Hiding AdMob Banner Ad.");
    OnBannerHideEvent.invoke();
    bannerAd->hide();
}

void AW_AdMob::DestroyBanner() {
    isBannerAdShowing = false;
    if (!bannerAd) return;
    info("Destroying AdMob Banner Ad.");
    Unsubscribe(*bannerAd);
    bannerAd->destroy();
    // The pointer is dropped before the event, so IsBannerAvailable already answers false inside a
    // destroy handler.
    bannerAd.reset();
    OnBannerDestroyEvent.invoke();
    isBannerRequestInQueue = false;
}

} // namespace mediation
