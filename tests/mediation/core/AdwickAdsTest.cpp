// The facade's ads: retries, placements, one full-screen ad at a time, the
// loader, rewarded payment, banners and rectangles.

#include "mediation/core/AdwickFixture.h"

#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/time/Time.h"
#include "mediation/adapters/AW_AdMob.h"
#include "mediation/adapters/AW_IronSource.h"
#include "mediation/core/BackgroundAds.h"
#include "sdk/ironsource/IronSourceSim.h"
#include "sdk/sim/Viewer.h"

namespace mediation {
namespace {

using mediationtest::AdwickFixture;
using sdk::sim::LoadOutcome;

class AdwickAdsTest : public AdwickFixture {
protected:
    // Sets ten fill rates, five formats on two networks. Call it before startFacade, or the
    // start-up requests may already have loaded ads.
    void noFillEverywhere() {
        for (sdk::sim::NetworkProfile* n : {&profile().admob, &profile().ironsource})
            for (sdk::sim::FormatProfile* f : {&n->appOpen, &n->banner, &n->mrec, &n->interstitial, &n->rewarded})
                f->fill = 0;
    }
    int paid = 0;
    // Call it once per test: a second call adds a second listener, and one reward would then raise
    // paid by 2.
    void countRewards() {
        shared::AdMediation::OnRewardedVideoCompleteEvent.add([this] { ++paid; });
    }
};

TEST_F(AdwickAdsTest, RetriesWaitTwoFourEightUpToSixtyFourSeconds) {
    settings().NetworkPriority = {ADMOB};
    settings().MEDKEY_Google.reset();
    noFillEverywhere();
    startFacade();
    // The seventh delay is announced after the first six have passed, 2+4+8+16+32+64 = 126 s, plus
    // the time the loads take. 260 s leaves ample room, so the lists can be longer than seven and
    // just their first seven entries are compared.
    run(260);
    const std::vector<int> expected{2, 4, 8, 16, 32, 64, 64};
    std::vector<int> appOpen = retryDelays("Retrying App Open ad request in ");
    std::vector<int> interstitial = retryDelays("Retrying interstitial ad request in ");
    ASSERT_GE(appOpen.size(), expected.size());
    ASSERT_GE(interstitial.size(), expected.size());
    EXPECT_EQ(std::vector<int>(appOpen.begin(), appOpen.begin() + 7), expected);
    EXPECT_EQ(std::vector<int>(interstitial.begin(), interstitial.begin() + 7), expected);
    // A load brings the count back to the start.
    profile().admob.appOpen.fill = 1;
    // Longer than the 64 s cap, so at least one retry falls after the fill rate went up, whatever
    // part of a delay was running.
    run(70);
    EXPECT_EQ(facade->RetryAttempt(AdFormat::AppOpen), 0);
}

// App-open and rewarded retries wait on scaled time, interstitial retries on real time. A game
// paused with time scale 0 therefore keeps asking for interstitials while the other two stand
// still.
TEST_F(AdwickAdsTest, ScaledRetriesStallAtTimeScaleZeroRealOnesDoNot) {
    settings().NetworkPriority = {ADMOB};
    settings().MEDKEY_Google.reset();
    noFillEverywhere();
    startFacade();
    run(10);
    const std::size_t appOpen = retryDelays("Retrying App Open ad request in ").size();
    const std::size_t rewarded = retryDelays("Retrying rewarded ad request in ").size();
    const std::size_t interstitial = retryDelays("Retrying interstitial ad request in ").size();
    engine::Time::setTimeScale(0);
    // More than three times the 64 s cap, so counts that stay the same mean stopped timers and not
    // merely a long wait.
    run(200);
    EXPECT_EQ(retryDelays("Retrying App Open ad request in ").size(), appOpen);
    EXPECT_EQ(retryDelays("Retrying rewarded ad request in ").size(), rewarded);
    EXPECT_GT(retryDelays("Retrying interstitial ad request in ").size(), interstitial);
    engine::Time::setTimeScale(1);
}

TEST_F(AdwickAdsTest, AShowThatKeepsFindingNothingKeepsOneRetryPerFormatAndNetwork) {
    noFillEverywhere();
    startFacade(3);
    run(3);
    // No time runs between the rounds, so 200 shows fall on timers that have had no chance to
    // fire. If a show queued a retry of its own, far more than seven would be pending.
    for (int i = 0; i < 50; ++i) {
        facade->ShowInterstitial("LevelComplete", AUTO, 0);
        facade->ShowRewardedVideo("Revive", 0);
        facade->ShowBanner(0);
        facade->ShowMRECBanner(0);
    }
    // At most one per (format, network): app-open, banner, MREC, rewarded and
    // interstitial for AUTO, MEDIATION and ADMOB.
    EXPECT_LE(facade->Retries().pending(), 7);
    // Shows must not count as attempts: fifty of them would push the number far past 4 and the
    // next wait to the 64 s cap.
    EXPECT_LE(facade->RetryAttempt(AdFormat::Interstitial), 4);
    // At the cap this is about 28 rounds of retries (1800 / 64), enough for a slow pile-up of
    // timers to show.
    run(1800);
    EXPECT_LE(facade->Retries().pending(), 7);
}

TEST_F(AdwickAdsTest, InterstitialPlacementTable) {
    // ironLoaded and admobLoaded describe what must be ready when the show is asked for. A null
    // warning means the row makes no claim about warnings.
    struct Case {
        const char* name;
        Networks placementNetwork;
        bool ironLoaded, admobLoaded;
        int expectShownIron, expectShownAdmob;
        const char* warning;
    } cases[] = {
        // A forced network with nothing loaded falls back to the priority list.
        {"forced AdMob, only IronSource loaded", ADMOB, true, false, 1, 0, "Cannot show ADMOB interstitial ad."},
        {"forced IronSource", MEDIATION, true, true, 1, 0, nullptr},
        {"auto falls through to AdMob", AUTO, false, true, 0, 1, "Cannot show MEDIATION interstitial ad."},
        {"auto takes the first", AUTO, true, true, 1, 0, nullptr},
        {"auto with nothing", AUTO, false, false, 0, 0, "Cannot show ADMOB interstitial ad."},
    };
    startAndSettle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AW_IronSource& iron = *facade->IronSource();
        AW_AdMob& admob = *facade->AdMob();
        run(3); // both loaded again after the previous case
        ASSERT_TRUE(iron.isInterstitialAvailable && admob.IsInterstitialAvailable());
        // Take away what the case has not loaded by showing and closing it
        // outside the facade, with nothing reloading meanwhile.
        profile().admob.interstitial.fill = profile().ironsource.interstitial.fill = 0;
        // The active viewer closes the ad by itself within the 8 s. It is switched off again
        // before the tested show, so that ad stays open until the explicit close at the end of the
        // case.
        sim().setViewerActive(true);
        if (!c.ironLoaded) {
            iron.ShowInterstitial();
            run(8);
        }
        if (!c.admobLoaded) {
            admob.ShowInterstitial();
            run(8);
        }
        sim().setViewerActive(false);
        run(3);
        ASSERT_EQ(iron.isInterstitialAvailable, c.ironLoaded);
        ASSERT_EQ(admob.IsInterstitialAvailable(), c.admobLoaded);
        log.clear();
        const AdCounts before = Adwick::Counts();
        facade->ShowInterstitial("LevelComplete", c.placementNetwork, 0);
        run(3);
        // The count does not tell the networks apart; the log lines checked next do.
        EXPECT_EQ(Adwick::Counts().interstitialShown - before.interstitialShown,
                  c.expectShownIron + c.expectShownAdmob);
        if (c.expectShownIron) EXPECT_TRUE(loggedInfo("Showing Interstitial for network: MEDIATION"));
        if (c.expectShownAdmob) EXPECT_TRUE(loggedInfo("Showing Interstitial for network: ADMOB"));
        if (c.warning) EXPECT_TRUE(loggedWarning(c.warning));
        // True for the "auto with nothing" row alone. Comparing with EXPECT_EQ also demands that
        // the no-fill line is absent from the other rows.
        const bool noFill = c.placementNetwork == AUTO && !c.ironLoaded && !c.admobLoaded;
        EXPECT_EQ(loggedInfo("Interstitial Ad Failed to show: No Fill !"), noFill);
        if (c.placementNetwork == ADMOB) {
            EXPECT_TRUE(loggedInfo("Placement LevelComplete falls back to the network priority list."));
            // A walk records the networks it passed over and why. The forced network is tried
            // before the priority list, so it is the first entry.
            const auto& skips = facade->Walks().last(AdFormat::Interstitial);
            ASSERT_FALSE(skips.empty());
            EXPECT_EQ(skips.front().why, "forced by placement LevelComplete, nothing loaded");
        }
        // The result is ignored because the row with nothing loaded has no ad to close. Closing
        // matters for the others: an open ad would block the next case's shows.
        sdk::sim::Viewer::close();
        run(6);
        sdk::sim::Viewer::close();
        profile().admob.interstitial.fill = profile().ironsource.interstitial.fill = 1;
        facade->RequestInterstitial();
        run(3);
    }
}

// The first show claims the screen when it is accepted, not when the ad opens. With AdDelay at 2
// the later calls arrive at 0 s and 1 s, before the ad is counted as shown, and must still be
// refused.
TEST_F(AdwickAdsTest, NoFullScreenAdOverAnother) {
    settings().AdDelay = 2;
    startAndSettle();
    ASSERT_TRUE(facade->IronSource()->isInterstitialAvailable);
    const AdCounts before = Adwick::Counts();
    facade->ShowInterstitial("LevelComplete", AUTO, 0);
    facade->ShowInterstitial("LevelComplete", AUTO, 0); // a double tap
    run(1);                                               // inside IronSource's delay
    facade->ShowInterstitial("LevelComplete", AUTO, 0);
    facade->ShowRewardedVideo("Revive", 0);
    facade->ShowAppOpen(0, true);
    EXPECT_EQ(Adwick::Counts().interstitialShown, before.interstitialShown) << "counted once it opens";
    run(6.5);
    EXPECT_EQ(Adwick::Counts().interstitialShown - before.interstitialShown, 1);
    EXPECT_EQ(Adwick::Counts().rewardedShown, before.rewardedShown);
    EXPECT_EQ(Adwick::Counts().appOpenShown, before.appOpenShown);
    ASSERT_TRUE(sdk::sim::Viewer::close());
    run(0.1);
    EXPECT_FALSE(facade->IsFullScreenAdActive());
}

TEST_F(AdwickAdsTest, ARewardedVideoClosedEarlyPaysNothingResumesAndRequestsTheNext) {
    settings().NetworkPriority = {ADMOB};
    startAndSettle();
    countRewards();
    ASSERT_TRUE(facade->IsRewardedVideoAvailable(0));
    facade->ShowRewardedVideo("Revive", 0);
    EXPECT_TRUE(BackgroundAds::IsPaused());
    run(1);
    ASSERT_TRUE(sdk::sim::Viewer::skip());
    // Covers the 2 s between the close and the end of the background pause, and the loading of the
    // next video.
    run(2.5);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(BackgroundAds::IsPaused());
    EXPECT_TRUE(loggedInfo("ADMOB Rewarded Ad Closed !"));
    EXPECT_TRUE(facade->IsRewardedVideoAvailable(0)); // the next one has loaded
}

TEST_F(AdwickAdsTest, AWatchedVideoPaysOnceAtTheRewardAndTheCloseResumesAndRequests) {
    struct Case {
        Networks network;
        sdk::sim::RewardOrder order;
    } cases[] = {{ADMOB, sdk::sim::RewardOrder::BeforeClose},
                 {MEDIATION, sdk::sim::RewardOrder::BeforeClose},
                 {MEDIATION, sdk::sim::RewardOrder::AfterClose}};
    startAndSettle();
    countRewards();
    for (const Case& c : cases) {
        SCOPED_TRACE(shared::ToString(c.network));
        // This sets IronSource's order alone, so the AdMob row names BeforeClose without
        // configuring it.
        profile().ironsource.rewardOrder = c.order;
        settings().NetworkPriority = {c.network};
        facade->RequestRewarded(0);
        run(70); // IronSource's own reloads
        ASSERT_TRUE(facade->IsRewardedVideoAvailable(0));
        paid = 0;
        log.clear();
        sim().setViewerActive(true);
        facade->ShowRewardedVideo("Double", 0);
        facade->ShowRewardedVideo("Double", 0);
        run(20);
        sim().setViewerActive(false);
        EXPECT_EQ(paid, 1);
        EXPECT_FALSE(facade->IsFullScreenAdActive());
        EXPECT_FALSE(BackgroundAds::IsPaused());
        EXPECT_EQ(count(shared::ToString(c.network) + " Rewarded Ad complete !"), 1);
    }
}

// With {MEDIATION, ADMOB} and no IronSource video, index 0 passes over MEDIATION and finds
// AdMob's, index 1 starts at AdMob, and index 2 lies past the end and gives false.
TEST_F(AdwickAdsTest, RewardedAvailabilityLooksAtEveryNetworkFromTheIndexOn) {
    settings().NetworkPriority = {MEDIATION, ADMOB};
    profile().ironsource.rewarded.fill = 0;
    startAndSettle();
    ASSERT_FALSE(facade->IronSource()->IsRewardedAvailable());
    ASSERT_TRUE(facade->AdMob()->IsRewardedAvailable());
    EXPECT_TRUE(facade->IsRewardedVideoAvailable(0));
    EXPECT_TRUE(facade->IsRewardedVideoAvailable(1));
    EXPECT_FALSE(facade->IsRewardedVideoAvailable(2));
    settings().NetworkPriority.clear();
    EXPECT_FALSE(facade->IsRewardedVideoAvailable(0));
}

TEST_F(AdwickAdsTest, TheFacadeKeepsListenersOthersAddedToTheShellsEvents) {
    int closed = 0, loaded = 0;
    // Added before the facade is created: its start-up must add to these events and not replace
    // their listeners.
    shared::AdMediation::OnAppOpenClosedEvent.add([&] { ++closed; });
    Adwick::OnAppOpenLoadSuccessEvent.add([&] { ++loaded; });
    startAndSettle(); // launch request, show and close, and the request after it
    EXPECT_EQ(closed, 1);
    EXPECT_GE(loaded, 1);
}

TEST_F(AdwickAdsTest, TheLoaderHidesOnEveryPathThatShowsNothing) {
    startAndSettle();
    run(3);
    // AUTO names no network that could be asked, and MEDIATION has no app-open support, so both
    // lists end without an ad.
    struct Case {
        const char* name;
        std::vector<Networks> list;
    } cases[] = {{"an invalid entry", {AUTO}}, {"no fill", {MEDIATION}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().NetworkPriority = c.list;
        facade->ToggleAppOpenLoader(true);
        facade->ShowAppOpen(0, true);
        // No time runs before this check: the loader has to be gone when ShowAppOpen returns.
        EXPECT_FALSE(facade->IsLoaderShowing());
    }
    facade->ToggleAppOpenLoader(true);
    // No ad is asked for here, so the loader's own time limit has to take it down.
    run(Adwick::kLoaderTimeLimit + 0.1);
    EXPECT_FALSE(facade->IsLoaderShowing());
}

TEST_F(AdwickAdsTest, BannersAndRectangles) {
    settings().NetworkPriority = {ADMOB, MEDIATION};
    startAndSettle();
    // The first requests loaded an IronSource banner past the AdMob entry and showed it.
    EXPECT_TRUE(facade->IsBannerShowing());
    EXPECT_TRUE(sdk::ironsource::IronSourceSim::get().bannerVisible());
    facade->HideBanner();
    EXPECT_FALSE(facade->IsBannerShowing());

    // A hide while the rectangle loads takes effect when it arrives.
    int hidden = 0, clicked = 0;
    Adwick::OnMRECBannerAdHideEvent.add([&] { ++hidden; });
    Adwick::OnMRECBannerAdClickedEvent.add([&] { ++clicked; });
    facade->ShowMRECBanner(0);
    ASSERT_TRUE(facade->AdMob()->IsMrecRequestInQueue());
    // The hide is remembered because there is nothing visible to hide yet. It applies to this one
    // load: the next ShowMRECBanner below shows normally.
    facade->HideMRECBanner();
    run(2);
    EXPECT_TRUE(loggedInfo("Hide MREC Banner after loading becase HideMREC was called !"));
    EXPECT_FALSE(facade->IsMRECBannerShowing());
    EXPECT_EQ(hidden, 1);

    // A click hides it a second later (scaled time).
    facade->ShowMRECBanner(0);
    run(2);
    ASSERT_TRUE(facade->IsMRECBannerShowing());
    facade->AdMob()->OnMRECBannerClickedEvent.invoke();
    EXPECT_EQ(clicked, 1);
    // 0.9 s and then 0.2 s bracket the one-second wait: still showing at 0.9, gone at 1.1.
    run(0.9);
    EXPECT_TRUE(facade->IsMRECBannerShowing());
    run(0.2);
    EXPECT_FALSE(facade->IsMRECBannerShowing());
}

TEST_F(AdwickAdsTest, RelaysDoNothingBeforeAnalyticsExists) {
    facade = Adwick::Create();
    facade->GenericDesignEvent("Early");
    facade->ProgressionStart("Level", 1);
    facade->ResourceAddedEvent("coins", 10, "reward", "level");
    // Both spellings are looked up because design event names are written in lower case, as
    // Shop_Open turning into shop_open shows below.
    EXPECT_EQ(lineOf("Early"), -1);
    EXPECT_EQ(lineOf("early"), -1);
    startFacade();
    facade->GenericDesignEvent("Shop_Open");
    EXPECT_GE(lineOf("shop_open"), 0);
}

} // namespace
} // namespace mediation

