// The shell kit in a game of its own, with no part of Spin Tops Arena: the
// README's "Reusing the kits" example, kept compiling and true here. A scene
// with one level controller, the kit's start-up opening on it, a win reported
// through the game manager, and the reward saved.

#include <gtest/gtest.h>

#include "backend/null/NullBackend.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/TempFolder.h"
#include "engine/ui/Text.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/SaveData.h"
#include "shell/startup/StartupSequence.h"
#include "support/ProcessStateGuard.h"

namespace {

using namespace engine;

// --- the example ------------------------------------------------------------
// A level: the controller and the two things it shows at the end of it.
void buildMyLevel(Scene&) {
    SceneObject* level = createObject("MyLevel");
    level->setActive(false);
    auto* gc = level->addComponent<shell::PFM_GamePlay>();
    gc->Players = {{createObject("Player", level)}}; // the player's look; one here
    gc->EnableRewardSystem = true;
    gc->GameReward.BaseAmount = 25;
    gc->GameReward.MultiplierCondition = shared::RewardMultipliers::Level;
    gc->GameWinDelay = 1; // seconds of game time before the result shows
    gc->GameWinDialogue = createObject("WinDialogue", level);
    gc->RewardPanel = createObject("RewardPanel", level);
    gc->RewardText = createObject("Reward", level)->addComponent<ui::Text>();
    level->setActive(true);
}

int playOneLevel() {
    Engine engine{std::make_unique<VirtualClock>(1.0 / 60.0)};
    backend::NullBackend presenter(engine);
    engine.scenes().registerScene("MyLevel", buildMyLevel);

    // The kit's own steps (settings, save, first screen); the consent, project
    // record and mediation steps are left unplugged, so they complete at once.
    shell::StartupSequence startup;
    startup.setFirstScreen("MyLevel");
    startup.run();
    engine.step();

    shell::GameManager::Instance()->GameWin(); // what a match reports when the player wins
    engine.runFor(2);
    return shell::SaveData::Instance->Coins;
}
// ----------------------------------------------------------------------------

TEST(ShellKitExample, AGameOfItsOwnStartsOnItsLevelAndPaysAWin) {
    testsupport::ProcessStateGuard guard;
    test::TempFolder folder;
    DataFolder::setPath(folder.path());
    // A fresh save holds 100 coins; a win on level 1 pays 1 × 25.
    EXPECT_EQ(playOneLevel(), 125);
    EXPECT_EQ(shell::SaveData::Instance->Level, 2);
    DataFolder::setPath({});
}

} // namespace
