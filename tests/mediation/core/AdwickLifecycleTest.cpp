// The facade's start-up, network count, foreground return, background-ads
// pause and first scene change.

#include "mediation/core/AdwickFixture.h"

#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "mediation/adapters/AW_AdMob.h"
#include "mediation/adapters/AW_IronSource.h"
#include "mediation/core/BackgroundAds.h"
#include "sdk/sim/Viewer.h"

namespace mediation {
namespace {

using mediationtest::AdwickFixture;
using sdk::admob::AppState;

class AdwickLifecycleTest : public AdwickFixture {};

TEST_F(AdwickLifecycleTest, StartsAfterConsentInTheFixedOrderAndRequestsTheLaunchAppOpen) {
    facade = Adwick::Create();
    facade->Initialize(std::nullopt, std::nullopt);
    EXPECT_FALSE(facade->IsInitiated()); // consent comes first
    // Consent takes 0.1 + 0.05 + 0.1 s in the fixture's profile; the rest of the 1.5 s is for the
    // networks to report.
    run(1.5);
    // These lines must appear in this order, but others may stand between them.
    const char* golden[] = {
        "Adwick: Initializing Adwick plugin !",
        "Adwick: Initializing Privacy consent form !",
        "Adwick: Privacy consent has been initialized current status is: 1",
        "Adwick: Initializing Mediation !",
        "Adwick: No data present on server. Reverting to default settings !",
        "Adwick: Platform is Android. AppTracking behavior is not needed !",
        "Adwick: Initializing Analytics !",
        "Adwick: Initializing Networks !",
        "Adwick: No cross-promotion network is built in; VeltoAds is skipped.",
        "Adwick: AdMob Network Initialized !",
        "Adwick: IronSource Network Initialized !",
        "Adwick: All (2) netowrks have been initialized successfully !",
        "Adwick: Requesting app open for network: MEDIATION",
        "Adwick: MEDIATION App Open Ad Support not available!",
        "Adwick: Requesting app open for network: ADMOB",
    };
    int previous = -1;
    for (const char* line : golden) {
        int at = -1;
        // The search starts after the last match, so a line that was logged too early counts as
        // missing.
        for (std::size_t i = std::size_t(previous + 1); i < log.entries().size(); ++i) {
            if (log.entries()[i].text == line) {
                at = int(i);
                break;
            }
        }
        EXPECT_GT(at, previous) << "missing or out of order: " << line;
        // A missing line leaves the position where it was, so the lines after it are still checked
        // and one gap gives one failure.
        if (at > previous) previous = at;
    }
    // Analytics, AdMob and IronSource in that order, within one frame.
    ASSERT_TRUE(facade->GameAnalytics() && facade->AdMob() && facade->IronSource());
    EXPECT_LT(lineOf("Initializing Analytics !"), lineOf("Initializing Networks !"));
    EXPECT_LT(lineOf("Initializing Networks !"), lineOf("Initializing IronSource with key"));
    EXPECT_TRUE(facade->IsInitialized());
    // MEDIATION at index 0 has no app-open ads, so the launch request moved on to ADMOB at index
    // 1.
    EXPECT_EQ(facade->AppOpenPriorityIndex(), 1);
}

struct CountCase {
    std::vector<shared::Networks> shipped;
    bool key;
};

class AdwickNetworkCountTest : public AdwickFixture, public testing::WithParamInterface<CountCase> {};

// The list plays no part in the count: empty, short or with repeats, it gives 2 with the
// IronSource key and 1 without. A count taken from the list would make {M, A, M} wait for a third
// report that never comes.
TEST_P(AdwickNetworkCountTest, TheExpectedCountIsTheNetworksActuallyStarted) {
    const CountCase& c = GetParam();
    if (!c.key) settings().MEDKEY_Google.reset();
    settings().NetworkPriority = c.shipped;
    startFacade();
    EXPECT_EQ(facade->MaxNetworks(), c.key ? 2 : 1);
    EXPECT_EQ(facade->NetworkCounter(), facade->MaxNetworks());
    EXPECT_TRUE(facade->IsInitialized());
    EXPECT_EQ(facade->IronSource() != nullptr, c.key);
    EXPECT_EQ(loggedInfo("Mediation key is empty. Aborting initialization ! Please check if mediation keys exist on "
                         "server."),
              !c.key);
}

constexpr shared::Networks A = shared::Networks::ADMOB, M = shared::Networks::MEDIATION;
INSTANTIATE_TEST_SUITE_P(ShippedListsAndKeys, AdwickNetworkCountTest,
                         testing::Values(CountCase{{}, true}, CountCase{{A}, true}, CountCase{{M, A}, true},
                                         CountCase{{M, A, M}, true}, CountCase{{}, false}, CountCase{{A}, false},
                                         CountCase{{M, A}, false}, CountCase{{M, A, A}, false}),
                         [](const auto& info) {
                             // Test names must be unique and may hold no punctuation, hence names
                             // built from the case: {M, A, M} with a key becomes MAMWithKey, an
                             // empty list without one EmptyWithoutKey.
                             std::string name = info.param.shipped.empty() ? "Empty" : "";
                             for (shared::Networks n : info.param.shipped) name += n == A ? "A" : "M";
                             return name + (info.param.key ? "WithKey" : "WithoutKey");
                         });

// The record's test-ads switch reaches the networks: AdMob's sample units
// with it, the shipped units without.
class TestAdsSwitchTest : public AdwickFixture, public testing::WithParamInterface<bool> {};

TEST_P(TestAdsSwitchTest, TheRecordsSwitchReachesTheNetworks) {
    const bool testAds = GetParam();
    // The switch is a static outside the record passed to Initialize, so it is set first.
    shared::SharedUtils::TestAds = testAds;
    shared::AdConfig google;
    google.Platform = "Google";
    google.AdIds = shared::AdIds{};
    google.AdIds->ISKey = "record-iron-key";
    facade = Adwick::Create();
    facade->Initialize(std::vector<shared::AdConfig>{google}, std::nullopt);
    run(1.5);
    ASSERT_TRUE(facade->IsInitialized());
    EXPECT_EQ(AWSettings::GetTestMode(), testAds);
    ASSERT_NE(AWSettings::GetAdmobAdUnits(), nullptr);
    const std::string sample = "ca-app-pub-3940256099942544/1033173712";
    // One unit stands for the set: the interstitial id is the sample with the switch on and
    // something else with it off.
    if (testAds) EXPECT_EQ(AWSettings::GetAdmobAdUnits()->InterstitialId, sample);
    else EXPECT_NE(AWSettings::GetAdmobAdUnits()->InterstitialId, sample);
}

INSTANTIATE_TEST_SUITE_P(RecordSwitch, TestAdsSwitchTest, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "TestAds" : "RealAds"); });

