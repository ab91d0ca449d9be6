/*
 * Tests the IronSource adapter against a simulated SDK, from the privacy calls that must precede
 * initialisation to the removal of its handlers on destruction. The simulated profile decides how
 * loads and shows turn out, run() lets the results arrive, and the checks compare events, log
 * lines and recorded SDK calls. Banner and interstitial loads are requested, while rewarded videos
 * load by themselves after initialisation. An interstitial show is held back for two real seconds,
 * so tests must run past that delay before they look for it at the SDK.
 */
#include "mediation/adapters/AW_IronSource.h"

#include "engine/time/Time.h"
#include "mediation/adapters/AdapterFixture.h"
#include "sdk/ironsource/IronSource.h"
#include "sdk/ironsource/IronSourceSim.h"

namespace mediation {
namespace {

using engine::LogSeverity;
using mediationtest::AdapterFixture;
using sdk::ironsource::IronSourceSim;
using sdk::sim::LoadOutcome;
using sdk::sim::RecordedEntry;

constexpr const char* kKey = "1f3c5a7e9abc";

// Gives the tests a started adapter and named event lists for the two full-screen formats. The
// pointer stays null until start() or the test sets it.
class AW_IronSourceTest : public AdapterFixture {
protected:
    AW_IronSource* iron = nullptr;

