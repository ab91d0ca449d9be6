/*
 * Drives the AdMob adapter against a simulated SDK in a simulated engine and checks its events,
 * its log lines, the calls recorded at the SDK and the calls passed on to the host. A request only
 * starts work; results arrive while run() or engine.step() moves time on, so a check straight
 * after a call sees just the immediate effect. Settings and the simulated ad profile must be
 * changed before the initialise or load they are meant to shape. Watched events add their names to
 * one shared list, so a comparison can cover order as well as number.
 */
#include "mediation/adapters/AW_AdMob.h"

#include "mediation/adapters/AdapterFixture.h"
#include "sdk/admob/AdMobSim.h"
#include "engine/time/Time.h"
#include "engine/ui/UiPaths.h"
#include "sdk/sim/Viewer.h"

namespace mediation {
namespace {

using engine::LogSeverity;
using mediationtest::AdapterFixture;
using sdk::sim::LoadOutcome;
using sdk::sim::RecordedEntry;

// Holds the adapter under test as a component on the fixture's holder. The pointer is null until a
// test calls start() or adds the component itself.
class AW_AdMobTest : public AdapterFixture {
protected:
    AW_AdMob* admob = nullptr;

    // The 0.7 seconds let the SDK's asynchronous initialisation finish, so the caller can request
    // ads at once. Tests that check initialisation itself, or need other settings for each case,
    // add the component by hand instead.
    void start() {
        admob = holder->addComponent<AW_AdMob>();
        admob->Initialize();
        run(0.7);
    }
    // Filters to calls alone, because the recorder also keeps entries such as completed loads,
    // which would upset a comparison with an exact list.
    std::vector<std::string> sdkCalls() { return sim().recorder().names("admob", RecordedEntry::Kind::Call); }
    void watchInterstitial() {
        watch(admob->OnInterstitialShowEvent, "Show");
        watch(admob->OnInterstitialCloseEvent, "Close");
        watch(admob->OnInterstitialLoadSuccessEvent, "LoadSuccess");
        watch(admob->OnInterstitialLoadFailedEvent, "LoadFailed");
    }
};

TEST_F(AW_AdMobTest, InitializeConfiguresTheSdkThenReportsOnceAndPlacesTheRectangleAtTheNextUpdate) {
    admob = holder->addComponent<AW_AdMob>();
    // Subscribed before Initialize, so that no report can slip by uncounted.
    watch(admob->OnNetworkInitializeSuccess, "Initialized");
    admob->Initialize();
    // The second call must add nothing: the exact list below holds a single "initialize", and the
    // event count is still 1 at the end.
    admob->Initialize();
    EXPECT_EQ(sdkCalls(), (std::vector<std::string>{"setPauseAppWhileFullScreen", "setEventsOnMainThread",
                                                     "setRequestConfiguration", "initialize"}));
    EXPECT_EQ(sim().recorder().last("admob", "setRequestConfiguration").args, "childDirected=false");
    // Stops at the step in which the event arrives, which leaves the moment before the next update
    // open for inspection.
    ASSERT_TRUE(engine.runUntil([&] { return !events.empty(); }, 2));
    EXPECT_TRUE(loggedInfo("AdMob: Initialization complete."));
    EXPECT_EQ(events, (std::vector<std::string>{"Initialized"}));
    EXPECT_EQ(admob->MrecPosition(), sdk::admob::AdPosition::Bottom); // until the SDK's next update
    engine.step();
    EXPECT_EQ(admob->MrecPosition(), sdk::admob::AdPosition::Center);
    // The move to Center goes through the SDK's main-thread queue, which is why it needed one more
    // step.
    EXPECT_TRUE(sim().recorder().has("admob", "runOnMainThread"));
    // Leaves time for a second report, which a repeated initialisation would have produced.
    run(5);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AW_AdMobTest, RectanglePositionsMapOneToOneAndUnsetOnesFallBackToBottom) {
    // Settings 1 and 7 are the outermost values accepted here and 4 lies between them, while 0 and
    // 8 fall just outside. The warned column tells a fallback to Bottom from a Bottom that was
    // really chosen.
    struct Case {
        int setting;
        sdk::admob::AdPosition position;
        bool warned;
    } cases[] = {{0, sdk::admob::AdPosition::Bottom, true},    {1, sdk::admob::AdPosition::Top, false},
                 {4, sdk::admob::AdPosition::TopRight, false}, {7, sdk::admob::AdPosition::Center, false},
                 {8, sdk::admob::AdPosition::Bottom, true}};
    for (const Case& c : cases) {
        // The cast is what lets 0 and 8 in, as neither stands for a position. The value must be in
        // place before Initialize.
        settings().MRECPosition = MRECPositions(c.setting);
        // Without this, the warning from case 0 would still be found in the cases that expect
        // none.
        log.clear();
        auto* a = holder->addComponent<AW_AdMob>();
        a->Initialize();
        // Slightly longer than in start(), since the position is only applied at an update after
        // initialisation has been reported.
        run(0.8);
        EXPECT_EQ(a->MrecPosition(), c.position) << c.setting;
        EXPECT_EQ(loggedWarning("AdMob: MREC Position not set. Defaulting to Bottom."), c.warned) << c.setting;
        engine::destroyImmediate(a);
    }
}

TEST_F(AW_AdMobTest, TestModeWritesTheSampleUnitsIntoTheSettingsRecord) {
    // Google and Apple each use one sample unit for both the banner and the rectangle. The Amazon
    // row expects other ids, the same ones that the banner test further down sees sent to the SDK.
    struct Case {
        shared::Platforms platform;
        const char* banner;
        const char* mrec;
        const char* interstitial;
    } cases[] = {
        {shared::Platforms::Google, "ca-app-pub-3940256099942544/6300978111", "ca-app-pub-3940256099942544/6300978111",
         "ca-app-pub-3940256099942544/1033173712"},
        {shared::Platforms::Apple, "ca-app-pub-3940256099942544/2934735716", "ca-app-pub-3940256099942544/2934735716",
         "ca-app-pub-3940256099942544/4411468910"},
        {shared::Platforms::Amazon, "ca-app-pub-4217004217004217/4217000003", "ca-app-pub-4217004217004217/4217000004",
         "ca-app-pub-4217004217004217/4217000005"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, because the adapter writes into it and the sample units of
        // one platform would otherwise still be there for the next.
        AWSettings::SetInstance(mediationtest::testSettings());
        // Apple starts with Google's ids, so its row passes only if the adapter overwrites them
        // with Apple's own samples.
        settings().AdmobIDs_Apple = settings().AdmobIDs_Google;
        settings().Platform = c.platform;
        settings().TestMode = true;
        auto* a = holder->addComponent<AW_AdMob>();
        a->Initialize();
        const shared::AdMobAdUnits* units = AWSettings::GetAdmobAdUnits();
        // Compares addresses, not contents: the adapter works on the settings' own record, so
        // whatever it writes there is seen by every other reader of the settings.
        EXPECT_EQ(units, &a->AdUnits());
        EXPECT_EQ(units->BannerId, c.banner);
        EXPECT_EQ(units->MrecId, c.mrec);
        EXPECT_EQ(units->InterstitialId, c.interstitial);
        engine::destroyImmediate(a);
    }
}

TEST_F(AW_AdMobTest, APlatformWithoutAdUnitsGivesAnEmptyRecordAndRefusals) {
    settings().Platform = shared::Platforms::UDP;
    // Test mode is on to show that it supplies no sample units for a platform that has no record.
    settings().TestMode = true;
    start();
    EXPECT_EQ(admob->AdUnits().BannerId, "");
    admob->RequestBanner();
    admob->RequestMRECBanner();
    admob->RequestInterstitial();
    admob->RequestRewarded();
    EXPECT_TRUE(loggedWarning("Cannot show AdMob banner ad: AdUnit is empty"));
    EXPECT_TRUE(loggedWarning("Cannot show AdMob MREC ad: AdUnit is empty"));
    EXPECT_TRUE(loggedWarning("Cannot request AdMob Interstitial ad: AdUnit is empty"));
    EXPECT_TRUE(loggedWarning("Cannot show AdMob Rewarded ad: AdUnit is empty"));
    // A refusal must not leave a request flag behind, or later requests would be turned away as
    // already queued.
    EXPECT_FALSE(admob->IsBannerRequestInQueue() || admob->IsMrecRequestInQueue() ||
                 admob->IsInterstitialRequestInQueue() || admob->IsRewardedRequestInQueue());
    // The app-open path passes the empty unit on; the SDK refuses it.
    watch(admob->OnAppOpenLoadFailedEvent, "AppOpenLoadFailed");
    admob->RequestAppOpen();
    // The refusal comes back through the load callback, so it needs time to arrive, unlike the
    // four warnings above.
    run(2);
    EXPECT_EQ(events, (std::vector<std::string>{"AppOpenLoadFailed"}));
    // lineOf gives -1 when no line matches. Only the start of the line is compared, as the SDK's
    // message follows it.
    EXPECT_NE(lineOf("App open ad failed to load an ad with error: Code: 1, Message: "), -1);
    EXPECT_FALSE(admob->IsAppOpenRequestInQueue());
}

TEST_F(AW_AdMobTest, InterstitialLoadsShowsAndClosesWithItsLinesAndEvents) {
    start();
    watchInterstitial();
    admob->RequestInterstitial();
    EXPECT_TRUE(loggedInfo("AdMob: Requesting Interstitial Ad"));
    // Made while the first load is still under way. It is refused with an info line, and the load
    // count of 1 below confirms that it never reached the SDK.
    admob->RequestInterstitial();
    EXPECT_TRUE(loggedInfo("AdMob: Cannot request AdMob Interstitial ad, another request is already in queue."));
    run(2);
    EXPECT_EQ(sim().recorder().count("admob", "interstitial.load"), 1);
    EXPECT_NE(lineOf("AdMob: Interstitial ad loaded with response : {ResponseId: "), -1);
    ASSERT_TRUE(admob->IsInterstitialAvailable());
    admob->ShowInterstitial();
    EXPECT_TRUE(loggedInfo("AdMob: Showing Interstitial Ad."));
    // No time has passed since the show call, so the showing state must be set by ShowInterstitial
    // itself and not by the later opened callback.
    admob->RequestInterstitial();
    EXPECT_TRUE(loggedInfo("AdMob: Cannot request AdMob Interstitial ad, another ad is already showing."));
    // Enough for opening, impression and payment, but not for the close.
    run(0.2);
    for (const char* line : {"AdMob: Interstitial ad full screen content opened.",
                             "AdMob: Interstitial ad recorded an impression.", "AdMob: Interstitial ad paid (1500 USD).",
                             "AdMob: Ad paid (1500 USD)."})
        EXPECT_TRUE(loggedInfo(line)) << line;
    run(6);
    EXPECT_TRUE(loggedInfo("AdMob: Interstitial ad full screen content closed."));
    // The exact list also proves that no event was raised twice.
    EXPECT_EQ(events, (std::vector<std::string>{"LoadSuccess", "Show", "Close"}));
    EXPECT_FALSE(admob->IsInterstitialAdShowing());
    // A shown ad is used up; another show needs a new request.
    EXPECT_FALSE(admob->IsInterstitialAvailable());
    // App state changes are the only calls tolerated as the last entry, so the paid event logged
    // above must not have ended up there.
    EXPECT_TRUE(host.calls.empty() || host.calls.back().rfind("OnAppStateChange", 0) == 0); // not forwarded
}

TEST_F(AW_AdMobTest, AppOpenLoadsShowsClosesAndPassesItsPaidEventOn) {
    start();
    watch(admob->OnAppOpenLoadSuccessEvent, "LoadSuccess");
    watch(admob->OnAppOpenShowEvent, "Show");
    watch(admob->OnAppOpenClosedEvent, "Closed");
    admob->RequestAppOpen();
    EXPECT_TRUE(loggedInfo("AdMob: Requesting App Open ad."));
    run(2);
    EXPECT_TRUE(loggedInfo("AdMob: App open ad loaded."));
    ASSERT_TRUE(admob->IsAppOpenAvailable());
    admob->ShowAppOpen();
    run(0.2);
    EXPECT_TRUE(loggedInfo("AdMob: App open ad opened."));
    EXPECT_TRUE(loggedInfo("AdMob: App open ad recorded an impression."));
    EXPECT_TRUE(loggedInfo("AdMob: App open ad received a paid event. (currency: USD, value: 1500"));
    // The general paid line is written before the one belonging to the format, so the shared
    // handling runs first.
    EXPECT_LT(lineOf("AdMob: Ad paid (1500 USD)."), lineOf("AdMob: App open ad received a paid event."));
    // Exactly one report to the host, with format, value, currency and ad unit. The interstitial's
    // payment is only logged.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(),
                         "GoogleMobileAdsImpressionDataEvent appopen 1500 USD ca-app-pub-4217004217004217/4217000002"),
              1);
    run(3);
    EXPECT_TRUE(loggedInfo("AdMob: App open ad closed."));
    EXPECT_EQ(events, (std::vector<std::string>{"LoadSuccess", "Show", "Closed"}));
}

TEST_F(AW_AdMobTest, AnAppOpenAdExpiresAnHourAfterItsLoadOnTheMonotonicClock) {
    // Half-second frames: every reading of the clock is exact, so 3599 and 3600 are met exactly.
    static_cast<engine::VirtualClock&>(engine.clock()).setFrameSeconds(0.5);
    profile().admob.appOpen.expirySeconds = 7200; // the adapter's own hour decides, not the SDK's
    start();
    admob->RequestAppOpen();
    run(2);
    ASSERT_TRUE(admob->IsAppOpenAvailable());
    // Age is counted from the completed load, not from the request.
    const double loadedAt = sim().recorder().last("admob", "appOpen.loadCompleted").time;
    engine::Time::setTimeScale(0); // scaled time plays no part
    // Runs up to an age of exactly 3599 seconds. With a load at 2.0 and the clock at 3.0, for
    // example, that is 2 + 3599 - 3 = 3598 seconds.
    run(loadedAt + 3599 - engine::Time::realtimeSinceStartup());
    ASSERT_EQ(engine::Time::realtimeSinceStartup() - loadedAt, 3599);
    EXPECT_TRUE(admob->IsAppOpenAvailable());
    // Two half-second frames take the age from 3599 to 3600. An age equal to the limit already
    // counts as expired.
    engine.step();
    engine.step();
    ASSERT_EQ(engine::Time::realtimeSinceStartup() - loadedAt, 3600);
    EXPECT_FALSE(admob->IsAppOpenAvailable());
    // The show checks the age again and stops in the adapter, so the SDK records no show at all.
    admob->ShowAppOpen();
    EXPECT_TRUE(loggedWarning("AdMob: App Open ad is not available."));
    EXPECT_FALSE(sim().recorder().has("admob", "appOpen.show"));
}

TEST_F(AW_AdMobTest, ARequestWhileAnAppOpenLoadIsInFlightKeepsTheHeldAd) {
    start();
    admob->RequestAppOpen();
    run(2);
    // Set after the first ad has loaded, so only the next load is slow. Equal bounds fix the
    // latency at five seconds.
    profile().admob.appOpen.latencyMin = profile().admob.appOpen.latencyMax = 5;
    admob->RequestAppOpen(); // destroys the held one and starts a load
    admob->RequestAppOpen();
    EXPECT_TRUE(loggedWarning("AdMob: Cannot show App Open ad, another request is already in queue."));
    // The two loads are the first ad and its replacement. The third request was refused before it
    // could start or destroy anything.
    EXPECT_EQ(sim().recorder().count("admob", "appOpen.load"), 2);
}

TEST_F(AW_AdMobTest, RewardedShowsGrantsTheRewardAndCloses) {
    start();
    watch(admob->OnRewardedLoadSuccessEvent, "LoadSuccess");
    watch(admob->OnRewardedShowEvent, "Show");
    watch(admob->OnRewardedCompleteEvent, "Complete");
    watch(admob->OnRewardedCloseEvent, "Close");
    admob->RequestRewarded();
    EXPECT_TRUE(loggedInfo("AdMob: Requesting Rewarded Ad"));
    run(2);
    ASSERT_TRUE(admob->IsRewardedAvailable());
    admob->ShowRewarded();
    EXPECT_TRUE(loggedInfo("AdMob: Showing Rewarded Ad."));
    // Long enough for the video to play through, pay out the reward and close.
    run(8);
    EXPECT_TRUE(loggedInfo("Rewarded ad granted a reward: 10 coins"));
    EXPECT_TRUE(loggedInfo("AdMob: Rewarded ad paid (1500 USD)."));
    EXPECT_TRUE(loggedInfo("AdMob: Rewarded ad full screen content closed."));
    // Complete precedes Close, so a listener that acts on the close already knows whether the
    // reward was earned.
    EXPECT_EQ(events, (std::vector<std::string>{"LoadSuccess", "Show", "Complete", "Close"}));
}

TEST_F(AW_AdMobTest, FailedLoadsLogTheirErrorsAndClearTheirFlags) {
    start();
    auto& p = profile().admob;
    // The script is used up one entry per load: round one gets NoFill and round two a callback
    // with neither ad nor error, which the adapter has to survive and report as a failure.
    for (auto* f : {&p.appOpen, &p.interstitial, &p.rewarded}) f->script = {{LoadOutcome::NoFill}, {LoadOutcome::NullNull}};
    for (auto* f : {&p.banner, &p.mrec}) f->script = {{LoadOutcome::NoFill}, {LoadOutcome::NetworkError}};
    watch(admob->OnAppOpenLoadFailedEvent, "AppOpen");
    watch(admob->OnInterstitialLoadFailedEvent, "Interstitial");
    watch(admob->OnRewardedLoadFailedEvent, "Rewarded");
    watch(admob->OnBannerLoadFailedEvent, "Banner");
    watch(admob->OnMRECBannerLoadFailedEvent, "MREC");
    // The second round doubles as the test of the flags: if one stayed set after round one, that
    // request would be refused and its second event would be missing.
    for (int round = 0; round < 2; ++round) {
        admob->RequestAppOpen();
        admob->RequestInterstitial();
        admob->RequestRewarded();
        admob->RequestBanner();
        admob->RequestMRECBanner();
        run(2);
    }
    // The formats may finish in any order within a round, so only the number of events for each
    // one is compared.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"AppOpen", "AppOpen", "Banner", "Banner", "Interstitial",
                                                 "Interstitial", "MREC", "MREC", "Rewarded", "Rewarded"}));
    // The prefixes and the spacing around the colon differ between formats, and the texts are
    // matched as they are.
    for (const char* line : {"App open ad failed to load an ad with error: Code: 3, Message: No fill.",
                             "AdMob: Interstitial ad failed to load an ad with error : Code: 3, Message: No fill.",
                             "AdMob: Rewarded ad failed to load an ad with error : No fill.",
                             "AdMob: Banner ad failed to load with error: No fill.",
                             "AdMob: MREC Banner ad failed to load with error: No fill.",
                             "AdMob: Unexpected error: App open ad load event fired with  null ad and null error.",
                             "AdMob: Unexpected error: Interstitial load event fired with null ad and null error.",
                             "AdMob: Unexpected error: Rewarded load event fired with null ad and null error."})
        EXPECT_TRUE(loggedWarning(line)) << line;
    EXPECT_FALSE(admob->IsAppOpenRequestInQueue() || admob->IsInterstitialRequestInQueue() ||
                 admob->IsRewardedRequestInQueue() || admob->IsBannerRequestInQueue() || admob->IsMrecRequestInQueue());
    // A failed view stays.
    EXPECT_TRUE(admob->IsMRECBannerAvailable());
}