TEST_F(AdwickLifecycleTest, SecondInitializeBeforeConsentKeepsOneStartWithTheLatestLists) {
    facade = Adwick::Create();
    facade->Initialize(std::nullopt, std::nullopt);
    std::vector<shared::CampaignData> campaigns(2);
    // The first call is still waiting for consent, so this one must open no second form and start
    // nothing twice, yet its lists replace the absent ones. The given ad list, though empty, is
    // logged as server data, unlike the nullopt of the first test.
    facade->Initialize(std::vector<shared::AdConfig>{}, campaigns);
    run(1.5);
    EXPECT_EQ(count("Initializing Mediation !"), 1);
    EXPECT_EQ(count("Initializing Privacy consent form !"), 1);
    EXPECT_TRUE(loggedInfo("Overriding data from server !"));
    ASSERT_TRUE(facade->CampaignsData());
    EXPECT_EQ(facade->CampaignsData()->size(), 2u);
}

TEST_F(AdwickLifecycleTest, ForegroundShowsTheAppOpenHalfASecondLaterUnlessAFullScreenAdEndedWithin2s) {
    startAndSettle();
    ASSERT_FALSE(facade->FirstStart());
    run(3); // the launch ad's 2 s pause is over and a new app-open has loaded
    ASSERT_TRUE(facade->AdMob()->IsAppOpenAvailable());
    const int shown = Adwick::Counts().appOpenShown;

    facade->OnAppStateChange(AppState::Foreground);
    EXPECT_TRUE(facade->IsLoaderShowing());
    // 0.45 s and then 0.1 s bracket the half second: nothing shown at 0.45, shown at 0.55.
    run(0.45);
    EXPECT_EQ(Adwick::Counts().appOpenShown, shown);
    run(0.1);
    EXPECT_EQ(Adwick::Counts().appOpenShown, shown + 1);
    ASSERT_TRUE(sdk::sim::Viewer::close());
    run(0.1);
    EXPECT_FALSE(facade->IsLoaderShowing());

    // Within 2 s of real time of that close, even at time scale 0: nothing.
    engine::Time::setTimeScale(0);
    // Together with the 0.1 s above this makes 1.6 s since the close, inside the 2 s. The run of 1
    // s afterwards is longer than the half-second wait, so a show that was merely delayed would be
    // caught.
    run(1.5);
    facade->OnAppStateChange(AppState::Foreground);
    run(1);
    EXPECT_EQ(Adwick::Counts().appOpenShown, shown + 1);
    EXPECT_FALSE(facade->IsLoaderShowing());
    engine::Time::setTimeScale(1);
}

