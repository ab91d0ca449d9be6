#include <gtest/gtest.h>

#include <thread>

#include "sdk/SdkFixture.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/UiPaths.h"
#include "sdk/admob/AdMobSim.h"
#include "sdk/admob/BannerView.h"
#include "sdk/admob/FullScreenAd.h"
#include "sdk/admob/MobileAds.h"
#include "sdk/sim/Viewer.h"
#include "sdk/sim/overlay/FullScreenOverlay.h"

namespace sdk::admob {
namespace {

using sim::RecordedEntry;

constexpr const char* kUnit = "ca-app-pub-4217004217004217/4217000005";
constexpr const char* kSample = "ca-app-pub-3940256099942544/1033173712";

class AdMobStandInTest : public sdktest::SdkFixture {
protected:
    void initialise() {
        // Set before initialize(), so that the init callback already arrives on the main thread;
        // by default it comes on a worker.
        MobileAds::setEventsOnMainThread(true);
        bool done = false;
        MobileAds::initialize([&](const InitStatus&) { done = true; });
        run(0.6);
        ASSERT_TRUE(done);
    }
    // Waits one second longer than the profile's timeout, so even a load that times out has
    // completed on return. That matters because the callback writes to locals of this function.
    // Returns null when no ad came, and errorOut is overwritten either way, so an old error does
    // not linger.
    template <class Ad>
    std::shared_ptr<Ad> load(const std::string& unit, std::optional<AdError>* errorOut = nullptr) {
        std::shared_ptr<Ad> ad;
        int completions = 0;
        Ad::load(unit, AdRequest{}, [&](std::shared_ptr<Ad> a, std::optional<AdError> e) {
            ++completions;
            ad = a;
            if (errorOut) *errorOut = e;
        });
        run(profile().admob.timeoutSeconds + 1);
        EXPECT_EQ(completions, 1);
        return ad;
    }
    std::vector<std::string> callbacks() { return recorder().names("admob", RecordedEntry::Kind::Callback); }
};

TEST_F(AdMobStandInTest, LoadsFailWithTheirCodesBeforeInitAndForBadUnits) {
    std::optional<AdError> error;
    EXPECT_FALSE(load<InterstitialAd>(kUnit, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, codes::kNotInitialised);
    initialise();
    // In turn: empty, without a slash, with a letter after the slash, and without the prefix.
    for (const char* bad : {"", "ca-app-pub-123", "ca-app-pub-12/x4", "banner"}) {
        EXPECT_FALSE(load<InterstitialAd>(bad, &error)) << bad;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, codes::kInvalidRequest) << bad;
    }
    EXPECT_EQ(AdError({3, "No fill."}).toString(), "Code: 3, Message: No fill.");
}

TEST_F(AdMobStandInTest, ProfilesDecideFillNoFillNetworkErrorsAndNullNull) {
    initialise();
    auto& f = profile().admob.rewarded;
    // Each load takes the next outcome, so the five loads below have to stay in this order.
    f.script = {{sim::LoadOutcome::NoFill}, {sim::LoadOutcome::NetworkError}, {sim::LoadOutcome::Timeout},
                {sim::LoadOutcome::NullNull}, {sim::LoadOutcome::Fill}};
    std::optional<AdError> error;
    EXPECT_FALSE(load<RewardedAd>(kUnit, &error));
    EXPECT_EQ(error->code, codes::kNoFill);
    EXPECT_FALSE(load<RewardedAd>(kUnit, &error));
    EXPECT_EQ(error->code, codes::kNetwork);
    const double before = sim().now();
    EXPECT_FALSE(load<RewardedAd>(kUnit, &error));
    EXPECT_EQ(error->code, codes::kNetwork);
    // A timeout carries the same code as a network error, so only the elapsed time tells them
    // apart. The small tolerance absorbs the rounding of many 1/60 s steps.
    EXPECT_GE(recorder().last("admob", "rewarded.loadCompleted").time - before, 30 - 1e-6);
    EXPECT_FALSE(load<RewardedAd>(kUnit, &error));
    // The previous load left an error in this variable, so finding it empty shows that this load
    // reported none.
    EXPECT_FALSE(error); // neither an ad nor an error
    EXPECT_TRUE(load<RewardedAd>(kUnit, &error));
}

TEST_F(AdMobStandInTest, AShownInterstitialOpensRecordsAnImpressionPaysAndClosesOnce) {
    initialise();
    auto ad = load<InterstitialAd>(kSample);
    ASSERT_TRUE(ad && ad->canShow());
    std::vector<std::string> events;
    ad->opened.add([&] { events.push_back("opened"); });
    ad->impression.add([&] { events.push_back("impression"); });
    // The value is in millionths of the currency unit, so 1500 is 0.0015 USD.
    ad->paid.add([&](AdValue v) { events.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); });
    ad->closed.add([&] { events.push_back("closed"); });
    ad->show();
    // The ad is used up as soon as show() is called, before a single frame has run.
    EXPECT_FALSE(ad->canShow());
    run(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1500 USD"}));
    // The viewer waits for the close button, which comes after the countdown.
    run(4.8);
    EXPECT_EQ(events.size(), 3u);
    // That makes 0.1 + 4.8 + 0.4 = 5.3 s since show(), so the close has to fall between 4.9 s and
    // 5.3 s.
    run(0.4);
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(std::count(events.begin(), events.end(), "closed"), 1);
    // The last app state recorded is Foreground, so closing the ad leaves the app in front again.
    EXPECT_EQ(recorder().last("admob", "appStateChanged").args, "Foreground");
}

TEST_F(AdMobStandInTest, FailedShowsCarryTheirCodes) {
    initialise();
    auto first = load<InterstitialAd>(kUnit);
    // Both are loaded before either is shown, because load() itself moves the clock on by more
    // than the time an ad stays open.
    auto second = load<InterstitialAd>(kUnit);
    std::vector<int> codesSeen;
    for (auto* ad : {first.get(), second.get()}) ad->failedToOpen.add([&](AdError e) { codesSeen.push_back(e.code); });
    first->show();
    second->show(); // another one is on screen
    run(0.1);
    first->show();  // already shown
    run(0.1);
    EXPECT_EQ(codesSeen, (std::vector<int>{codes::kAnotherAdShowing, codes::kAlreadyShown}));
    // The two refused shows must not have closed the first ad.
    ASSERT_TRUE(sim::Viewer::current());
    // Lets the viewer close the first ad; otherwise the show below would fail because another ad
    // is on screen.
    run(6);
    auto expiring = load<InterstitialAd>(kUnit);
    expiring->failedToOpen.add([&](AdError e) { codesSeen.push_back(e.code); });
    // An hour of virtual time after loading, the ad has expired and reports that it is not ready,
    // though it was never shown.
    run(3600);
    EXPECT_FALSE(expiring->canShow());
    expiring->show();
    run(0.1);
    EXPECT_EQ(codesSeen.back(), codes::kNotReady);
}

TEST_F(AdMobStandInTest, RewardComesBeforeTheCloseUnlessTheProfileSaysAfter) {
    initialise();
    for (auto order : {sim::RewardOrder::BeforeClose, sim::RewardOrder::AfterClose}) {
        profile().admob.rewardOrder = order;
        auto ad = load<RewardedAd>(kUnit);
        std::vector<std::string> events;
        ad->closed.add([&] { events.push_back("closed"); });
        ad->show([&](Reward r) { events.push_back("reward " + std::to_string(int(r.amount)) + " " + r.type); });
        run(4.9);
        // Neither event may come before the countdown has ended. The next two seconds bring both,
        // and only their order depends on the profile.
        EXPECT_TRUE(events.empty());
        run(2);
        if (order == sim::RewardOrder::BeforeClose)
            EXPECT_EQ(events, (std::vector<std::string>{"reward 10 coins", "closed"}));
        else
            EXPECT_EQ(events, (std::vector<std::string>{"closed", "reward 10 coins"}));
    }
}

// The launch's app-open card welcomes a player arriving; only one who comes
// back from the background is welcomed back.
TEST_F(AdMobStandInTest, TheAppOpenCardFitsALaunchAndAReturn) {
    initialise();
    // With the viewer off nobody closes the card, so its title can be read until destroy() takes
    // it away.
    sim().setViewerActive(false);
    const std::string title = "Ad SDK stand-ins/AdMob App Open/Card/Title";
    auto launch = load<AppOpenAd>(kUnit);
    launch->show();
    run(0.2);
    EXPECT_EQ(engine::ui::readText(title), "Welcome to " + std::string(engine::AppInfo::productName()));
    launch->destroy();
    run(0.2);

    // A pause and a resume are what turn the next app-open ad into a return. The launch card has
    // been destroyed by then, so the title read below belongs to the new one.
    engine.setApplicationPaused(true);
    run(0.2);
    engine.setApplicationPaused(false);
    run(0.2);
    auto back = load<AppOpenAd>(kUnit);
    back->show();
    run(0.2);
    EXPECT_EQ(engine::ui::readText(title), "Welcome back");
    back->destroy();
    run(0.2);
}

TEST_F(AdMobStandInTest, DestroyingAnAdOnScreenClosesItsOverlay) {
    initialise();
    // The viewer is off, so the single close counted below can only come from destroy().
    sim().setViewerActive(false);
    auto ad = load<AppOpenAd>(kUnit);
    int closed = 0;
    ad->closed.add([&] { ++closed; });
    ad->show();
    run(0.5);
    ASSERT_TRUE(sim::Viewer::current());
    ad->destroy();
    run(0.1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(sim::Viewer::current());
}

TEST_F(AdMobStandInTest, BannersShowOnLoadAndEveryLoadCompletesOnceAlsoAfterADestroy) {
    initialise();
    auto view = BannerView::create(kUnit, AdSize::anchoredAdaptive(320), AdPosition::Top);
    int loaded = 0, impressions = 0;
    std::vector<int> failures;
    view->loaded.add([&] { ++loaded; });
    view->impression.add([&] { ++impressions; });
    view->loadFailed.add([&](AdError e) { failures.push_back(e.code); });
    view->load({});
    run(2);
    EXPECT_EQ(loaded, 1);
    // No show() was needed: the banner appears as soon as it has loaded.
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(engine::ui::isVisible("Ad SDK stand-ins/AdMob Banner/Ad"));
    view->hide();
    EXPECT_FALSE(view->isVisible());
    view->show();
    run(0.1);
    // Hiding the banner and showing it again does not count as a second impression.
    EXPECT_EQ(impressions, 1);

    auto mrec = BannerView::create(kUnit, AdSize::mediumRectangle(), AdPosition::Center);
    mrec->loadFailed.add([&](AdError e) { failures.push_back(e.code); });
    mrec->load({});
    mrec->load({}); // the first is cancelled by the second
    mrec->destroy(); // and the second by the destroy
    run(3);
    // Both banners report into this list, so it also shows that the first one never failed. The
    // three seconds before it leave time for a late second completion to turn up.
    EXPECT_EQ(failures, (std::vector<int>{codes::kInternal, codes::kInternal}));
}

TEST_F(AdMobStandInTest, ClickingABannerOpensTheAdvertiserAndRaisesClicked) {
    initialise();
    // The list of opened URLs belongs to the process, so it is emptied to make sure the last entry
    // comes from this click.
    engine::AppInfo::clearOpenedURLs();
    auto view = BannerView::create(kUnit, AdSize::anchoredAdaptive(320), AdPosition::Bottom);
    int clicks = 0;
    view->clicked.add([&] { ++clicks; });
    view->load({});
    run(2);
    EXPECT_TRUE(engine::ui::press("Ad SDK stand-ins/AdMob Banner/Ad"));
    run(0.1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine::AppInfo::openedURLs().back(), "https://ads.example.com/admob/banner");
}

TEST_F(AdMobStandInTest, ConsentKeysAndTheChildTagDecideTheServingRecorded) {
    initialise();
    engine::Preferences::setInt("IABTCF_gdprApplies", 1);
    engine::Preferences::setString("IABTCF_TCString", "CQabc");
    // One character per purpose, all ten refused.
    engine::Preferences::setString("IABTCF_PurposeConsents", "0000000000");
    auto refused = load<InterstitialAd>(kUnit);
    EXPECT_FALSE(refused->personalised());
    EXPECT_EQ(recorder().last("admob", "interstitial.load").args, std::string(kUnit) + ", non-personalised");
    engine::Preferences::setString("IABTCF_PurposeConsents", "1111111111");
    // Google's own vendor consent (755) is needed as well.
    engine::Preferences::setString("IABTCF_VendorConsents", std::string(754, '1') + "0");
    EXPECT_FALSE(load<InterstitialAd>(kUnit)->personalised());
    engine::Preferences::setString("IABTCF_VendorConsents", std::string(754, '0') + "1");
    EXPECT_TRUE(load<InterstitialAd>(kUnit)->personalised());
    // The app's own request for non-personalised or limited ads.
    for (const char* key : {"npa", "ltd"}) {
        AdRequest request;
        // The stored consent still allows personalised ads at this point, so the extra alone makes
        // the difference.
        request.Extras[key] = "1";
        std::shared_ptr<InterstitialAd> ad;
        InterstitialAd::load(kUnit, request, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = a; });
        run(2);
        ASSERT_TRUE(ad);
        EXPECT_FALSE(ad->personalised()) << key;
        EXPECT_EQ(recorder().last("admob", "interstitial.load").args,
                  std::string(kUnit) + ", non-personalised, " + key + "=1");
    }
    // The child tag outweighs the full consent that is still stored, and applies to loads started
    // after it is set.
    MobileAds::setRequestConfiguration({ChildDirected::True});
    EXPECT_FALSE(load<InterstitialAd>(kUnit)->personalised());
}

TEST_F(AdMobStandInTest, AdEventsComeOnAWorkerUnlessTheAppAsksForTheMainThread) {
    bool initDone = false;
    std::thread::id initThread;
    MobileAds::initialize([&](const InitStatus&) {
        initDone = true;
        initThread = std::this_thread::get_id();
    });
    run(0.6);
    ASSERT_TRUE(initDone);
    // Without the switch the callback runs on another thread, and the recorder notes the same.
    EXPECT_NE(initThread, std::this_thread::get_id());
    EXPECT_FALSE(recorder().last("admob", "initializationComplete").mainThread);
    // The switch also takes effect after initialisation, for the loads that follow.
    MobileAds::setEventsOnMainThread(true);
    std::thread::id loadThread;
    InterstitialAd::load(kUnit, {}, [&](auto, auto) { loadThread = std::this_thread::get_id(); });
    run(2);
    EXPECT_EQ(loadThread, std::this_thread::get_id());
}

TEST_F(AdMobStandInTest, TheApplicationsPauseIsTheAppState) {
    initialise();
    std::vector<AppState> states;
    MobileAds::appStateChanged().add([&](AppState s) { states.push_back(s); });
    engine.setApplicationPaused(true);
    // No frame runs between the two calls, yet both changes have to arrive, in order, and not
    // merge into one.
    engine.setApplicationPaused(false);
    run(0.1);
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
    EXPECT_EQ(recorder().liveSubscribers("admob").at("appStateChanged"), 1);
}

} // namespace
} // namespace sdk::admob