TEST_F(AW_AdMobTest, AFailedOpenLeavesNoFlagSetAndReportsAClose) {
    // Loads still succeed; it is each show that fails.
    profile().admob.interstitial.showFailRate = 1;
    profile().admob.appOpen.showFailRate = 1;
    profile().admob.rewarded.showFailRate = 1;
    start();
    watch(admob->OnInterstitialCloseEvent, "InterstitialClose");
    watch(admob->OnAppOpenClosedEvent, "AppOpenClosed");
    watch(admob->OnRewardedCloseEvent, "RewardedClose");
    admob->RequestInterstitial();
    admob->RequestAppOpen();
    admob->RequestRewarded();
    run(2);
    admob->ShowInterstitial();
    admob->ShowAppOpen();
    admob->ShowRewarded();
    run(0.2);
    // A failed show ends in a close event, so a caller waiting for the close is not left hanging.
    // The order follows the show calls.
    EXPECT_EQ(events, (std::vector<std::string>{"InterstitialClose", "AppOpenClosed", "RewardedClose"}));
    EXPECT_FALSE(admob->IsInterstitialAdShowing());
    // The interstitial reports this failure at info level, the app-open ad as a warning.
    EXPECT_TRUE(loggedInfo("AdMob: Interstitial ad failed to open full screen content with error : Code: 101, Message: "
                           "The ad is not ready or has expired."));
    EXPECT_TRUE(loggedWarning("AdMob: App open ad failed to open full screen content with error: The ad is not ready "
                              "or has expired."));
    // A showing flag left over from the failed open would have this request refused.
    admob->RequestInterstitial();
    EXPECT_TRUE(admob->IsInterstitialRequestInQueue());
}