TEST_F(AdwickLifecycleTest, ANewPauseCancelsAPendingResume) {
    startAndSettle();
    facade->PauseBackgroundAds();
    facade->ResumeBackgroundAds();
    run(1.5);
    // 1.5 s into the resume's 2 s. The next run reaches 2.5 s, where the first resume would have
    // ended the pause had it not been cancelled.
    facade->PauseBackgroundAds(); // another full-screen ad or dialog begins
    run(1);                       // the first resume's 2 s are over
    EXPECT_TRUE(BackgroundAds::IsPaused());
    facade->OnAppStateChange(AppState::Foreground);
    EXPECT_FALSE(facade->IsLoaderShowing());
    facade->ResumeBackgroundAds();
    run(2.1);
    EXPECT_FALSE(BackgroundAds::IsPaused());
}

TEST_F(AdwickLifecycleTest, ABackgroundWithinTheHalfSecondCancelsTheAppOpenAndItsLoader) {
    startAndSettle();
    run(3);
    const int shown = Adwick::Counts().appOpenShown;
    facade->OnAppStateChange(AppState::Foreground);
    run(0.2);
    // Just 0.2 s of the half second have passed. The 1 s run after it goes beyond the moment the
    // app-open would have opened.
    facade->OnAppStateChange(AppState::Background);
    run(1);
    EXPECT_EQ(Adwick::Counts().appOpenShown, shown);
    EXPECT_FALSE(facade->IsLoaderShowing());
}

TEST_F(AdwickLifecycleTest, ForegroundBeforeInitialisationOnlySendsTheDesignEvent) {
    // Created but not initialised, so there are no networks to ask, and the return must leave the
    // loader and the count alone.
    facade = Adwick::Create();
    facade->OnAppStateChange(AppState::Foreground);
    run(1);
    EXPECT_FALSE(facade->IsLoaderShowing());
    EXPECT_EQ(Adwick::Counts().appOpenShown, 0);
}

TEST_F(AdwickLifecycleTest, NoLaunchAppOpenOnceTheFirstSceneChangeHasPassed) {
    // Equal limits fix the load at 3 s. It is still in flight at 1.2 s when the scene changes, and
    // it lands within the 4 s run that follows.
    profile().admob.appOpen.latencyMin = profile().admob.appOpen.latencyMax = 3;
    startFacade(1.2); // the launch request is in flight
    ASSERT_TRUE(facade->AdMob()->IsAppOpenRequestInQueue());
    engine.scenes().registerScene("Next", [](engine::Scene&) {});
    engine.scenes().loadScene("Next");
    run(4);
    EXPECT_TRUE(loggedInfo("First App Open ad disabled due to scene change event."));
    EXPECT_TRUE(facade->AdMob()->IsAppOpenAvailable()); // loaded, kept for a foreground return
    EXPECT_EQ(Adwick::Counts().appOpenShown, 0);
    EXPECT_FALSE(facade->FirstStart()); // the other formats were asked for at the change
    EXPECT_FALSE(facade->IsLoaderShowing());
}

TEST_F(AdwickLifecycleTest, ASceneChangeBeforeTheNetworksReportStillLeadsToTheFirstRequests) {
    facade = Adwick::Create();
    facade->Initialize(std::nullopt, std::nullopt);
    // Consent is answered after about 0.25 s, so 0.35 s falls in the narrow gap between starting
    // mediation and the networks' reports. Changing the fixture's consent times moves this gap;
    // the two asserts below notice.
    run(0.35); // mediation started, networks not yet initialised
    ASSERT_TRUE(facade->IsInitiated());
    ASSERT_FALSE(facade->IsInitialized());
    engine.scenes().registerScene("Next", [](engine::Scene&) {});
    engine.scenes().loadScene("Next");
    run(3);
    EXPECT_TRUE(facade->IsInitialized());
    // The scene change came before the networks could be asked, so the first requests must be made
    // up once they report.
    EXPECT_FALSE(facade->FirstStart());
    EXPECT_EQ(Adwick::Counts().appOpenShown, 0);
}

} // namespace
} // namespace mediation