namespace mediation {
namespace {

// One failed AdMob load while IronSource has no video: the walk ends in the
// rewarded retry whatever the order of the list and whatever network is last.
class RewardedWalkTest : public AdwickFixture, public testing::WithParamInterface<std::vector<shared::Networks>> {};

TEST_P(RewardedWalkTest, AWalkWithoutAVideoAlwaysEndsInTheRetry) {
    settings().NetworkPriority = GetParam();
    // The script covers the first load; after it the fill rate of 1 decides, so the second load
    // succeeds.
    profile().admob.rewarded.script = {{LoadOutcome::NetworkError}};
    profile().admob.rewarded.fill = 1;
    profile().ironsource.rewarded.fill = 0;
    startFacade(3);
    sdk::sim::Viewer::close();
    run(30);
    EXPECT_GE(sim().recorder().count("admob", "rewarded.load"), 2);
    EXPECT_TRUE(facade->IsRewardedVideoAvailable(0)) << "the retry brought a video";
    EXPECT_FALSE(retryDelays("Retrying rewarded ad request in ").empty());
}

using N = shared::Networks;
// The last two lists hold AUTO, which cannot be asked for a video: the walk has to pass it at the
// start and still reach the retry when it comes last.
INSTANTIATE_TEST_SUITE_P(ListOrders, RewardedWalkTest,
                         testing::Values(std::vector<N>{N::ADMOB, N::MEDIATION}, std::vector<N>{N::MEDIATION, N::ADMOB},
                                         std::vector<N>{N::ADMOB, N::AUTO}, std::vector<N>{N::AUTO, N::ADMOB}));

} // namespace
} // namespace mediation

