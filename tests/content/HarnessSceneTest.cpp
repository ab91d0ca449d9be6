// The kit's test harness: its buttons drive score, sub-levels, a win and a
// loss through the game manager and the level controller, and the store.

#include "match/MatchFixture.h"

#include "content/launch/Launch.h"
#include "content/scenes/HarnessScene.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPaths.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/harness/PFM_Demo.h"
#include "shell/notifications/PFM_NotificationToast.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/store/PFM_StoreManager.h"

namespace {

using namespace engine;
namespace ui = engine::ui;

const std::string kButtons = "Harness/Canvas/Buttons/";
const std::string kLevel = "Harness/Canvas/Level/";

// Starts the harness scene on a save at level 4 and works it through its own buttons. The save is
// set before the launch, and the numbers 4, 5 and 40 in the tests follow from that level.
class HarnessSceneTest : public matchtest::MatchFixture {
protected:
    HarnessSceneTest() {
        shell::SaveData::Instance = std::make_shared<shell::SaveData>();
        shell::SaveData::Instance->Level = 4;
        content::Launch::on(content::kHarnessScene).start(engine, startup);
        // `EXPECT_TRUE` and not `ASSERT_TRUE`, because GoogleTest's fatal assertions return from
        // the function and cannot be used in a constructor.
        EXPECT_TRUE(engine.runUntil([] { return ui::isVisible("Harness/Canvas"); }, 5));
    }
    bool pressWhenShown(const std::string& path, double maxSeconds = 10) {
        return engine.runUntil([&] { return ui::isVisible(path) && ui::press(path); }, maxSeconds);
    }
    // Looked up on each call, because starting again replaces the level controller and a kept
    // pointer would refer to the old one.
    static shell::PFM_GamePlay* level() { return shell::GameManager::Instance()->GC.get(); }
    shell::StartupSequence startup;
};

TEST_F(HarnessSceneTest, ScoreAndSubLevelsUpToAWinThroughTheLevelController) {
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(ui::readText(kLevel + "LeaderboardRow/PlayerName"), "YOU");
    EXPECT_EQ(ui::readText(kLevel + "SubLevelPanel/SubCurrentLevel"), "4");
    ASSERT_TRUE(pressWhenShown(kButtons + "ScoreButton"));
    ASSERT_TRUE(pressWhenShown(kButtons + "ScoreButton"));
    // Each press adds 10, so two make 20, which is also the high score expected after the win.
    EXPECT_EQ(ui::readText(kLevel + "ScorePanel/Score"), "20");
    ASSERT_TRUE(pressWhenShown(kButtons + "SublevelButton"));
    ASSERT_TRUE(pressWhenShown(kButtons + "SublevelButton"));
    // The counter has moved from 0 to 2 and the level is still running; the third press ends it.
    EXPECT_EQ(level()->currentSublevel, 2);
    EXPECT_FALSE(level()->GameEnded);
    // The last sub-level wins the level.
    ASSERT_TRUE(pressWhenShown(kButtons + "SublevelButton"));
    EXPECT_TRUE(level()->GameEnded);
    ASSERT_TRUE(engine.runUntil([] { return ui::isVisible("Harness/Dialogues/GameWinDialogue"); }, 2));
    EXPECT_EQ(shell::SaveData::Instance->Level, 5);
    EXPECT_EQ(shell::SaveData::Instance->HighScore, 20);
    EXPECT_EQ(shell::SaveData::Instance->Coins, 100 + 4 * 10) << "the level's reward: level x 10";
    EXPECT_EQ(ui::readText("Harness/Dialogues/RewardPanel/RewardText"), "40");
}

TEST_F(HarnessSceneTest, ALossEndsTheLevelOnceAndAgainStartsAFreshOne) {
    ASSERT_TRUE(pressWhenShown(kButtons + "LooseButton"));
    // A win pressed during the loss's delay changes nothing.
    EXPECT_TRUE(ui::press(kButtons + "WinButton"));
    ASSERT_TRUE(engine.runUntil([] { return ui::isVisible("Harness/Dialogues/GameLooseDialogue"); }, 2));
    EXPECT_FALSE(ui::isVisible("Harness/Dialogues/GameWinDialogue")) << "the level ends once";
    // A loss keeps the level at 4 and pays a flat 10: 100 + 10 = 110, where a win at this level
    // pays 40.
    EXPECT_EQ(shell::SaveData::Instance->Level, 4);
    EXPECT_EQ(shell::SaveData::Instance->Coins, 110) << "a loss pays the base amount";

    // A weak reference, so it can be seen to turn empty when the old controller goes.
    const WeakRef<shell::PFM_GamePlay> old(level());
    ASSERT_TRUE(pressWhenShown("Harness/Dialogues/GameLooseDialogue/Panel/AgainButton"));
    // The old controller must be gone before the new one counts; otherwise `level()` could still
    // return the ended level and the wait would finish too soon.
    ASSERT_TRUE(engine.runUntil([&] { return !old && level() && ui::isVisible("Harness/Canvas"); }, 3));
    EXPECT_FALSE(level()->GameEnded);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "a fresh level is not left slowed down";
}

// A developer tries toasts over a result dialogue as well.
TEST_F(HarnessSceneTest, TheToastButtonsStayReachableOverAResultDialogue) {
    ASSERT_TRUE(pressWhenShown(kButtons + "WinButton"));
    ASSERT_TRUE(engine.runUntil([] { return ui::isVisible("Harness/Dialogues/GameWinDialogue"); }, 2));
    EXPECT_FALSE(ui::press(kButtons + "ScoreButton")) << "the dialogue's backdrop covers the level's buttons";
    // The bottom toast is requested last, so its text is the one left on the toast when it is read
    // below.
    for (const char* button : {"ToastTopButton", "ToastBottomButton"}) {
        EXPECT_TRUE(ui::press(std::string("Harness/Toasts/Buttons/") + button)) << button;
        engine.step();
    }
    const shell::PFM_NotificationToast* toast = shell::PFM_NotificationToast::Instance();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->notificationText->text(), "A warning at the bottom");
}

TEST_F(HarnessSceneTest, TheStoreButtonOpensTheStoreWithoutPausingOrWarnsWithoutOne) {
    ASSERT_TRUE(pressWhenShown(kButtons + "StoreButton"));
    engine.step();
    EXPECT_TRUE(ui::isVisible("Store/StorePanel"));
    // Time keeps running at full speed behind the open store.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    ASSERT_TRUE(pressWhenShown("Store/StorePanel/Panel/CloseButton"));

    // Destroyed immediately, so the manager is already gone when the button is pressed. The log
    // capture begins after that, which ties the warning to this press.
    engine::destroyImmediate(&shell::PFM_StoreManager::Instance()->object());
    LogCapture log;
    ASSERT_TRUE(pressWhenShown(kButtons + "StoreButton"));
    // The message is compared as it is logged, so rewording it means changing this line too.
    EXPECT_TRUE(log.has(LogSeverity::Warning, "StoreManager Instace not found !"));
    // The panel went together with the manager's object, and the press must not have made a new
    // one.
    EXPECT_EQ(ui::find("Store/StorePanel"), nullptr);
}

} // namespace
