/*
 * Exercises the simulated ad SDK through the static IronSource calls that a game would make.
 * Results are observed in three places: the Callbacks lists, the recorder's log of calls, and the
 * state held by IronSourceSim. Loads, shows and expiry need simulated time, so a test calls the
 * API and then uses run to let the outcome arrive. Profile changes are made before initialise, and
 * a listener catches just the events raised after it was added.
 */
#include <gtest/gtest.h>

#include "sdk/SdkFixture.h"
#include "engine/platform/Log.h"
#include "sdk/ironsource/IronSource.h"
#include "sdk/ironsource/IronSourceSim.h"
#include "sdk/sim/Viewer.h"

namespace sdk::ironsource {
namespace {

using sim::RecordedEntry;

class IronSourceStandInTest : public sdktest::SdkFixture {
protected:
    // A failed ASSERT leaves this helper but not the test that called it, so the test body would
    // carry on without an initialised SDK.
    void initialise() {
        IronSource::init("5e1d7a3c");
        run(0.6);
        ASSERT_TRUE(IronSourceSim::get().initialized);
    }
    Callbacks& cb() { return Callbacks::get(); }
};

TEST_F(IronSourceStandInTest, InitCompletesOnceAndNeverWithAnEmptyKey) {
    int initialised = 0;
    cb().sdkInitialized.add([&] { ++initialised; });
    engine::LogCapture log;
    IronSource::init("1f3c5a7e9abc");
    // Comes before any time has passed, while the first init is still under way. The repeat must
    // be logged and recorded but must not raise the callback twice.
    IronSource::init("1f3c5a7e9abc");
    run(2);
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(log.contains("init called again"));
    EXPECT_EQ(recorder().count("ironsource", "init"), 2);
    // The recorder shows the first four characters and masks the other eight. The check on the
    // trace then makes sure that the full key appears nowhere else in it.
    EXPECT_EQ(recorder().last("ironsource", "init").args, "1f3c********, personalised");
    EXPECT_FALSE(recorder().trace().find("1f3c5a7e9abc") != std::string::npos);
}

TEST_F(IronSourceStandInTest, AnEmptyKeyNeverInitialises) {
    int initialised = 0;
    cb().sdkInitialized.add([&] { ++initialised; });
    IronSource::init("");
    // Far beyond the 0.6 s in which initialise expects a normal start to finish, so a late
    // completion would be caught.
    run(5);
    EXPECT_EQ(initialised, 0);
    EXPECT_FALSE(IronSourceSim::get().initialized);
}

TEST_F(IronSourceStandInTest, InterstitialShowsOneAtATimeAndExpires) {
    // Used by the second half of the test; the first ad is shown well before it can expire.
    profile().ironsource.interstitial.expirySeconds = 20;
    initialise();
    std::vector<std::string> events;
    cb().interstitialReady.add([&](AdInfo) { events.push_back("ready"); });
    cb().interstitialOpened.add([&](AdInfo) { events.push_back("opened"); });
    cb().interstitialClosed.add([&](AdInfo) { events.push_back("closed"); });
    cb().interstitialShowFailed.add([&](Error e, AdInfo) { events.push_back("failed " + std::to_string(e.code)); });
    cb().impressionDataReady.add([&](ImpressionData d) { events.push_back("impression " + d.adUnit); });

    IronSource::showInterstitial(); // nothing loaded
    IronSource::loadInterstitial();
    run(2);
    IronSource::showInterstitial();
    run(0.1);
    // Must fail with 1102 without disturbing the ad already on screen, which still closes normally
    // later. 1101 is the code for having nothing to show.
    IronSource::showInterstitial(); // one is on screen
    run(6);
    EXPECT_EQ(events, (std::vector<std::string>{"failed 1101", "ready", "opened", "impression interstitial",
                                                 "failed 1102", "closed"}));
    events.clear();
    IronSource::loadInterstitial();
    run(2);
    // The ad became ready during the previous 2 s, so by now it is at least 20 s old and has
    // expired. Showing it gives 1101, the same code as when nothing was loaded.
    run(20);
    IronSource::showInterstitial();
    run(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"ready", "failed 1101"}));
}

TEST_F(IronSourceStandInTest, RewardedVideosLoadByThemselvesAndReportAvailabilityOnChangeOnly) {
    // The first two loads find no ad. Once the script is used up, the third load fills.
    profile().ironsource.rewarded.script = {{sim::LoadOutcome::NoFill}, {sim::LoadOutcome::NoFill}};
    // Seconds to wait before the next automatic load: 5 after the first failure, 10 after the
    // second.
    profile().ironsource.rewardedAutoReload = {5, 10};
    std::vector<std::string> events;
    cb().rewardedAvailable.add([&](AdInfo) { events.push_back("available"); });
    cb().rewardedUnavailable.add([&] { events.push_back("unavailable"); });
    // Called after the listeners are added, because the first rewarded load starts by itself once
    // the SDK is up and its failure would otherwise go unseen.
    initialise();
    run(2);
    EXPECT_EQ(events, (std::vector<std::string>{"unavailable"}));
    EXPECT_FALSE(IronSource::isRewardedVideoAvailable());
    run(6.5); // the second load also fails: no new callback, no change
    EXPECT_EQ(events.size(), 1u);
    run(12); // the third, 10 s later, fills
    EXPECT_EQ(events, (std::vector<std::string>{"unavailable", "available"}));
    EXPECT_TRUE(IronSource::isRewardedVideoAvailable());
    // Two failures and one fill, none of them requested by the test.
    EXPECT_EQ(recorder().count("ironsource", "rewarded.autoLoad"), 3);
}

