// The level's ads with the real mediation kit on the network stand-ins: the
// launch app-open, the level-end interstitial, and the double reward and the
// revive, each paying once for a watched video and nothing for a skipped one.

#include <gtest/gtest.h>

#include "content/Startup.h"
#include "engine/Engine.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Random.h"
#include "engine/platform/TempFolder.h"
#include "engine/ui/UiPaths.h"
#include "match/characters/CharacterBase.h"
#include "match/flow/CharacterManager.h"
#include "mediation/core/Adwick.h"
#include "sdk/sim/AdProfile.h"
#include "sdk/sim/SimSystem.h"
#include "shared/ServiceSettings.h"
#include "shell/ads/AdsManager.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/SaveData.h"
#include "support/ProcessStateGuard.h"

namespace {

namespace ui = engine::ui;
using mediation::Adwick;
using sdk::sim::RewardedWatch;

// Each case runs one level with simulated ads, ends it by a win or a loss and uses the rewarded
// video offered there. The constructor sets the simulated viewer and the service settings first
// and starts the game last, with consent and mediation switched on. The test waits until the
// launch ad has come and gone, since a full-screen ad covers the buttons. It then compares the
// coins, or whether the level was loaded again, with what the case expects, and finally checks the
// mediation's counters.
const std::string kUi = "Gameplay/LevelUi/";

enum class Ending { Win, Loss };

struct Case {
    Ending ending;
    RewardedWatch watch;
    // The expected outcome, kept with the case: true exactly where the video is watched to its
    // end.
    bool pays;
};

class LevelAdsTest : public testing::TestWithParam<Case> {
protected:
    LevelAdsTest() {
        // The game manager and the save are static, so what an earlier test left there is dropped
        // before the game starts.
        shell::GameManager::ResetInstance();
        shell::SaveData::Instance.reset();
        engine::DataFolder::setPath(folder.path());
        engine::Random::seed(11);
        // Nothing answers, at once: no name lookup of the real service's host.
        shared::ServiceSettings services;
        services.CoreUrl = services.ApiUrl = services.AnalyticsUrl = "http://127.0.0.1:9";
        shared::ServiceSettings::Override(services);
        sdk::sim::AdProfile ads = *sdk::sim::loadAdProfile("fill");
        // Only the viewer's handling of rewarded videos differs between cases; the rest of the
        // loaded profile stays as it is.
        ads.viewer.rewarded = GetParam().watch;
        // Set as defaults before startGame, so they are in place when the ads are brought up.
        sdk::sim::SimSystem::setDefaultProfile(ads);
        sdk::sim::SimSystem::setDefaultViewerActive(true);
        content::StartOptions launch;
        launch.consent = sdk::consent::ConsentProfile{};
        launch.mediation = true;
        content::startGame(engine, startup, shell::Scenes::GamePlay, launch);
        engine.step();
    }
    ~LevelAdsTest() override {
        shell::SaveData::Instance.reset();
        shell::GameManager::ResetInstance();
        engine::DataFolder::setPath({});
    }

    static shell::PFM_GamePlay* level() { return shell::GameManager::Instance()->GC.get(); }
    // A kit that has no instance yet counts as no ad on screen, so this can be polled from the
    // first frame on.
    static bool fullScreenUp() { return Adwick::Instance() && Adwick::Instance()->IsFullScreenAdActive(); }
    bool waitUntilNoFullScreenAd() {
        return engine.runUntil([] { return !fullScreenUp(); }, 40);
    }

    // Members are destroyed in reverse order: the startup sequence and the engine go first, then
    // the temporary folder, and the guard last.
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;
    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
    shell::StartupSequence startup;
};

TEST_P(LevelAdsTest, TheLevelsAdsShowAndAVideoPaysOnlyWhenWatched) {
    const Case& c = GetParam();
    // Consent, the networks, the launch app-open shown and closed by the viewer, a video ready.
    ASSERT_TRUE(engine.runUntil(
        [] {
            // The count alone would be met while the ad is still open; asking for no full-screen
            // ad as well waits until the viewer has closed it.
            return Adwick::Counts().appOpenShown == 1 && !fullScreenUp() && shell::AdsManager::IsRewardVideoAvailable();
        },
        60));
    ASSERT_TRUE(level());
    const int coinsBefore = shell::SaveData::Instance->Coins;
    engine::WeakRef<shell::PFM_GamePlay> old = level();

    if (c.ending == Ending::Win) {
        shell::GameManager::Instance()->GameWin();
        engine.runFor(2.1);
        ASSERT_TRUE(ui::isVisible(kUi + "GameWinDialogue"));
        EXPECT_EQ(Adwick::Counts().interstitialShown, 1) << "the level-end interstitial";
        EXPECT_FALSE(ui::press(kUi + "RewardPanel/DoubleRewardBtn")) << "covered by the interstitial";
        ASSERT_TRUE(waitUntilNoFullScreenAd());
        // The level's pay is measured, not assumed, and becomes the unit for the check below. With
        // a pay of 10, a watched video must leave 20 more than before the win, a skipped one 10.
        const int paidLevel = shell::SaveData::Instance->Coins - coinsBefore;
        ASSERT_GT(paidLevel, 0);
        ASSERT_TRUE(ui::press(kUi + "RewardPanel/DoubleRewardBtn"));
        EXPECT_TRUE(fullScreenUp());
        ASSERT_TRUE(waitUntilNoFullScreenAd());
        engine.runFor(5); // a late or repeated reward would land here
        EXPECT_EQ(shell::SaveData::Instance->Coins, coinsBefore + paidLevel * (c.pays ? 2 : 1));
    } else {
        match::CharacterManager::Instance()->player.get()->getComponent<match::CharacterBase>()->KillCharacter(true);
        // No frame is run after the kill, so the revive button has to be up at once.
        ASSERT_TRUE(ui::isVisible(kUi + "ReviveButton"));
        ASSERT_TRUE(ui::press(kUi + "ReviveButton"));
        EXPECT_TRUE(fullScreenUp());
        ASSERT_TRUE(waitUntilNoFullScreenAd());
        engine.runFrames(2);
        // Loading the level again destroys the old controller and empties the weak reference, so
        // !old means that the level was restarted.
        EXPECT_EQ(!old, c.pays) << "a watched video starts the level again, a skipped one leaves the loss";
    }
    // A skipped video still counts as shown; only one watched to the end counts as completed.
    EXPECT_EQ(Adwick::Counts().rewardedShown, 1);
    EXPECT_EQ(Adwick::Counts().rewardedCompleted, c.pays ? 1 : 0);
}

// Both endings are paired with both ways of watching, so each reward is tested paid and unpaid.
INSTANTIATE_TEST_SUITE_P(WatchedAndSkipped, LevelAdsTest,
                         testing::Values(Case{Ending::Win, RewardedWatch::WatchToEnd, true},
                                         Case{Ending::Win, RewardedWatch::CloseEarly, false},
                                         Case{Ending::Loss, RewardedWatch::WatchToEnd, true},
                                         Case{Ending::Loss, RewardedWatch::CloseEarly, false}));

} // namespace