TEST_F(AW_AdMobTest, AnAdOnScreenIsReleasedOnlyAfterItsClose) {
    start();
    watch(admob->OnRewardedCompleteEvent, "Complete");
    watch(admob->OnRewardedCloseEvent, "Close");
    admob->RequestRewarded();
    run(2);
    admob->ShowRewarded();
    run(1);
    // Unlike the interstitial, a rewarded request is accepted while an ad is on screen. Its load
    // finishes during the next two seconds.
    admob->RequestRewarded(); // while the video plays
    run(2);
    EXPECT_FALSE(sim().recorder().has("admob", "rewarded.destroy"));
    // Confirms that the video is still up, so the missing destroy above really was seen during the
    // show.
    ASSERT_TRUE(sdk::sim::Viewer::current());
    run(6);
    EXPECT_EQ(events, (std::vector<std::string>{"Complete", "Close"}));
    const auto entries = sim().recorder().entries("admob");
    // First positions in the record. A destroy that never happens stays at -1 and fails the
    // comparison below.
    int closed = -1, destroyed = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == "rewarded.closed" && closed < 0) closed = int(i);
        if (entries[i].name == "rewarded.destroy" && destroyed < 0) destroyed = int(i);
    }
    EXPECT_GT(destroyed, closed);
    EXPECT_EQ(sim().recorder().last("admob", "rewarded.destroy").args, "");
    EXPECT_TRUE(admob->IsRewardedAvailable()); // the newer one stays
}

