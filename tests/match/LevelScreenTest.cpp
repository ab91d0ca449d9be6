// The gameplay screen as the player meets it: the real scene, its level
// controller and dialogues, driven through its buttons.

#include <gtest/gtest.h>

#include <tuple>

#include "support/DataScope.h"
#include "content/audio/Clips.h"
#include "content/Startup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "content/scenes/GamePlayScene.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Random.h"
#include "engine/platform/TempFolder.h"
#include "engine/time/Time.h"
#include "engine/ui/UiPaths.h"
#include "match/characters/CharacterBase.h"
#include "match/flow/CharacterManager.h"
#include "match/hazard/ExplosionManager.h"
#include "content/scenes/SplashScene.h"
#include "support/ProcessStateGuard.h"
#include "shell/ads/FakeMediation.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/SaveData.h"

namespace {

using adstest::FakeMediation;
using engine::Time;
namespace ui = engine::ui;

// Common prefix of the level's buttons, dialogues and reward panel; the player selection has its
// own root and is addressed without it.
const std::string kUi = "Gameplay/LevelUi/";

// Starts the game on the gameplay scene for each test. Members are built in declaration order
// before the constructor body runs and destroyed in reverse after the destructor body, so the
// engine outlives the startup sequence, and the guard and data scope outlive both.
class LevelScreenTest : public testing::Test {
protected:
    // The singletons are dropped before the game starts, so coins and level progress held in them
    // by an earlier test cannot leak in. The fixed seed has to come before startGame to make the
    // run repeatable.
    LevelScreenTest() {
        shell::GameManager::ResetInstance();
        shell::SaveData::Instance.reset();
        engine::Random::seed(11);
        content::startGame(engine, startup, shell::Scenes::GamePlay);
        engine.step();
    }
    // The singletons are released here while the engine and the data scope still exist, as members
    // are destroyed only after this body.
    ~LevelScreenTest() override {
        shell::SaveData::Instance.reset();
        shell::GameManager::ResetInstance();
    }

    // The pointer is valid only until the scene reloads. Tests that reload keep a WeakRef to the
    // old level and call this again for the new one.
    static shell::PFM_GamePlay* level() { return shell::GameManager::Instance()->GC.get(); }
    // Past the lobby and the match's countdown: every top is driving.
    void playUntilGo() { engine.runFor(6); }
    // The scene is loaded again and its new level has started.
    bool reloaded(const engine::WeakRef<shell::PFM_GamePlay>& old) {
        // An expired old reference proves that the level was really replaced; without that check,
        // a level that never reloaded would pass as the new one.
        engine.runFrames(2);
        return !old && level() && level()->isActiveAndEnabled();
    }
    // The scene is loaded again and opens on the player selection, no level running.
    bool backAtSelection(const engine::WeakRef<shell::PFM_GamePlay>& old) {
        // Here too the old level must be gone, so hiding its screen and showing the selection over
        // it would not be enough.
        engine.runFrames(2);
        return !old && ui::isVisible("PlayerSelection/Canvas") && !ui::isVisible("Gameplay/LevelUi");
    }

