// Both adapters together against the stand-ins: threads, teardown and
// reproducibility.

#include "mediation/adapters/AW_AdMob.h"
#include "mediation/adapters/AW_IronSource.h"
#include "mediation/adapters/AdapterFixture.h"
#include "sdk/ironsource/IronSourceSim.h"
#include "sdk/sim/AdProfile.h"

namespace mediation {
namespace {

using mediationtest::AdapterFixture;

class AdaptersUnderStandInsTest : public AdapterFixture {
protected:
    // Both pointers only refer to components attached to holder; once a test destroys those, the
    // pointers must not be used.
    AW_AdMob* admob = nullptr;
    AW_IronSource* iron = nullptr;

    // Every format of both networks: load, show, and a few retries after failures.
    void playEverything() {
        admob = holder->addComponent<AW_AdMob>();
        iron = holder->addComponent<AW_IronSource>();
        // One shared name is enough, because the tests look only at how many events came and on
        // which thread. Watching starts before Initialize so that the two initialization events
        // are included.
        for (engine::Event<>* e :
             {&admob->OnNetworkInitializeSuccess, &admob->OnAppOpenShowEvent, &admob->OnAppOpenLoadSuccessEvent,
              &admob->OnAppOpenLoadFailedEvent, &admob->OnAppOpenClosedEvent, &admob->OnMRECBannerShowEvent,
              &admob->OnMRECBannerLoadSuccessEvent, &admob->OnMRECBannerLoadFailedEvent, &admob->OnBannerShowEvent,
              &admob->OnBannerLoadSuccessEvent, &admob->OnBannerLoadFailedEvent, &admob->OnInterstitialShowEvent,
              &admob->OnInterstitialCloseEvent, &admob->OnInterstitialLoadSuccessEvent,
              &admob->OnInterstitialLoadFailedEvent, &admob->OnRewardedShowEvent, &admob->OnRewardedCloseEvent,
              &admob->OnRewardedCompleteEvent, &admob->OnRewardedLoadSuccessEvent, &admob->OnRewardedLoadFailedEvent,
              &iron->OnNetworkInitializeSuccess, &iron->OnBannerLoadSuccess, &iron->OnBannerLoadFailed,
              &iron->OnInterstitialShowEvent, &iron->OnInterstitialCloseEvent, &iron->OnInterstitialLoadSuccessEvent,
              &iron->OnInterstitialLoadFailedEvent, &iron->OnRewardedShowEvent, &iron->OnRewardedCloseEvent,
              &iron->OnRewardedCompleteEvent, &iron->OnRewardedLoadSuccessEvent, &iron->OnRewardedLoadFailedEvent})
            watch(*e, "event");
        admob->Initialize();
        iron->Initialize("1f3c5a7e9abc");
        run(1);
        // A round takes 5 + 4 + 8 + 10 + 10 + 10 + 1 = 48 virtual seconds, so six rounds and the
        // first second make 289. The pauses leave time for loads, for the viewer to close an ad,
        // and for retries.
        for (int round = 0; round < 6; ++round) {
            admob->RequestAppOpen();
            admob->RequestInterstitial();
            admob->RequestRewarded();
            admob->RequestBanner();
            admob->ShowMRECBanner();
            iron->RequestBanner();
            iron->RequestInterstitial();
            run(5);
            // Under a failing profile the load may have brought nothing, so availability is asked
            // first and the round goes on without this format.
            if (admob->IsAppOpenAvailable()) admob->ShowAppOpen();
            run(4);
            if (admob->IsInterstitialAvailable()) admob->ShowInterstitial();
            run(8);
            if (admob->IsRewardedAvailable()) admob->ShowRewarded();
            run(10);
            if (iron->IsInterstitialAvailable()) iron->ShowInterstitial();
            run(10);
            // These two are called without asking for availability, so the adapter also has to
            // cope when no ad is ready.
            iron->ShowBanner();
            iron->ShowRewardedVideo();
            run(10);
            // No frame is stepped between pause and resume; the second that follows lets whatever
            // the return sets off play out.
            engine.setApplicationPaused(true);
            engine.setApplicationPaused(false);
            run(1);
        }
    }
    // Looks for a callback that the SDK made off the main thread. The thread test depends on it:
    // without such an entry, finding the events on the main thread would prove nothing.
    bool hasWorkerCallbacks() {
        for (const auto& e : sim().recorder().entries())
            if (e.kind == sdk::sim::RecordedEntry::Kind::Callback && !e.mainThread) return true;
        return false;
    }
};

TEST_F(AdaptersUnderStandInsTest, UnderTheHostileProfileEveryCallbackReachesAdapterCodeOnTheMainThread) {
    auto hostile = sdk::sim::loadAdProfile("hostile");
    // Stops the test before the optional is dereferenced if the profile did not load.
    ASSERT_TRUE(hostile);
    sim().setProfile(*hostile);
    playEverything();
    EXPECT_TRUE(hasWorkerCallbacks()); // the SDKs did call from elsewhere
    // The thread flags start out true and would stay so if nothing was raised, so a minimum number
    // of events has to be shown as well.
    EXPECT_GT(events.size(), 40u);
    EXPECT_TRUE(eventsOnMainThread);
    EXPECT_TRUE(host.allOnMainThread);
    EXPECT_FALSE(host.calls.empty());
    // Shows failed to open and loads came back with neither ad nor error, and nothing stuck.
    EXPECT_TRUE(sim().recorder().has("admob", "interstitial.failedToOpen") ||
                sim().recorder().has("admob", "rewarded.failedToOpen") ||
                sim().recorder().has("admob", "appOpen.failedToOpen"));
    EXPECT_NE(lineOf("load event fired with"), -1);
    EXPECT_FALSE(admob->IsInterstitialAdShowing());
}

TEST_F(AdaptersUnderStandInsTest, NoSubscriberIsLeftOnEitherSdkOnceBothAdaptersAreGone) {
    playEverything();
    // A count above zero comes first, because the zero at the end would also hold for adapters
    // that had not subscribed at all.
    EXPECT_GT(sim().recorder().totalLiveSubscribers(), 0);
    engine::destroy(admob);
    engine::destroy(iron);
    run(30); // what was on screen closes; nothing of the adapters hears it
    EXPECT_EQ(sim().recorder().totalLiveSubscribers(), 0);
}

// On an Apple device the AdMob SDK pauses the app while its full-screen ad is
// up (the adapter asks it to); the IronSource adapter hands that pause on.
TEST_F(AdaptersUnderStandInsTest, OnAppleTheAppPausesUnderAFullScreenAdAndIronSourceHearsIt) {
    for (bool apple : {false, true}) {
        SCOPED_TRACE(apple);
        sim().setAppleDevice(apple);
        // The recorder keeps its entries between passes, and the counts below are meant for one
        // pass.
        sim().recorder().clear();
        admob = holder->addComponent<AW_AdMob>();
        iron = holder->addComponent<AW_IronSource>();
        admob->Initialize();
        iron->Initialize("1f3c5a7e9abc");
        run(1);
        admob->RequestInterstitial();
        run(2);
        ASSERT_TRUE(admob->IsInterstitialAvailable());
        admob->ShowInterstitial();
        run(0.5);
        EXPECT_EQ(engine.applicationPaused(), apple);
        // On Apple the one call so far is the pause itself. The resume adds another after the ad
        // closes, and its argument "false" is checked further down.
        EXPECT_EQ(sim().recorder().count("ironsource", "onApplicationPause"), apple ? 1 : 0);
        run(8); // the viewer closes it
        EXPECT_FALSE(admob->IsInterstitialAdShowing());
        EXPECT_FALSE(engine.applicationPaused());
        if (apple) EXPECT_EQ(sim().recorder().last("ironsource", "onApplicationPause").args, "false");
        // No frame runs between the passes, so the components are removed at once, before the next
        // pass adds new ones to the same holder.
        engine::destroyImmediate(admob);
        engine::destroyImmediate(iron);
        // The simulator is a single shared object, so its count goes back to zero for the next
        // pass's Initialize.
        sdk::ironsource::IronSourceSim::get().initCalls = 0;
    }
    sim().setAppleDevice(false);
}

// A whole run in an engine of its own; the recorder's trace.
std::string traceOf(std::uint64_t seed, const std::string& profile) {
    // TestBody is pure virtual in testing::Test, so the empty override is what allows the fixture
    // to be built by hand. Each call of traceOf gets its own fixture, and with it a new engine,
    // temporary folder and settings.
    struct Run : AdaptersUnderStandInsTest {
        void TestBody() override {}
        std::string play(std::uint64_t seed, const std::string& profile) {
            sim().setProfile(*sdk::sim::loadAdProfile(profile));
            // Replaces the seed 11 from the fixture's constructor, and does so before the adapters
            // exist.
            sim().seed(seed);
            playEverything();
            return sim().recorder().trace();
        }
    } run;
    return run.play(seed, profile);
}

TEST(AdaptersDeterminismTest, TheSameSeedAndProfileGiveTheSameTrace) {
    for (const char* profile : {"flaky", "hostile"}) {
        const std::string a = traceOf(5, profile);
        // More than 100 lines are required so that the comparison below is not between two nearly
        // empty traces.
        EXPECT_GT(std::count(a.begin(), a.end(), '\n'), 100) << profile;
        EXPECT_EQ(a, traceOf(5, profile)) << profile;
        // A different seed has to change the trace, or equal traces would only show that the seed
        // has no influence.
        EXPECT_NE(a, traceOf(6, profile)) << profile;
    }
}

} // namespace
} // namespace mediation
