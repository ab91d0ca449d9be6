/*
 * Builds a complete level in code and gives tests the means to start it, advance it and inspect
 * what it saved. A test normally stores progress with saved(), calls build(), adjusts the
 * controller's fields, then calls start(), which hooks the counters and activates the root. From
 * there it acts through the game manager and moves time with runGame(). The save record, settings,
 * time scale and game manager are shared by all levels of a test, so a test that builds several
 * has to reset what the earlier one changed.
 */
#pragma once
// A level controller with every display, dialogue and button it drives, on
// the virtual clock, over a fresh save record in its own data folder. The
// values are the game's: 10 coins by level, 2 s to the result, 5 s revive.

#include <memory>

#include <gtest/gtest.h>

#include "support/DataScope.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/TempFolder.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/ProcessStateGuard.h"
#include "shared/SharedUtils.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"
#include "shell/settings/PFMSettings.h"

namespace leveltest {

using engine::SceneObject;

class LevelFixture : public testing::Test {
protected:
    // Plain pointers into the scene: the objects hang under root and go when it is destroyed.
    // Those without an initial value may be read only after build() has filled them.
    struct Level {
        SceneObject* root = nullptr;
        shell::PFM_GamePlay* gc = nullptr;
        SceneObject *scorePanel, *subPanel, *counterPanel, *pause, *exit, *rewardPanel, *doubleButton, *win, *winMenu,
            *winNext, *loose;
        engine::ui::Text *score, *players, *subCurrent, *subNext, *counter, *reward;
        engine::ui::Image *subProgress, *reviveFill;
        engine::ui::Button* revive;
        // Counted by the hooks that start() adds, so a level that was only built keeps them at 0.
        int won = 0, ended = 0, leaving = 0;

        // Asks for the state in the hierarchy, so everything reads as hidden while the root is
        // inactive.
        bool shown(const SceneObject* o) const { return o->activeInHierarchy(); }
        bool reviveShown() const { return revive->object().activeInHierarchy(); }
    };

    // Runs after the members below are constructed, so the guard, the data folder and the engine
    // are in place before the shared settings change.
    LevelFixture() {
        shared::SharedUtils::ProjectID = 4217;
        shared::SharedUtils::EnableLogs = true;
        auto s = std::make_unique<shell::PFMSettings>();
        s->EnableAdvertisements = true;
        // Only the two result placements are defined. The pause test depends on PauseScreen being
        // absent.
        s->AdPlacement = {{true, shared::PlacementNames::LevelComplete, shared::Networks::ADMOB},
                          {true, shared::PlacementNames::LevelFailed, shared::Networks::ADMOB}};
        shell::PFMSettings::ReplaceInstance(std::move(s));
    }

    // Progress as stored before the level starts.
    static shell::SaveData& saved(int level) {
        // Replaces the whole record, so coins and high score go back to their defaults. The
        // returned reference is good until the record is replaced again.
        shell::SaveData::Instance = std::make_shared<shell::SaveData>();
        shell::SaveData::Instance->Level = level;
        return *shell::SaveData::Instance;
    }
    // Looks the record up at each call, so it follows a replacement.
    static shell::SaveData& progress() { return *shell::SaveData::Instance; }
    // What the save file holds, read back as a new record.
    static shell::SaveData onDisk() {
        // Starts from a default record. If the file is missing or unreadable the test is marked as
        // failed but continues, and later comparisons see whatever this record then holds.
        shell::SaveData data;
        const auto bytes = engine::Files::readAllText(shell::PFM_SaveSystem::SavePath());
        EXPECT_TRUE(bytes && shell::PFM_SaveSystem::ReadStoredText(*bytes, data)) << "no readable save file";
        return data;
    }