    testsupport::ProcessStateGuard guard;
    testsupport::DataScope data;
    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
    shell::StartupSequence startup;
};

TEST_F(LevelScreenTest, PauseResumeAndMenuButtons) {
    playUntilGo();
    ASSERT_TRUE(ui::press(kUi + "PauseButton"));
    EXPECT_TRUE(ui::isVisible(kUi + "PauseDialogue"));
    // Pausing slows time to a hundredth instead of stopping it, so a scale of exactly 0 would fail
    // here.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    EXPECT_FALSE(ui::press(kUi + "PauseButton")) << "the dialogue's backdrop covers the screen";

    ASSERT_TRUE(ui::press(kUi + "PauseDialogue/Panel/ResumeButton"));
    EXPECT_FALSE(ui::isVisible(kUi + "PauseDialogue"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    // The key is cleared first, so the 1 read below can only have been written by the menu button.
    engine::Preferences::deleteKey("LoadPlayerSelec");
    engine::WeakRef<shell::PFM_GamePlay> old = level();
    ASSERT_TRUE(ui::press(kUi + "PauseButton"));
    ASSERT_TRUE(ui::press(kUi + "PauseDialogue/Panel/MenuButton"));
    // The flag is false on the way to the selection; the Next and Revive tests find it true and
    // land in a running level.
    EXPECT_FALSE(shell::GameManager::Instance()->RestartGamePlay);
    EXPECT_EQ(engine::Preferences::getInt("LoadPlayerSelec"), 1);
    EXPECT_TRUE(backAtSelection(old));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the reloaded level does not run at the pause scale";
}

TEST_F(LevelScreenTest, PauseKeyPausesOnlyALevelInPlay) {
    FakeMediation facade;
    playUntilGo();
    content::pauseRunningLevel();
    EXPECT_TRUE(ui::isVisible(kUi + "PauseDialogue"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    // The number of requests is kept so that the second press can be shown to add none.
    const std::size_t requests = facade.shown().size();
    EXPECT_GT(requests, 0u) << "pausing asks for its ads";
    content::pauseRunningLevel();
    EXPECT_EQ(facade.shown().size(), requests) << "a second press while paused pauses nothing again";
    ASSERT_TRUE(ui::press(kUi + "PauseDialogue/Panel/ResumeButton"));
    EXPECT_FALSE(ui::isVisible(kUi + "PauseDialogue"));

    shell::GameManager::Instance()->GameWin();
    // The result dialogue comes up after a delay, and 2.1 s is enough to get past it.
    engine.runFor(2.1);
    ASSERT_TRUE(ui::isVisible(kUi + "GameWinDialogue"));
    content::pauseRunningLevel();
    EXPECT_FALSE(ui::isVisible(kUi + "PauseDialogue")) << "the result dialogue stays in front";
}

// Once the level has ended, its result is on its way: the on-screen pause
// button and the pause key both leave the ending delay running.
enum class PauseInput { Button, Key };
enum class Ending { Win, Loss };
class PauseDuringTheEnding : public LevelScreenTest,
                             public testing::WithParamInterface<std::tuple<PauseInput, Ending>> {};

// Covers each pairing of input and ending, since button and key take different routes to the pause
// and a win and a loss open different dialogues.
TEST_P(PauseDuringTheEnding, DoesNotHoldTheResult) {
    const auto [input, ending] = GetParam();
    playUntilGo();
    if (ending == Ending::Win) {
        shell::GameManager::Instance()->GameWin();
    } else {
        shell::GameManager::Instance()->GameLoose();
    }
    // Half a second in, the level has ended but its result is still pending, which is the moment
    // under test.
    engine.runFor(0.5);
    if (input == PauseInput::Button) {
        // The return value is left unchecked: whether the button accepts the press does not
        // matter, only that no pause follows.
        ui::press(kUi + "PauseButton");
    } else {
        content::pauseRunningLevel();
    }
    EXPECT_FALSE(ui::isVisible(kUi + "PauseDialogue"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // 0.5 + 1.6 = 2.1 s, the same time an undisturbed win is given, so the input is allowed no
    // extra delay.
    engine.runFor(1.6);
    EXPECT_TRUE(ui::isVisible(kUi + (ending == Ending::Win ? "GameWinDialogue" : "GameLooseDialogue")));
}

INSTANTIATE_TEST_SUITE_P(InputsAndEndings, PauseDuringTheEnding,
                         testing::Combine(testing::Values(PauseInput::Button, PauseInput::Key),
                                          testing::Values(Ending::Win, Ending::Loss)),
                         [](const auto& info) {
                             // Yields names such as ButtonAfterAWin and KeyAfterALoss; googletest
                             // needs them unique within the suite.
                             return std::string(std::get<0>(info.param) == PauseInput::Button ? "Button" : "Key") +
                                    (std::get<1>(info.param) == Ending::Win ? "AfterAWin" : "AfterALoss");
                         });

TEST_F(LevelScreenTest, GameplayMusicLoopsAndButtonsClick) {
    // The fixture has already started the level by now, so the controller arrives too late to hear
    // its first request for music.
    content::buildSoundController();
    engine.runFrames(2);
    ASSERT_NE(level(), nullptr);
    // The level cross-faded to its music when it started; start it again now the controller is there.
    level()->object().setActive(false);
    level()->object().setActive(true);
    // Leaves time for the cross-fade to finish before the music source is inspected.
    engine.runFor(2.5);
    auto* sfx = shell::PFM_SFXController::Instance();
    ASSERT_NE(sfx, nullptr);
    engine::AudioSource* music = sfx->BGAudioSource.get();
    ASSERT_TRUE(music->clip());
    EXPECT_EQ(music->clip(), content::clips::gameplayMusic());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());

    // The level has to be in play before the pause button is of use.
    playUntilGo();
    ASSERT_TRUE(ui::press(kUi + "PauseButton"));
    EXPECT_EQ(sfx->SFXAudioSource->clip(), content::clips::buttonPress());
    EXPECT_TRUE(sfx->SFXAudioSource->isPlaying());
    // The music is paused, not stopped, and effects have a source of their own, so the click can
    // sound while the music is held.
    EXPECT_TRUE(music->isPaused());
    ASSERT_TRUE(ui::press(kUi + "PauseDialogue/Panel/ResumeButton"));
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(LevelScreenTest, AWinPaysByLevelAndItsVideoDoublesIt) {
    FakeMediation facade;
    playUntilGo();
    shell::GameManager::Instance()->GameWin(); // as the match reports its last top standing
    // The hazard is switched off at once, before the result dialogue appears, so it cannot go off
    // during the ending delay.
    EXPECT_TRUE(engine::findFirst<match::ExplosionManager>()->deactivated());
    engine.runFor(2.1);

    EXPECT_TRUE(ui::isVisible(kUi + "GameWinDialogue"));
    EXPECT_EQ(ui::readText(kUi + "RewardPanel/RewardText"), "10");
    // The save starts with 100 coins, and winning level 1 adds 10.
    EXPECT_EQ(shell::SaveData::Instance->Coins, 110);
    EXPECT_FALSE(ui::press(kUi + "PauseButton")) << "covered by the result";
    ASSERT_TRUE(ui::press(kUi + "RewardPanel/DoubleRewardBtn"));
    EXPECT_EQ(facade.shown().back(), "ShowRewardedVideo Double_Rewards 0");
    // The bonus is paid on completion of the video, not on the press. It adds the same 10 again,
    // so the text goes from 10 to 20 and the coins from 110 to 120.
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(ui::readText(kUi + "RewardPanel/RewardText"), "20");
    EXPECT_EQ(shell::SaveData::Instance->Coins, 120);
    // With the button gone, the reward cannot be doubled a second time.
    EXPECT_FALSE(ui::isVisible(kUi + "RewardPanel/DoubleRewardBtn"));

    engine::WeakRef<shell::PFM_GamePlay> old = level();
    ASSERT_TRUE(ui::press(kUi + "GameWinDialogue/Panel/NextButton"));
    EXPECT_TRUE(shell::GameManager::Instance()->RestartGamePlay);
    EXPECT_TRUE(reloaded(old));
    EXPECT_EQ(level()->currentLevel, 2);
}

TEST_F(LevelScreenTest, ReviveWatchesAVideoThenStartsTheLevelAgain) {
    FakeMediation facade;
    playUntilGo();
    engine::SceneObject* player = match::CharacterManager::Instance()->player.get();
    ASSERT_NE(player, nullptr);
    // Killing the player directly ends the level as a loss without having to steer the top out of
    // the arena.
    player->getComponent<match::CharacterBase>()->KillCharacter(true);
    EXPECT_TRUE(level()->GameEnded);
    EXPECT_TRUE(ui::isVisible(kUi + "ReviveButton"));

    engine::WeakRef<shell::PFM_GamePlay> old = level();
    ASSERT_TRUE(ui::press(kUi + "ReviveButton"));
    EXPECT_EQ(facade.shown().back(), "ShowRewardedVideo Revive 0");
    // Two frames are what reloaded() allows for a reload, so one triggered by the press alone
    // would already have cleared the old reference.
    engine.runFrames(2);
    EXPECT_TRUE(old) << "nothing happens until the video is watched";
    FakeMediation::CompleteRewardedVideo();
    EXPECT_TRUE(shell::GameManager::Instance()->RestartGamePlay);
    EXPECT_TRUE(reloaded(old));
    // 100 is the starting balance, so neither the loss nor the watched video has changed it.
    EXPECT_EQ(shell::SaveData::Instance->Coins, 100) << "a revive pays no reward";
}

} // namespace