TEST_F(AW_AdMobTest, BannerAndRectangleShowOnLoadInTheirOrders) {
    start();
    watch(admob->OnBannerLoadSuccessEvent, "BannerLoadSuccess");
    watch(admob->OnBannerShowEvent, "BannerShow");
    watch(admob->OnMRECBannerLoadSuccessEvent, "MRECLoadSuccess");
    watch(admob->OnMRECBannerShowEvent, "MRECShow");
    admob->ShowBanner(); // no view yet: a request
    EXPECT_TRUE(loggedInfo("AdMob: Requesting Banner Ad"));
    // The banner shows itself once loaded; ShowBanner is not called a second time.
    run(2);
    admob->ShowMRECBanner();
    EXPECT_TRUE(loggedInfo("AdMob: Requesting MREC Banner Ad"));
    run(2);
    // The order differs by format: the banner reports its load before its show, the rectangle its
    // show before its load.
    EXPECT_EQ(events, (std::vector<std::string>{"BannerLoadSuccess", "BannerShow", "MRECShow", "MRECLoadSuccess"}));
    EXPECT_TRUE(admob->IsBannerAdShowing() && admob->IsMRECBannerAdShowing());
    EXPECT_EQ(sim().recorder().last("admob", "banner.create").args,
              "ca-app-pub-4217004217004217/4217000003, 320x50, Bottom");
    EXPECT_EQ(sim().recorder().last("admob", "mrec.create").args,
              "ca-app-pub-4217004217004217/4217000004, 300x250, Center");
    EXPECT_NE(lineOf("AdMob: Banner view loaded an ad with response : {ResponseId"), -1);
    EXPECT_NE(lineOf("AdMob: MREC Banner view loaded an ad with response : {ResponseId"), -1);
    // Paid: both reach the facade, which counts and reports every paid event.
    EXPECT_EQ(std::count_if(host.calls.begin(), host.calls.end(),
                            [](const std::string& c) { return c.find("ImpressionDataEvent mrec") != std::string::npos; }),
              1);
    EXPECT_EQ(std::count_if(host.calls.begin(), host.calls.end(),
                            [](const std::string& c) { return c.find("ImpressionDataEvent banner") != std::string::npos; }),
              1);
    EXPECT_TRUE(loggedInfo("AdMob: Banner ad received a paid event. (currency: USD, value: 1500"));

    watch(admob->OnMRECBannerClickedEvent, "MRECClicked");
    // Presses the simulated ad through the engine's UI, so the click takes the SDK's own route to
    // the adapter.
    ASSERT_TRUE(engine::ui::press("Ad SDK stand-ins/AdMob MREC/Ad"));
    run(0.1);
    EXPECT_EQ(events.back(), "MRECClicked");
    EXPECT_TRUE(loggedInfo("AdMob: MREC Banner view was clicked."));

    // Hiding and destroying are separate steps: after DestroyBanner the view itself is gone, so
    // the banner no longer counts as available.
    admob->HideMRECBanner();
    admob->DestroyBanner();
    EXPECT_TRUE(loggedInfo("Hiding AdMob MREC Banner Ad."));
    EXPECT_TRUE(loggedInfo("Destroying AdMob Banner Ad."));
    EXPECT_FALSE(admob->IsBannerAvailable());
    admob->HideBanner(); // no view: only the flag
    EXPECT_FALSE(admob->IsBannerAdShowing());
}

