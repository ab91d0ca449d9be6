// The gameplay screen as the player meets it: the real scene, its level
// controller and dialogues, driven through its buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "support/DataScope.h"
#include "content/audio/Clips.h"
#include "content/launch/Launch.h"
#include "engine/animation/Animator.h"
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
#include "match/characters/CharacterCollision.h"
#include "match/flow/CharacterManager.h"
#include "match/hazard/ExplosionManager.h"
#include "content/scenes/SplashScene.h"
#include "support/ProcessStateGuard.h"
#include "shell/ads/FakeMediation.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/SaveData.h"
#include "shell/settings/PFMSettings.h"

namespace {

using adstest::FakeMediation;
using engine::Time;
namespace ui = engine::ui;

const std::string kUi = "Gameplay/LevelUi/";

class LevelScreenTest : public testing::Test {
protected:
    LevelScreenTest() {
        shell::GameManager::ResetInstance();
        shell::SaveData::Instance.reset();
        engine::Random::seed(11);
        content::Launch::on(shell::Scenes::GamePlay).start(engine, startup);
        engine.step();
    }
    ~LevelScreenTest() override {
        shell::SaveData::Instance.reset();
        shell::GameManager::ResetInstance();
    }

    static shell::PFM_GamePlay* level() { return shell::GameManager::Instance()->GC.get(); }
    // Past the lobby and the match's countdown: every top is driving.
    void playUntilGo() { engine.runFor(6); }
    // The scene is loaded again and its new level has started.
    bool reloaded(const engine::WeakRef<shell::PFM_GamePlay>& old) {
        engine.runFrames(2);
        return !old && level() && level()->isActiveAndEnabled();
    }
    // The scene is loaded again and opens on the player selection, no level running.
    bool backAtSelection(const engine::WeakRef<shell::PFM_GamePlay>& old) {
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
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(ui::press(kUi + "PauseButton")) << "the dialogue's backdrop covers the screen";

    ASSERT_TRUE(ui::press(kUi + "PauseDialogue/Panel/ResumeButton"));
    EXPECT_FALSE(ui::isVisible(kUi + "PauseDialogue"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    engine::Preferences::deleteKey("LoadPlayerSelec");
    engine::WeakRef<shell::PFM_GamePlay> old = level();
    ASSERT_TRUE(ui::press(kUi + "PauseButton"));
    ASSERT_TRUE(ui::press(kUi + "PauseDialogue/Panel/MenuButton"));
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
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    const std::size_t requests = facade.shown().size();
    EXPECT_GT(requests, 0u) << "pausing asks for its ads";
    content::pauseRunningLevel();
    EXPECT_EQ(facade.shown().size(), requests) << "a second press while paused pauses nothing again";
    ASSERT_TRUE(ui::press(kUi + "PauseDialogue/Panel/ResumeButton"));
    EXPECT_FALSE(ui::isVisible(kUi + "PauseDialogue"));

    shell::GameManager::Instance()->GameWin();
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

TEST_P(PauseDuringTheEnding, DoesNotHoldTheResult) {
    const auto [input, ending] = GetParam();
    playUntilGo();
    if (ending == Ending::Win) {
        shell::GameManager::Instance()->GameWin();
    } else {
        shell::GameManager::Instance()->GameLoose();
    }
    engine.runFor(0.5);
    if (input == PauseInput::Button) {
        ui::press(kUi + "PauseButton");
    } else {
        content::pauseRunningLevel();
    }
    EXPECT_FALSE(ui::isVisible(kUi + "PauseDialogue"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    engine.runFor(1.6);
    EXPECT_TRUE(ui::isVisible(kUi + (ending == Ending::Win ? "GameWinDialogue" : "GameLooseDialogue")));
}

INSTANTIATE_TEST_SUITE_P(InputsAndEndings, PauseDuringTheEnding,
                         testing::Combine(testing::Values(PauseInput::Button, PauseInput::Key),
                                          testing::Values(Ending::Win, Ending::Loss)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == PauseInput::Button ? "Button" : "Key") +
                                    (std::get<1>(info.param) == Ending::Win ? "AfterAWin" : "AfterALoss");
                         });

TEST_F(LevelScreenTest, GameplayMusicLoopsAndButtonsClick) {
    content::buildSoundController();
    engine.runFrames(2);
    ASSERT_NE(level(), nullptr);
    // The level cross-faded to its music when it started; start it again now the controller is there.
    level()->object().setActive(false);
    level()->object().setActive(true);
    engine.runFor(2.5);
    auto* sfx = shell::PFM_SFXController::Instance();
    ASSERT_NE(sfx, nullptr);
    engine::AudioSource* music = sfx->BGAudioSource.get();
    ASSERT_TRUE(music->clip());
    EXPECT_EQ(music->clip(), content::clips::gameplayMusic());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());

    playUntilGo();
    ASSERT_TRUE(ui::press(kUi + "PauseButton"));
    EXPECT_EQ(sfx->SFXAudioSource->clip(), content::clips::buttonPress());
    EXPECT_TRUE(sfx->SFXAudioSource->isPlaying());
    EXPECT_TRUE(music->isPaused());
    ASSERT_TRUE(ui::press(kUi + "PauseDialogue/Panel/ResumeButton"));
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(LevelScreenTest, AWinPaysByLevelAndItsVideoDoublesIt) {
    FakeMediation facade;
    playUntilGo();
    shell::GameManager::Instance()->GameWin(); // as the match reports its last top standing
    EXPECT_TRUE(engine::findFirst<match::ExplosionManager>()->deactivated());
    engine.runFor(2.1);

    EXPECT_TRUE(ui::isVisible(kUi + "GameWinDialogue"));
    EXPECT_EQ(ui::readText(kUi + "RewardPanel/RewardText"), "10");
    EXPECT_EQ(shell::SaveData::Instance->Coins, 110);
    EXPECT_FALSE(ui::press(kUi + "PauseButton")) << "covered by the result";
    ASSERT_TRUE(ui::press(kUi + "RewardPanel/DoubleRewardBtn"));
    EXPECT_EQ(facade.shown().back(), "ShowRewardedVideo Double_Rewards 0");
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(ui::readText(kUi + "RewardPanel/RewardText"), "20");
    EXPECT_EQ(shell::SaveData::Instance->Coins, 120);
    EXPECT_FALSE(ui::isVisible(kUi + "RewardPanel/DoubleRewardBtn"));

    engine::WeakRef<shell::PFM_GamePlay> old = level();
    ASSERT_TRUE(ui::press(kUi + "GameWinDialogue/Panel/NextButton"));
    EXPECT_TRUE(shell::GameManager::Instance()->RestartGamePlay);
    EXPECT_TRUE(reloaded(old));
    EXPECT_EQ(level()->currentLevel, 2);
}

// The player's level in the HUD and on either result ("LEVEL 3 CLEARED").
TEST_F(LevelScreenTest, TheLevelIsShownInTheHudAndOnTheResult) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        engine.runFrames(2);
        ASSERT_TRUE(shell::SaveData::Instance);
        shell::SaveData::Instance->Level = 3;
        engine::WeakRef<shell::PFM_GamePlay> old = level();
        ASSERT_TRUE(old);
        shell::GameManager::Instance()->ReloadGame = true; // straight back into a level, as Next does
        level()->ReloadGame();
        ASSERT_TRUE(reloaded(old));
        EXPECT_EQ(ui::readText("Gameplay/HUD/LevelText"), "LEVEL 3");
        playUntilGo();
        win ? shell::GameManager::Instance()->GameWin() : shell::GameManager::Instance()->GameLoose();
        engine.runFor(2.1);
        EXPECT_EQ(ui::readText(kUi + (win ? "GameWinDialogue" : "GameLooseDialogue") + "/Panel/LevelText"),
                  win ? "LEVEL 3 CLEARED" : "LEVEL 3 FAILED");
        EXPECT_TRUE(ui::isVisible(kUi + (win ? "GameWinDialogue" : "GameLooseDialogue") + "/Panel/LevelText"));
    }
}

// Where every top stands, by name (the player's top as "YOU").
std::map<std::string, engine::vec3> standing() {
    std::map<std::string, engine::vec3> out;
    for (const auto& ref : match::CharacterManager::Instance()->Characters) {
        if (const match::CharacterBase* c = ref.get(); c && !c->IsDead) out[c->object().name()] = c->transform().position();
    }
    return out;
}

// Paused for 700 s (the dialogue, then the store over it), the match has not
// moved: no top, no blast, no elimination; the kill line's pop, an interface
// animation, still plays out.
TEST_F(LevelScreenTest, APauseFreezesTheMatchAndItsInterfaceStillAnimates) {
    FakeMediation facade;
    playUntilGo();
    auto* hazard = engine::findFirst<match::ExplosionManager>();
    int blasts = 0;
    hazard->OnBlast.add([&](const std::vector<std::string>&) { ++blasts; });
    ASSERT_FALSE(level()->GameEnded);
    const auto before = standing();
    ASSERT_GE(before.size(), 2u);
    const double matchTime = Time::time();
    content::pauseRunningLevel();
    auto* banner = ui::find("Gameplay/HUD/KillBanner");
    ASSERT_NE(banner, nullptr);
    banner->getComponent<engine::Animator>()->setTrigger("Kill");
    engine.runFor(350);
    EXPECT_NEAR(banner->transform().localScale().x, 1.0f, 1e-3) << "the interface stopped with the match";
    ASSERT_TRUE(ui::press(kUi + "PauseDialogue/Panel/StoreButton"));
    engine.runFor(350);
    EXPECT_EQ(standing(), before) << "tops moved or went out while paused";
    EXPECT_EQ(blasts, 0);
    EXPECT_FALSE(level()->GameEnded);
    EXPECT_NEAR(Time::time(), matchTime, 1e-6) << "match time ran on";
    EXPECT_FLOAT_EQ(shell::PFMSettings::GetPauseTimeScale(), 0.01f) << "the kit setting is kept";
}

// A full-screen ad over a level in play (the launch's app-open) holds the
// match until it closes, then the match goes on by itself.
TEST_F(LevelScreenTest, AFullScreenAdHoldsTheMatchUntilItCloses) {
    FakeMediation facade;
    playUntilGo();
    facade.fullScreenActive = true;
    engine.step();
    const auto before = standing();
    engine.runFor(30);
    EXPECT_EQ(standing(), before);
    EXPECT_FALSE(ui::isVisible(kUi + "PauseDialogue")) << "the ad is no pause the player must end";
    facade.fullScreenActive = false;
    engine.step();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

class ReviveTest : public LevelScreenTest {
protected:
    match::CharacterManager* match() { return match::CharacterManager::Instance(); }
    match::CharacterBase* playerTop() {
        engine::SceneObject* p = match()->player.get();
        return p ? p->getComponent<match::CharacterBase>() : nullptr;
    }
    // The player's top goes out: a kill credited to it first, so the revive has one to keep.
    void loseWithAKill() {
        playUntilGo();
        playerTop()->ReceiveKill();
        shell::GameManager::Instance()->UpdateScore(1);
        playerTop()->KillCharacter(true);
        ASSERT_TRUE(level()->GameEnded);
    }
    // The spawn point farthest from its nearest rival.
    engine::vec3 farthestSpawn() {
        engine::vec3 best{};
        float bestDistance = -1;
        for (const auto& ref : match()->AISpawns) {
            const engine::vec3 at = ref->transform().position();
            float nearest = 1e9f;
            for (const auto& [name, pos] : standing())
                nearest = std::min(nearest, std::hypot(pos.x - at.x, pos.z - at.z));
            if (nearest > bestDistance) bestDistance = nearest, best = at;
        }
        return best;
    }
};

// Revive puts the player's top back into the same match, not a new level:
// the same rivals standing, the same kills, at the spawn point farthest from
// them, protected from pushes for about 2 s (shown on screen), once per level.
TEST_F(ReviveTest, AWatchedVideoBringsTheTopBackIntoTheSameMatch) {
    FakeMediation facade;
    loseWithAKill();
    EXPECT_TRUE(ui::isVisible(kUi + "ReviveButton"));
    const auto rivals = standing();
    const engine::vec3 spawn = farthestSpawn();
    engine::WeakRef<shell::PFM_GamePlay> same = level();
    ASSERT_TRUE(ui::press(kUi + "ReviveButton"));
    EXPECT_EQ(facade.shown().back(), "ShowRewardedVideo Revive 0");
    engine.runFrames(2);
    EXPECT_TRUE(level()->GameEnded) << "back before the video was watched";
    FakeMediation::CompleteRewardedVideo();
    engine.runFrames(3);

    ASSERT_TRUE(same) << "the level was started again";
    EXPECT_FALSE(level()->GameEnded);
    EXPECT_FALSE(ui::isVisible(kUi + "ReviveButton"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    match::CharacterBase* top = playerTop();
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->IsDead);
    EXPECT_TRUE(top->AutoMove) << "it drives at once";
    EXPECT_EQ(top->Kills, 1);
    EXPECT_EQ(shell::GameManager::Instance()->Score, 1);
    // It has driven a few frames from there.
    EXPECT_NEAR(top->transform().position().x, spawn.x, 0.6);
    EXPECT_NEAR(top->transform().position().z, spawn.z, 0.6);
    auto after = standing();
    EXPECT_EQ(after.count("YOU"), 1u);
    after.erase("YOU");
    std::set<std::string> before, now;
    for (const auto& [name, pos] : rivals) before.insert(name);
    for (const auto& [name, pos] : after) now.insert(name);
    EXPECT_EQ(now, before) << "not the same rivals";
    EXPECT_EQ(ui::readText("Gameplay/HUD/PlayersPanel/PlayersText"), std::to_string(now.size()));

    // Protected: a push leaves it driving; the HUD says so until it ends.
    EXPECT_TRUE(top->isProtected());
    EXPECT_TRUE(ui::readText("Gameplay/HUD/ProtectionBadge/ProtectionText").starts_with("PROTECTED"));
    top->m_collision->Pushback(engine::vec3(5, 0, 0), 3);
    EXPECT_TRUE(top->AutoMove) << "pushed while protected";
    engine.runFor(2.1);
    EXPECT_FALSE(top->isProtected());
    EXPECT_FALSE(ui::isVisible("Gameplay/HUD/ProtectionBadge"));
    top->m_collision->Pushback(engine::vec3(5, 0, 0), 3);
    EXPECT_FALSE(top->AutoMove) << "still protected after its time";

    // Once per level.
    top->KillCharacter(true);
    EXPECT_TRUE(level()->GameEnded);
    EXPECT_FALSE(ui::isVisible(kUi + "ReviveButton"));
}

// Gems pay for it too: the offer shows the price and the balance, and a
// revive paid with the gem is saved as spent.
// A rival the player pushed before its fall and that goes out after the
// revive is the player's kill: the kill line names YOU, and KILLS counts it
// (it was credited to the old top, which counts nothing any more: the line
// said YOU and KILLS stayed 0).
TEST_F(ReviveTest, APushFromBeforeTheFallCountsAfterTheRevive) {
    FakeMediation facade;
    playUntilGo();
    match::CharacterBase* pushed = nullptr;
    for (const auto& ref : match()->Characters)
        if (match::CharacterBase* c = ref.get(); c && c != playerTop()) pushed = c;
    ASSERT_NE(pushed, nullptr);
    pushed->m_collision->SetCollidedObject(&playerTop()->object());
    playerTop()->KillCharacter(true);
    ASSERT_TRUE(ui::press(kUi + "ReviveButton"));
    FakeMediation::CompleteRewardedVideo();
    engine.runFrames(3);
    ASSERT_FALSE(level()->GameEnded);

    pushed->KillCharacter(true);
    EXPECT_NE(ui::readText("Gameplay/HUD/KillBanner").find("BY <color=red>YOU<"), std::string::npos);
    EXPECT_EQ(shell::GameManager::Instance()->Score, 1);
    EXPECT_EQ(ui::readText("Gameplay/HUD/ScorePanel/ScoreText"), "1");
    EXPECT_EQ(playerTop()->Kills, 1);
}

TEST_F(ReviveTest, OneGemPaysWithoutAVideo) {
    FakeMediation facade;
    facade.rewardedAvailable = false;
    shell::GameManager::Instance()->InitializeGame();
    shell::SaveData::Instance->OtherCurrency = 1;
    loseWithAKill();
    ASSERT_TRUE(ui::isVisible(kUi + "ReviveButton")) << "offered with a gem and no video";
    engine.step();
    EXPECT_EQ(ui::readText(kUi + "ReviveButton/VideoLine"), "NO VIDEO");
    EXPECT_EQ(ui::readText(kUi + "ReviveButton/GemBalance"), "YOU HAVE 1 GEM");
    EXPECT_EQ(ui::readText(kUi + "ReviveButton/GemButton/Label"), "REVIVE: 1 GEM");
    ASSERT_TRUE(ui::press(kUi + "ReviveButton/GemButton"));
    engine.runFrames(2);
    EXPECT_FALSE(level()->GameEnded);
    EXPECT_EQ(shell::SaveData::Instance->OtherCurrency, 0);
    EXPECT_EQ(std::count(facade.events.begin(), facade.events.end(), "Sink gems 1 revive level_1"), 1);
    ASSERT_NE(playerTop(), nullptr);
    EXPECT_FALSE(playerTop()->IsDead);
}

TEST_F(ReviveTest, WithoutAVideoOrAGemNoReviveIsOffered) {
    FakeMediation facade;
    facade.rewardedAvailable = false;
    loseWithAKill();
    EXPECT_FALSE(ui::isVisible(kUi + "ReviveButton"));
}

// The kit logs every availability query, so the ring asks a few times a
// second rather than every frame (it was 60 log lines a second while the
// offer stood), and still follows a video that comes or goes.
TEST_F(ReviveTest, TheOfferAsksForAVideoAFewTimesASecond) {
    FakeMediation facade;
    loseWithAKill();
    ASSERT_TRUE(ui::isVisible(kUi + "ReviveButton"));
    const auto asked = [&] {
        return std::count_if(facade.calls.begin(), facade.calls.end(),
                             [](const std::string& c) { return c.starts_with("IsRewardedVideoAvailable"); });
    };
    const auto before = asked();
    engine.runFor(3);
    EXPECT_LE(asked() - before, 10) << "asked every frame";
    EXPECT_EQ(ui::readText(kUi + "ReviveButton/VideoLine"), "VIDEO");
    facade.rewardedAvailable = false;
    engine.runFor(0.6);
    EXPECT_EQ(ui::readText(kUi + "ReviveButton/VideoLine"), "NO VIDEO");
}

// A tap while the level-failed interstitial is opening is kept: the video
// follows once the ad has closed, and the ring says so meanwhile.
TEST_F(ReviveTest, ATapWhileAFullScreenAdOpensWaitsForItToClose) {
    FakeMediation facade;
    loseWithAKill();
    facade.fullScreenActive = true;
    ASSERT_TRUE(ui::press(kUi + "ReviveButton"));
    engine.runFrames(3);
    for (const std::string& call : facade.shown()) EXPECT_NE(call, "ShowRewardedVideo Revive 0") << "asked over the ad";
    EXPECT_EQ(ui::readText(kUi + "ReviveButton/VideoLine"), "AFTER THE AD");
    facade.fullScreenActive = false;
    engine.runFrames(2);
    EXPECT_EQ(facade.shown().back(), "ShowRewardedVideo Revive 0");
}

// The last rival standing alone ends the match: the offer goes, and nothing is paid.
TEST_F(ReviveTest, TheOfferGoesWhenTheMatchHasAWinner) {
    FakeMediation facade;
    loseWithAKill();
    ASSERT_TRUE(ui::isVisible(kUi + "ReviveButton"));
    auto rivals = match()->Characters;
    for (std::size_t i = 1; i < rivals.size(); ++i)
        if (match::CharacterBase* c = rivals[i].get()) c->KillCharacter(true);
    ASSERT_TRUE(engine.runUntil([&] { return !match()->CanRevivePlayer(); }, 6));
    engine.runFrames(2);
    EXPECT_FALSE(ui::isVisible(kUi + "ReviveButton"));
}

} // namespace