TEST_F(IronSourceStandInTest, AWatchedVideoRewardsThenClosesAndTheNextOneLoads) {
    initialise();
    run(2);
    ASSERT_TRUE(IronSource::isRewardedVideoAvailable());
    std::vector<std::string> events;
    // Added once a video is already available, so the list starts with what the show itself
    // causes.
    cb().rewardedOpened.add([&](AdInfo) { events.push_back("opened"); });
    cb().rewardedRewarded.add([&](Placement p, AdInfo) { events.push_back("rewarded " + p.rewardName); });
    cb().rewardedClosed.add([&](AdInfo) { events.push_back("closed"); });
    cb().rewardedUnavailable.add([&] { events.push_back("unavailable"); });
    cb().rewardedAvailable.add([&](AdInfo) { events.push_back("available"); });
    IronSource::showRewardedVideo();
    run(7);
    // Unavailable comes first because showing uses up the loaded video. The reward arrives before
    // the close, so a game that acts on closing already knows about it.
    EXPECT_EQ(events, (std::vector<std::string>{"unavailable", "opened", "rewarded coins", "closed"}));
    run(7);
    EXPECT_EQ(events.back(), "available");
}

TEST_F(IronSourceStandInTest, BannerStaysHiddenUntilDisplayedAndADestroyDuringItsLoadFailsIt) {
    initialise();
    std::vector<std::string> events;
    cb().bannerLoaded.add([&](AdInfo) { events.push_back("loaded"); });
    cb().bannerLoadFailed.add([&](Error e) { events.push_back("failed " + std::to_string(e.code)); });
    // standard() returns a reference, so the two changes below are made to that object itself, and
    // both loads in this test use them.
    BannerSize& size = BannerSize::standard();
    size.adaptive = true;
    size.customWidth = 400;
    IronSource::loadBanner(size, BannerPosition::Bottom);
    run(2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
    // Loading alone must not put the banner on screen. The display and hide calls below take
    // effect at once, with no run in between.
    EXPECT_FALSE(IronSourceSim::get().bannerVisible());
    IronSource::displayBanner();
    EXPECT_TRUE(IronSourceSim::get().bannerVisible());
    IronSource::hideBanner();
    EXPECT_FALSE(IronSourceSim::get().bannerVisible());
    IronSource::loadBanner(size, BannerPosition::Top);
    // Follows the load with no time in between, so the load is still pending. It has to end in
    // error 1004, and a second "loaded" must not follow.
    IronSource::destroyBanner();
    run(2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "failed 1004"}));
}

TEST_F(IronSourceStandInTest, LoadsBeforeInitFailAsNotInitialised) {
    std::vector<int> codesSeen;
    cb().interstitialLoadFailed.add([&](Error e) { codesSeen.push_back(e.code); });
    // There is no initialise in this test. The load still has to answer with an error callback, so
    // that a game waiting for a result is not left hanging.
    IronSource::loadInterstitial();
    run(2);
    EXPECT_EQ(codesSeen, (std::vector<int>{codes::kNotInitialised}));
}

TEST_F(IronSourceStandInTest, ApplicationPauseHoldsTheShowTimers) {
    initialise();
    sim().setViewerActive(true);
    IronSource::loadInterstitial();
    run(2);
    int closed = 0;
    cb().interstitialClosed.add([&](AdInfo) { ++closed; });
    IronSource::showInterstitial();
    IronSource::onApplicationPause(true);
    // Five times the 6 s that is enough for an interstitial to close when the application is
    // running, so a timer that ignored the pause would have fired.
    run(30);
    EXPECT_EQ(closed, 0);
    IronSource::onApplicationPause(false);
    run(6);
    // Exactly one close: the timer resumes after the pause, and the time spent paused does not
    // produce an extra callback.
    EXPECT_EQ(closed, 1);
}

TEST_F(IronSourceStandInTest, ConsentAndMetadataDecideTheServingRecorded) {
    IronSource::setConsent(false);
    initialise();
    IronSource::loadInterstitial();
    // Read without a run, since the serving mode is recorded at the moment of the call.
    EXPECT_EQ(recorder().last("ironsource", "loadInterstitial").args, "non-personalised");
    IronSource::setConsent(true);
    // Overrides the consent granted on the line before. Personalised serving needs both consent
    // and no do_not_sell set to true, and changing it back to "false" restores it for the next
    // load.
    IronSource::setMetaData("do_not_sell", "true");
    IronSource::loadInterstitial();
    EXPECT_EQ(recorder().last("ironsource", "loadInterstitial").args, "non-personalised");
    IronSource::setMetaData("do_not_sell", "false");
    IronSource::loadInterstitial();
    EXPECT_EQ(recorder().last("ironsource", "loadInterstitial").args, "personalised");
    EXPECT_EQ(IronSourceSim::get().metaData.at("do_not_sell"), "false");
}

} // namespace
} // namespace sdk::ironsource