TEST_F(AW_AdMobTest, WithAdvertisementsOffOnlyRewardedRequestsAndShowsOtherThanAppOpenRun) {
    start();
    // Switched off only after start(), so the adapter is fully initialised and the refusals come
    // from the advertisement check alone.
    mediationtest::AdsSwitchedOff off;
    admob->ShowAppOpen();
    admob->RequestBanner();
    admob->RequestMRECBanner();
    admob->RequestInterstitial();
    admob->RequestRewarded();
    EXPECT_TRUE(loggedWarning("AdMob: Cannot show App Open ad. Advertisements enabled: False"));
    EXPECT_TRUE(loggedInfo("AdMob: Cannot show banner ad in the current advertisements state. Advertisements enabled: False"));
    EXPECT_TRUE(loggedInfo("AdMob: Cannot show MREC ad in the current advertisements state. Advertisements enabled: False"));
    EXPECT_TRUE(loggedInfo("AdMob: Cannot request AdMob Interstitial ad. Advertisements enabled: False"));
    // Rewarded requests skip that check.
    EXPECT_TRUE(admob->IsRewardedRequestInQueue());
}

TEST_F(AW_AdMobTest, AppStateChangesReachTheFacade) {
    start();
    // Pausing is reported as Background and resuming as Foreground, each once and in that order.
    engine.setApplicationPaused(true);
    engine.setApplicationPaused(false);
    run(0.1);
    EXPECT_TRUE(loggedInfo("App State changed to : Background"));
    EXPECT_TRUE(loggedInfo("App State changed to : Foreground"));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"OnAppStateChange Background", "OnAppStateChange Foreground"}));
}

TEST_F(AW_AdMobTest, DestroyingTheAdapterRemovesEveryListenerItAddedToTheSdk) {
    start();
    // One request per format, so that every kind of ad has had the chance to add its listeners.
    admob->RequestAppOpen();
    admob->RequestInterstitial();
    admob->RequestRewarded();
    admob->RequestBanner();
    admob->RequestMRECBanner();
    run(2);
    // Guards the check below: zeros after the destroy mean something only if listeners existed
    // before.
    EXPECT_GT(sim().recorder().totalLiveSubscribers(), 0);
    // Drops what the loaded ads have already reported, so that anything found later came after the
    // destroy.
    host.calls.clear();
    engine::destroyImmediate(admob);
    EXPECT_EQ(sim().recorder().liveSubscribers("admob"),
              (std::map<std::string, int>{{"appStateChanged", 0}, {"bannerViews", 0}, {"fullScreenAds", 0}}));
    // A listener left behind would pass this state change on to the host.
    engine.setApplicationPaused(true);
    run(1);
    EXPECT_TRUE(host.calls.empty()) << ::testing::PrintToString(host.calls);
}

} // namespace
} // namespace mediation