namespace mediation {
namespace {

// The shipped record and the shell's settings mean "any network" for every
// placement: a forced network would leave other networks' ads unused.
TEST(ShippedPlacements, EveryPlacementUsesAnyNetwork) {
    const std::filesystem::path root(engine::Resources::root());
    std::ifstream service(root / "ProjectService/ServiceData.json");
    // With exceptions off, a missing or broken file gives a discarded value, which fails the
    // is_object check instead of throwing.
    const nlohmann::json data = nlohmann::json::parse(service, nullptr, false);
    ASSERT_TRUE(data.is_object());
    int checked = 0;
    for (const auto& project : data.at("Projects"))
        for (const auto& placement : project.at("Record").at("AdPlacements")) {
            EXPECT_EQ(placement.at("PlacementNetwork"), int(shared::Networks::AUTO)) << placement.dump();
            ++checked;
        }
    std::ifstream shell(root / "VeltoGames/Playframe/PFMSettings.json");
    const nlohmann::json settings = nlohmann::json::parse(shell, nullptr, false);
    ASSERT_TRUE(settings.is_object());
    // The tables are not named here: a row counts wherever a top-level array holds an object with
    // PlacementNetwork, so new tables are covered without a change.
    for (const auto& [key, value] : settings.items())
        if (value.is_array())
            for (const auto& row : value)
                if (row.is_object() && row.contains("PlacementNetwork")) {
                    EXPECT_EQ(row.at("PlacementNetwork"), "AUTO") << row.dump();
                    ++checked;
                }
    // Loops over empty lists check nothing, so without a minimum the test would pass on files that
    // had lost their placements.
    EXPECT_GE(checked, 20);
}

} // namespace
} // namespace mediation
