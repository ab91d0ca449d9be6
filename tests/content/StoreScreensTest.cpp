// The store where the player meets it: from the main menu, and over a
// paused level, which stays paused once the store closes.

#include "match/MatchFixture.h"

#include "content/launch/Launch.h"
#include "content/components/BackKey.h"
#include "content/scenes/StoreView.h"
#include "engine/time/Time.h"
#include "engine/ui/UiPaths.h"
#include "sdk/native/NativeServices.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/settings/PFMSettings.h"
#include "shell/store/PFM_StoreManager.h"

namespace {

using namespace engine;
namespace ui = engine::ui;

class StoreScreensTest : public matchtest::MatchFixture {
protected:
    // Tries once per check until the time runs out: nothing is pressed before it is visible, and a
    // press that returns false is tried again. The result is false only when no press succeeded in
    // time, so callers assert on it.
    bool pressWhenShown(const std::string& path, double maxSeconds = 20) {
        return engine.runUntil([&] { return ui::isVisible(path) && ui::press(path); }, maxSeconds);
    }
    shell::StartupSequence startup;
};

TEST_F(StoreScreensTest, TheMainMenuOpensTheStoreAndShowsTheNewBalanceAfterAPurchase) {
    // A new save with a known balance goes in before the launch, so the later amounts can be
    // exact: 150 coins less 90 for Item1 leaves 60.
    shell::SaveData::Instance = std::make_shared<shell::SaveData>();
    shell::SaveData::Instance->Coins = 150;
    content::Launch{}.start(engine, startup);
    ASSERT_TRUE(pressWhenShown("MainMenu/Canvas/StoreButton", 10));
    engine.step();
    EXPECT_TRUE(ui::isVisible("Store/StorePanel"));
    EXPECT_EQ(ui::readText("Store/StorePanel/Panel/CoinBalance/Amount"), "150");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the menu does not pause";

    // The purchase runs through two native alerts in turn, one to confirm and one to acknowledge;
    // the balances are read only after the second is dismissed.
    ASSERT_TRUE(pressWhenShown("Store/StorePanel/Panel/Items/Item1"));
    ASSERT_TRUE(pressWhenShown("NativeOverlay/Alert/Panel/Purchase"));
    ASSERT_TRUE(pressWhenShown("NativeOverlay/Alert/Panel/Ok"));
    EXPECT_EQ(ui::readText("Store/StorePanel/Panel/CoinBalance/Amount"), "60");
    EXPECT_EQ(ui::readText("Store/StorePanel/Panel/GemBalance/Amount"), "5");
    ASSERT_TRUE(pressWhenShown("Store/StorePanel/Panel/CloseButton"));
    engine.step();
    EXPECT_FALSE(ui::isVisible("Store/StorePanel"));
    // The menu's own badge must follow the purchase too, not just the store's panel.
    EXPECT_EQ(ui::readText("MainMenu/Canvas/CoinBadge/CoinsAmount"), "60");
}

TEST_F(StoreScreensTest, OverAPausedLevelTheStoreLeavesItPaused) {
    content::buildStore();
    content::Launch::on(shell::Scenes::GamePlay).start(engine, startup);
    engine.runFor(6);
    ASSERT_TRUE(pressWhenShown("Gameplay/LevelUi/PauseButton"));
    // A paused level runs at this constant, so the test compares with it rather than assuming
    // zero.
    const float paused = shell::PFMSettings::kFrozenTimeScale;
    ASSERT_FLOAT_EQ(Time::timeScale(), paused);
    ASSERT_TRUE(pressWhenShown("Gameplay/LevelUi/PauseDialogue/Panel/StoreButton"));
    engine.step();
    EXPECT_TRUE(ui::isVisible("Store/StorePanel"));
    // Back (Escape, a gamepad's B) closes the store first, then resumes the level.
    content::goBack();
    engine.step();
    EXPECT_FALSE(ui::isVisible("Store/StorePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), paused);
    EXPECT_TRUE(ui::isVisible("Gameplay/LevelUi/PauseDialogue"));
    // No frame runs after this call, so the time scale and the dialogue must both change within
    // it.
    content::goBack();
    EXPECT_FLOAT_EQ(Time::timeScale(), shell::PFMSettings::GetDefaultTimeScale());
    EXPECT_FALSE(ui::isVisible("Gameplay/LevelUi/PauseDialogue"));
}

} // namespace