    // Returns once initialisation has had time to complete. Subscriptions made afterwards
    // therefore miss the initialisation event.
    void start() {
        iron = holder->addComponent<AW_IronSource>();
        iron->Initialize(kKey);
        run(0.7);
    }
    // Keeps whole entries in recorded order, because the initialisation test compares arguments as
    // well as names.
    std::vector<RecordedEntry> calls() {
        std::vector<RecordedEntry> out;
        for (auto& e : sim().recorder().entries("ironsource"))
            if (e.kind == RecordedEntry::Kind::Call) out.push_back(e);
        return out;
    }
    void watchInterstitial() {
        watch(iron->OnInterstitialShowEvent, "Show");
        watch(iron->OnInterstitialCloseEvent, "Close");
        watch(iron->OnInterstitialLoadSuccessEvent, "LoadSuccess");
        watch(iron->OnInterstitialLoadFailedEvent, "LoadFailed");
    }
    void watchRewarded() {
        watch(iron->OnRewardedShowEvent, "Show");
        watch(iron->OnRewardedCloseEvent, "Close");
        watch(iron->OnRewardedCompleteEvent, "Complete");
        watch(iron->OnRewardedLoadSuccessEvent, "LoadSuccess");
        watch(iron->OnRewardedLoadFailedEvent, "LoadFailed");
    }
};

TEST_F(AW_IronSourceTest, InitPassesConsentAndThePrivacyTableThenInitialisesOnceWithTheKey) {
    // The third case has consent but is directed at children, which must give the same
    // non-personalised result as a refusal.
    struct Case {
        bool consent, child;
    } cases[] = {{true, false}, {false, false}, {true, true}};
    for (const Case& c : cases) {
        // A refusal: under the GDPR with nothing consented.
        engine::Preferences::setInt("IABTCF_gdprApplies", c.consent ? 0 : 1);
        settings().ChildDirected = c.child;
        // Recorder, log and events are emptied for each case, as the comparisons below are exact
        // and would pick up the previous case.
        sim().recorder().clear();
        log.clear();
        auto* a = holder->addComponent<AW_IronSource>();
        watch(a->OnNetworkInitializeSuccess, "Initialized");
        events.clear();
        a->Initialize(kKey);

        std::vector<std::string> expected;
        // Walks the adapter's own table, so a new entry is covered without a change here. The
        // price is that wrong values in the table would go unnoticed, hence the literal checks
        // further down.
        for (const PrivacyMetaData& m : kIronSourcePrivacyMetaData)
            expected.push_back(std::string("setMetaData(") + m.key + "=" + (c.child ? m.childDirected : m.other) + ")");
        // The consent last, so that no table entry overrides it.
        const bool personalised = c.consent && !c.child;
        // For consent with a child-directed app, personalised is true && !true = false:
        // setConsent(false), do_not_sell=true and tracking disabled.
        expected.push_back(std::string("setConsent(") + (personalised ? "true" : "false") + ")");
        expected.push_back(std::string("setMetaData(do_not_sell=") + (personalised ? "false" : "true") + ")");
        expected.push_back(std::string("setMetaData(setAdvertiserTrackingEnabled=") + (personalised ? "true" : "false") +
                           ")");
        expected.push_back(std::string("setMetaData(is_deviceid_optout=") + (c.consent && !c.child ? "false" : "true") +
                           ")");
        expected.push_back("shouldTrackNetworkState(true)");
        // Comes last, since the privacy values have to be with the SDK before it starts. The
        // recorded key is masked.
        expected.push_back("init(1f3c********, " + std::string(c.consent && !c.child ? "personalised" : "non-personalised") + ")");
        std::vector<std::string> got;
        for (const auto& e : calls()) got.push_back(e.name + "(" + e.args + ")");
        EXPECT_EQ(got, expected);
        // Literal values, independent of the table that the expected list was built from.
        EXPECT_EQ(IronSourceSim::get().metaData.at("Pangle_COPPA"), c.child ? "1" : "0");
        EXPECT_EQ(IronSourceSim::get().metaData.at("AdMob_MaxContentRating"),
                  c.child ? "MAX_AD_CONTENT_RATING_G" : "MAX_AD_CONTENT_RATING_T");

        // The twelve-character key appears as its first four characters and eight asterisks, with
        // its length.
        EXPECT_TRUE(loggedInfo("Initializing IronSource with key: 1f3c******** (12 characters)"));
        EXPECT_TRUE(loggedInfo("Initialization delegates subscribed."));
        EXPECT_EQ(lineOf(kKey), -1); // the key never appears in full
        run(0.7);
        EXPECT_TRUE(loggedInfo("SDK initialization successful !"));
        EXPECT_EQ(events, (std::vector<std::string>{"Initialized"}));
        EXPECT_TRUE(a->isInitialized);
        engine::destroyImmediate(a);
        // Each case is a fresh SDK: a new engine would be one; here the SDK's once-only init is reset by hand.
        IronSourceSim::get().initCalls = 0;
    }
}

TEST_F(AW_IronSourceTest, ValidationAndTheTestSuiteFollowTheSettings) {
    // The first three columns are settings, the last two the expected outcome. The test suite
    // needs both testMode and testSuite: the first row lacks one, the last row the other, and
    // neither launches it.
    struct Case {
        bool validation, testMode, testSuite;
        bool validated, suite;
    } cases[] = {{false, true, false, false, false}, {true, true, true, true, true}, {false, false, true, false, false}};
    for (const Case& c : cases) {
        settings().Validation = c.validation;
        settings().TestMode = c.testMode;
        settings().TestSuite = c.testSuite;
        IronSourceSim& sdk = IronSourceSim::get();
        // Lets the SDK initialise again for this case and clears the outcomes of the one before.
        sdk.initCalls = 0;
        sdk.validated = sdk.testSuiteLaunched = false;
        auto* a = holder->addComponent<AW_IronSource>();
        a->Initialize(kKey);
        run(0.7);
        EXPECT_EQ(sdk.validated, c.validated);
        EXPECT_EQ(sdk.testSuiteLaunched, c.suite);
        engine::destroyImmediate(a);
    }
}

TEST_F(AW_IronSourceTest, BannerLoadsHiddenAtItsPositionThenShowsHidesAndDestroys) {
    start();
    watch(iron->OnBannerLoadSuccess, "LoadSuccess");
    watch(iron->OnBannerShowEvent, "Show");
    watch(iron->OnBannerHideEvent, "Hide");
    watch(iron->OnBannerDestroyEvent, "Destroy");
    iron->RequestBanner();
    // Refused while the first load is pending, so the load count below stays at 1.
    iron->RequestBanner();
    EXPECT_TRUE(loggedInfo("Requesting IronSource Banner Ad."));
    EXPECT_TRUE(loggedInfo("Request to load IronSource Banner Ad already in queue."));
    EXPECT_EQ(sim().recorder().count("ironsource", "loadBanner"), 1);
    EXPECT_EQ(sim().recorder().last("ironsource", "loadBanner").args, "BANNER adaptive 400, bottom, personalised");
    EXPECT_TRUE(sdk::ironsource::BannerSize::standard().respectCutouts);
    run(2);
    EXPECT_TRUE(loggedInfo("Banner Ad Loaded: Network '(sim)' eCPM '(c2lt)' Country '(ZZ)'"));
    EXPECT_TRUE(iron->IsBannerAvailable());
    EXPECT_FALSE(iron->IsBannerAdShowing());
    EXPECT_FALSE(iron->IsBannerRequestInQueue());
    // A loaded banner stays hidden until ShowBanner is called, so available and showing are
    // separate states.
    EXPECT_FALSE(IronSourceSim::get().bannerVisible());
    iron->ShowBanner();
    EXPECT_TRUE(IronSourceSim::get().bannerVisible());
    EXPECT_TRUE(loggedInfo("Showing IronSource Banner Ad."));
    iron->HideBanner();
    EXPECT_FALSE(IronSourceSim::get().bannerVisible());
    iron->DestroyBanner();
    EXPECT_TRUE(loggedInfo("Destroying IronSource Banner Ad."));
    EXPECT_FALSE(iron->IsBannerAvailable());
    EXPECT_EQ(events, (std::vector<std::string>{"LoadSuccess", "Show", "Hide", "Destroy"}));
}

TEST_F(AW_IronSourceTest, AnUnsetBannerPositionFallsBackToTheTop) {
    // Zero is not a valid position. The fallback here is the top, whereas the AdMob rectangle
    // falls back to the bottom.
    settings().BannerPosition = BannerPositions(0);
    start();
    iron->RequestBanner();
    EXPECT_TRUE(loggedWarning("IronSource Banner Position not set. Defaulting to Top Center."));
    // Both commas are part of the search, so "top" can only match as a complete argument.
    EXPECT_NE(sim().recorder().last("ironsource", "loadBanner").args.find(", top,"), std::string::npos);
}

TEST_F(AW_IronSourceTest, AFailedBannerLoadRaisesItsEventBeforeTheLine) {
    profile().ironsource.banner.script = {{LoadOutcome::NoFill}};
    start();
    // Starts at -2 because lineOf returns -1 for a missing line. If the event never fired, the
    // value would remain -2 and the check for -1 would fail.
    int lineAtEvent = -2;
    iron->OnBannerLoadFailed.add([&] { lineAtEvent = lineOf("Banner Failed to load: "); });
    iron->RequestBanner();
    run(2);
    EXPECT_EQ(lineAtEvent, -1);
    EXPECT_TRUE(loggedInfo("Banner Failed to load: Code: 1001, Message: No ads to show"));
    EXPECT_FALSE(iron->IsBannerAvailable() || iron->IsBannerRequestInQueue() || iron->IsBannerAdShowing());
}

TEST_F(AW_IronSourceTest, TheInterstitialShowsAdDelayRealSecondsAfterTheCallAlsoAtTimeScaleZero) {
    start();
    watchInterstitial();
    iron->RequestInterstitial();
    iron->RequestInterstitial();
    EXPECT_TRUE(loggedInfo("Request to load IronSource Interstitial Ad already in queue."));
    run(2);
    EXPECT_TRUE(loggedInfo("IronSource Interstitial Ad Ready: Network '(sim)' eCPM '(c2lt)' Country '(ZZ)'"));
    ASSERT_TRUE(iron->IsInterstitialAvailable());
    // With scaled time stopped, a delay that counted it would never end.
    engine::Time::setTimeScale(0);
    const double calledAt = sim().now();
    iron->ShowInterstitial();
    EXPECT_TRUE(loggedInfo("Showing IronSource Interstitial Ad.")); // at once
    // Just short of the two seconds; the next 0.1 takes the total to 2.05 and past them.
    run(1.95);
    EXPECT_FALSE(sim().recorder().has("ironsource", "showInterstitial"));
    run(0.1);
    ASSERT_TRUE(sim().recorder().has("ironsource", "showInterstitial"));
    // The show can only happen on a frame, so one frame at 60 per second, about 0.017 s, is
    // allowed either way, plus a little for rounding.
    EXPECT_NEAR(sim().recorder().last("ironsource", "showInterstitial").time - calledAt, 2.0, 1.0 / 60 + 1e-6);
    run(0.1);
    EXPECT_FALSE(iron->IsInterstitialAvailable());
    EXPECT_TRUE(loggedInfo("IronSource Interstitial Ad Opened: Network '(sim)' eCPM '(c2lt)' Country '(ZZ)'"));
    run(6);
    EXPECT_TRUE(loggedInfo("IronSource Interstitial Ad Closed: Network '(sim)' eCPM '(c2lt)' Country '(ZZ)'"));
    EXPECT_EQ(events, (std::vector<std::string>{"LoadSuccess", "Show", "Close"}));
    // Unlike the AdMob interstitial, this one has its impression data passed on to the host.
    EXPECT_EQ(host.calls.back(), "IronsourceImpressionDataEvent interstitial");
}

TEST_F(AW_IronSourceTest, AFailedInterstitialLoadRaisesItsEventBeforeTheLine) {
    profile().ironsource.interstitial.script = {{LoadOutcome::NoFill}};
    start();
    // The same -2 marker as in the banner test, so that an event that never comes cannot pass for
    // one that came before the line.
    int lineAtEvent = -2;
    iron->OnInterstitialLoadFailedEvent.add([&] { lineAtEvent = lineOf("Interstitial Ad Failed to Load"); });
    iron->RequestInterstitial();
    run(2);
    EXPECT_EQ(lineAtEvent, -1);
    EXPECT_TRUE(
        loggedInfo("IronSource Interstitial Ad Failed to Load: Error Code '(1001)' Description '(No ads to show)"));
    EXPECT_FALSE(iron->IsInterstitialAvailable() || iron->isInterstitialRequestInQueue);
}

TEST_F(AW_IronSourceTest, ADelayedShowThatFailsIsReportedAndASecondShowMeanwhileIsIgnored) {
    profile().ironsource.interstitial.expirySeconds = 1;
    start();
    watchInterstitial();
    iron->RequestInterstitial();
    run(2); // loaded, and expired by the time the delay ends
    iron->ShowInterstitial();
    iron->ShowInterstitial();
    EXPECT_TRUE(loggedInfo("IronSource Interstitial Ad show already in progress; this show is ignored."));
    // Outlasts the two-second delay, so the held-back show reaches the SDK and fails there.
    run(2.2);
    EXPECT_EQ(sim().recorder().count("ironsource", "showInterstitial"), 1);
    EXPECT_TRUE(loggedInfo("IronSource Interstitial Ad Failed to Show: Code: 1101, Message: No ad to show, or it expired"));
    // The failure still ends in a Close, so callers can carry on although nothing was shown.
    EXPECT_EQ(events, (std::vector<std::string>{"LoadSuccess", "Close"})); // no Show
    EXPECT_FALSE(iron->IsInterstitialAvailable());
    // If this flag survived a failure, every later show would be ignored as already in progress.
    EXPECT_FALSE(iron->IsInterstitialShowInProgress());
    iron->ShowInterstitial(); // a new show is taken again
    EXPECT_TRUE(iron->IsInterstitialShowInProgress());
}

TEST_F(AW_IronSourceTest, RewardedVideosReportAvailabilityShowRewardAndClose) {
    // No request follows: the first video becomes ready by itself during the run below.
    start();
    watchRewarded();
    iron->ShowRewardedVideo(); // none ready yet: nothing, silently
    EXPECT_EQ(lineOf("Rewarded Video"), -1);
    run(2);
    EXPECT_TRUE(loggedInfo("IronSource Rewarded Ad Ready: Network '(sim)' eCPM '(c2lt)' Country '(ZZ)'"));
    ASSERT_TRUE(iron->IsRewardedAvailable());
    iron->ShowRewardedVideo();
    EXPECT_TRUE(loggedInfo("Showing IronSource Rewarded Video."));
    run(8);
    EXPECT_TRUE(loggedInfo("IronSource Rewarded Ad Opened: Network '(sim)' eCPM '(c2lt)' Country '(ZZ)'"));
    EXPECT_TRUE(loggedInfo("IronSource Rewarded Ad Completed: Network '(sim)' eCPM '(c2lt)' Country '(ZZ)'"));
    EXPECT_TRUE(loggedInfo("IronSource Rewarded Ad is not available at the moment."));
    // LoadFailed before Show is no failed load here: showing uses up the ready video, and that
    // loss of availability is reported through the same event.
    EXPECT_EQ(events, (std::vector<std::string>{"LoadSuccess", "LoadFailed", "Show", "Complete", "Close"}));
    run(7); // the next one loads by itself
    EXPECT_EQ(events.back(), "LoadSuccess");
}

TEST_F(AW_IronSourceTest, ARewardedShowFailureIsReportedAndVideosComeBack) {
    profile().ironsource.rewarded.showFailRate = 1;
    start();
    watchRewarded();
    run(2);
    iron->ShowRewardedVideo();
    run(0.2);
    EXPECT_TRUE(loggedInfo("IronSource Rewarded Ad Failed to Show: Code: 1101, Message: Show failed"));
    // Neither Show nor Complete appears, so a failed show grants no reward.
    EXPECT_EQ(events, (std::vector<std::string>{"LoadSuccess", "LoadFailed", "Close"}));
    // The next video arrives by itself after a failed show too.
    run(7);
    EXPECT_EQ(events.back(), "LoadSuccess");
    EXPECT_TRUE(iron->IsRewardedAvailable());
}

TEST_F(AW_IronSourceTest, PauseIsForwardedOnlyOnceInitialised) {
    iron = holder->addComponent<AW_IronSource>();
    iron->Initialize(kKey);
    // Initialize has been called but has not completed, so neither this pause nor the resume may
    // reach the SDK.
    engine.setApplicationPaused(true);
    engine.setApplicationPaused(false);
    EXPECT_FALSE(sim().recorder().has("ironsource", "onApplicationPause"));
    run(0.7);
    // The same call after initialisation is forwarded, which shows that the earlier silence was
    // down to timing.
    engine.setApplicationPaused(true);
    EXPECT_EQ(sim().recorder().last("ironsource", "onApplicationPause").args, "true");
}

TEST_F(AW_IronSourceTest, DestroyingTheAdapterUnsubscribesEveryHandler) {
    start();
    // Loads both requested formats first, so the adapter is destroyed after real use and not just
    // after starting.
    iron->RequestBanner();
    iron->RequestInterstitial();
    run(2);
    engine::destroyImmediate(iron);
    // Goes through every event the recorder knows, and the name in the message tells which handler
    // was left behind.
    for (const auto& [name, live] : sim().recorder().liveSubscribers("ironsource")) EXPECT_EQ(live, 0) << name;
}

} // namespace
} // namespace mediation
