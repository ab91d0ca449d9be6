/*
 * Shows one ad of a named kind over the running game. startAdPreview checks the name against
 * adPreviewKinds and puts the component on an object that outlives scene loads. start then picks
 * the network: banner-bottom goes through IronSource, the other kinds through AdMob and loadAdMob.
 * AdMob's callbacks come later and reach the component through a weak reference, so they do
 * nothing once it is gone. update acts for rewarded-skip alone, on the time the load callback
 * stored.
 */
#include "dev/AdPreview.h"

#include <algorithm>

#include "engine/core/Objects.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/admob/BannerView.h"
#include "sdk/admob/FullScreenAd.h"
#include "sdk/admob/MobileAds.h"
#include "sdk/ironsource/IronSource.h"
#include "sdk/sim/SimSystem.h"
#include "sdk/sim/Viewer.h"
#include "sdk/sim/overlay/FullScreenOverlay.h"

namespace spintops {

using namespace sdk::admob;

namespace {

// The ad network's published sample units.
constexpr const char* kBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kAppOpen = "ca-app-pub-3940256099942544/9257395921";
constexpr const char* kInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kRewarded = "ca-app-pub-3940256099942544/5224354917";

// Name and anchor share one row, so a rectangle added here is both offered by adPreviewKinds and
// found by loadAdMob.
const std::pair<const char*, AdPosition> kRectangles[] = {
    {"mrec-top", AdPosition::Top},           {"mrec-bottom", AdPosition::Bottom},
    {"mrec-top-left", AdPosition::TopLeft},  {"mrec-top-right", AdPosition::TopRight},
    {"mrec-bottom-left", AdPosition::BottomLeft}, {"mrec-bottom-right", AdPosition::BottomRight},
    {"mrec-center", AdPosition::Center},
};

} // namespace

// The fixed names must match the strings compared in start, loadAdMob and update. A name without a
// branch there would pass the check in startAdPreview and show nothing.
std::vector<std::string> adPreviewKinds() {
    std::vector<std::string> kinds{"interstitial", "rewarded", "rewarded-skip", "app-open", "banner-top",
                                   "banner-bottom"};
    for (const auto& [name, position] : kRectangles) kinds.push_back(name);
    return kinds;
}

bool startAdPreview(const std::string& kind) {
    const auto kinds = adPreviewKinds();
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
        engine::Log::error("Unknown ad preview '" + kind + "'");
        return false;
    }
    engine::SceneObject* o = engine::createObject("Ad preview");
    engine::dontDestroyOnLoad(o);
    o->addComponent<AdPreview>(kind);
    return true;
}

void AdPreview::start() {
    sdk::sim::SimSystem::get().setViewerActive(false);
    engine::Log::info("Ad preview: " + m_kind);
    if (m_kind == "banner-bottom") {
        // IronSource's banner, at the bottom, shown once it has loaded.
        sdk::ironsource::Callbacks::get().bannerLoaded.add([](sdk::ironsource::AdInfo) {
            sdk::ironsource::IronSource::displayBanner();
        }, this);
        sdk::ironsource::Callbacks::get().sdkInitialized.add([] {
            // A reference, so the two writes below change the object standard() refers to, not a
            // local copy.
            sdk::ironsource::BannerSize& size = sdk::ironsource::BannerSize::standard();
            size.adaptive = true;
            size.customWidth = 400;
            sdk::ironsource::IronSource::loadBanner(size, sdk::ironsource::BannerPosition::Bottom);
        }, this);
        // The settings' test key, as the facade uses in test mode.
        sdk::ironsource::IronSource::init(mediation::AWSettings::GetTestMediationKey());
        return;
    }
    MobileAds::setEventsOnMainThread(true);
    engine::WeakRef<AdPreview> self(this);
    MobileAds::initialize([self](const InitStatus&) {
        if (AdPreview* p = self.get()) p->loadAdMob();
    });
}

void AdPreview::loadAdMob() {
    engine::WeakRef<AdPreview> self(this);
    // Each load instantiates this with its own ad type, and if constexpr picks the matching show
    // call at compile time. A null ad leaves m_shownAt at -1.
    auto shown = [self](auto ad, auto) {
        AdPreview* p = self.get();
        if (!p || !ad) return;
        // Shares ownership, so the ad lives on after the callback returns.
        p->m_ad = ad;
        p->m_shownAt = engine::Time::unscaledTime();
        if constexpr (std::is_same_v<decltype(ad), std::shared_ptr<RewardedAd>>) ad->show([](Reward) {});
        else ad->show();
    };
    if (m_kind == "interstitial") InterstitialAd::load(kInterstitial, {}, shown);
    else if (m_kind == "app-open") AppOpenAd::load(kAppOpen, {}, shown);
    else if (m_kind == "rewarded" || m_kind == "rewarded-skip") RewardedAd::load(kRewarded, {}, shown);
    else if (m_kind == "banner-top") {
        m_view = BannerView::create(kBanner, AdSize::anchoredAdaptive(320), AdPosition::Top);
        m_view->load({});
    } else {
        for (const auto& [name, position] : kRectangles) {
            if (m_kind == name) m_view = BannerView::create(kBanner, AdSize::mediumRectangle(), position);
        }
        if (m_view) m_view->load({});
    }
}

// m_shownAt is -1 until an ad is shown, hence the >= 0 test. Shown at 12.0, the ad is skipped from
// 13.0 on.
void AdPreview::update() {
    // The skip question, a second into the video.
    if (m_kind == "rewarded-skip" && !m_skipped && m_shownAt >= 0 && engine::Time::unscaledTime() - m_shownAt >= 1) {
        // With no overlay yet m_skipped stays false, so the next frame tries again.
        if (sdk::sim::FullScreenOverlay* o = sdk::sim::Viewer::current()) {
            o->Skip();
            m_skipped = true;
        }
    }
}

} // namespace spintops