    // Built inactive, dialogues open, so starting shows what the controller sets.
    Level build() {
        Level l;
        l.root = engine::createObject("Level");
        // Switched off before the controller is added, so that the references and values below are
        // all assigned before start() activates it.
        l.root->setActive(false);
        l.gc = l.root->addComponent<shell::PFM_GamePlay>();
        // Everything is made a child of the root, so one destroyImmediate on the root removes the
        // whole level.
        auto node = [&](const char* name) { return engine::createObject(name, l.root); };
        auto text = [&](const char* name) { return node(name)->addComponent<engine::ui::Text>(); };
        l.scorePanel = node("ScorePanel");
        l.subPanel = node("SubLevelPanel");
        l.counterPanel = node("StartCounter");
        l.pause = node("PauseDialogue");
        l.exit = node("ExitDialogue");
        l.rewardPanel = node("RewardPanel");
        l.doubleButton = node("DoubleRewardBtn");
        l.win = node("GameWinDialogue");
        l.winMenu = node("WinMenu");
        l.winNext = node("WinNext");
        l.loose = node("GameLooseDialogue");
        l.score = text("Score");
        l.players = text("Players");
        l.subCurrent = text("SubCurrent");
        l.subNext = text("SubNext");
        l.counter = text("Counter");
        l.reward = text("Reward");
        l.subProgress = node("SubProgress")->addComponent<engine::ui::Image>();
        l.reviveFill = node("ReviveFill")->addComponent<engine::ui::Image>();
        l.revive = node("Revive")->addComponent<engine::ui::Button>();

        shell::PFM_GamePlay& g = *l.gc;
        g.Players = {{node("Player")}};
        g.EnableScoring = true;
        g.EnableRewardSystem = true;
        // With the multiplier below, a win on level 4 is worth 10 * 4 = 40 coins, while a loss
        // pays the plain 10.
        g.GameReward.BaseAmount = 10;
        g.GameReward.MultiplierCondition = shared::RewardMultipliers::Level;
        g.GameWinDelay = 2;
        g.GameLooseDelay = 2;
        g.EnableReviveSystem = true;
        g.ReviveCountdown = 5;
        g.ScorePanel = l.scorePanel;
        g.ScoreText = l.score;
        g.RemainingPlayersText = l.players;
        g.SubLevelPanel = l.subPanel;
        g.SubCurrentLevel = l.subCurrent;
        g.SubNextLevel = l.subNext;
        g.SubLevelProgress = l.subProgress;
        g.StartCounterObject = l.counterPanel;
        g.StartCounterText = l.counter;
        g.PauseDialogue = l.pause;
        g.ExitDialogue = l.exit;
        g.RewardPanel = l.rewardPanel;
        g.DoubleRewardBtn = l.doubleButton;
        g.RewardText = l.reward;
        g.GameWinDialogue = l.win;
        g.GameWinMenuButton = l.winMenu;
        g.GameWinNextButton = l.winNext;
        g.GameLooseDialogue = l.loose;
        g.ReviveButton = l.revive;
        g.ReviveFill = l.reviveFill;
        return l;
    }

    // Enables the level (its hooks counted) and runs its first frame.
    void start(Level& l) {
        // Hooked before activation, so nothing raised during the first frame is missed. The
        // lambdas hold a reference to the caller's Level, which must stay where it is while the
        // controller can still raise these events.
        l.gc->OnLevelWon.add([&l] { ++l.won; });
        l.gc->OnLevelEnded.add([&l] { ++l.ended; });
        l.gc->OnLevelLeaving.add([&l] { ++l.leaving; });
        l.root->setActive(true);
        engine.step();
    }

    // Runs frames until `seconds` of scaled game time have passed.
    void runGame(double seconds) {
        // The deadline is in scaled time. At the scale of 0.01 behind a result dialogue, one
        // second of it takes about 6000 frames of 1/60 s; at a scale of 0 it would never be
        // reached.
        const double until = engine::Time::time() + seconds;
        engine.runUntil([&] { return engine::Time::time() >= until; }, 1e7);
    }

    static shell::GameManager& game() { return *shell::GameManager::Instance(); }

    // Declared first and so destroyed last, after the engine and the data folder have gone.
    testsupport::ProcessStateGuard guard;
    // Outlives the engine, which writes the preferences as it shuts down.
    testsupport::DataScope data;
    // Declared last, so it is destroyed first, while the data folder and the guard still exist.
    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
};

} // namespace leveltest
