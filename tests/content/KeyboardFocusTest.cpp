// Keyboard and gamepad players: every screen and dialogue opens with its
// primary action highlighted (a question on its safe answer), Enter presses
// it at once, and the arrows go the way they point from there.

#include "match/MatchFixture.h"

#include "content/launch/Launch.h"
#include "content/scenes/GamePlayScene.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Palette.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiNavigation.h"
#include "engine/ui/UiPaths.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/rating/PFM_RateDialog.h"

namespace {

using namespace engine;
namespace ui = engine::ui;

const std::string kMenu = "MainMenu/Canvas/";
const std::string kLevel = "Gameplay/LevelUi/";

class KeyboardFocusTest : public matchtest::MatchFixture {
protected:
    void tap(Key key) {
        Input::get().setKey(key, true);
        engine.step();
        Input::get().setKey(key, false);
        engine.step();
    }
    // "Panel/NoButton": the focused control with its parent, or "" for none.
    static std::string focus() {
        const ui::Selectable* s = ui::UiNavigation::get().focused();
        if (!s) return "";
        const SceneObject* parent = s->object().parent();
        return (parent ? parent->name() + "/" : "") + s->object().name();
    }
    bool pressWhenShown(const std::string& path) {
        return engine.runUntil([&] { return ui::isVisible(path) && ui::press(path); }, 5);
    }
    bool settlesOn(const std::string& expected, double seconds = 3) {
        return engine.runUntil([&] { return focus() == expected; }, seconds);
    }
    shell::StartupSequence startup;
};

TEST_F(KeyboardFocusTest, MenusAndTheirQuestionsOpenOnTheirPrimaryAction) {
    shell::SaveData::Instance = std::make_shared<shell::SaveData>();
    shell::SaveData::Instance->Coins = 500;
    content::Launch{}.start(engine, startup);
    ASSERT_TRUE(engine.runUntil([] { return ui::isVisible("MainMenu/Canvas"); }, 8));
    EXPECT_TRUE(settlesOn("Canvas/PlayButton"));

    const struct {
        const char* open; // pressed on the menu
        const char* focused;
    } questions[] = {
        {"SettingsButton", "Panel/SaveButton"},
        {"ExitButton", "Panel/NoButton"},        // QUIT GAME? opens on STAY
        {"ResetButton", "Panel/Cancel"},         // and the reset on Cancel
    };
    for (const auto& q : questions) {
        SCOPED_TRACE(q.open);
        ASSERT_TRUE(pressWhenShown(kMenu + q.open));
        EXPECT_TRUE(settlesOn(q.focused));
        tap(Key::Escape);
        EXPECT_TRUE(settlesOn("Canvas/PlayButton")) << "closing gives the menu its primary back";
    }
    // The reset's destructive answer is not the green, preselected one.
    ASSERT_TRUE(pressWhenShown(kMenu + "ResetButton"));
    engine.runFrames(2);
    const ui::Image* reset = ui::find("NativeOverlay/Alert/Panel/Reset")->getComponent<ui::Image>();
    const ui::Image* cancel = ui::find("NativeOverlay/Alert/Panel/Cancel")->getComponent<ui::Image>();
    EXPECT_NE(reset->color(), ui::palette::go);
    EXPECT_EQ(cancel->color(), ui::palette::go);
    tap(Key::Enter);
    EXPECT_FALSE(ui::isVisible("NativeOverlay/Alert")) << "Enter answered at once";
    EXPECT_EQ(shell::SaveData::Instance->Coins, 500) << "Enter said yes to the reset";

    // Enter on the menu plays at once; the selection opens on PLAY too.
    ASSERT_TRUE(settlesOn("Canvas/PlayButton"));
    ASSERT_TRUE(pressWhenShown(kMenu + "TopsButton"));
    EXPECT_TRUE(settlesOn("Actions/PlayButton"));
    tap(Key::Enter);
    EXPECT_TRUE(engine.runUntil([] { return ui::isVisible("Gameplay/LevelUi"); }, 3));
}

// The rating opens on Submit, Up reaches the stars; a low rating's feedback
// panel opens on its text, as its Send waits for some.
TEST_F(KeyboardFocusTest, TheRatingDialogOpensOnSubmitAndItsFeedbackOnTheText) {
    content::Launch{}.start(engine, startup);
    ASSERT_TRUE(engine.runUntil([] { return ui::isVisible("MainMenu/Canvas"); }, 8));
    ASSERT_TRUE(pressWhenShown(kMenu + "RateButton"));
    EXPECT_TRUE(settlesOn("RatingPanel/SubmitRating"));
    tap(Key::Up);
    EXPECT_EQ(focus(), "RatingPanel/RatingSlider");
    // One star a key, as on a touch screen's stars.
    auto* dialog = engine::findFirst<shell::PFM_RateDialog>();
    ASSERT_NE(dialog, nullptr);
    for (int stars = 1; stars <= 3; ++stars) {
        tap(Key::Right);
        EXPECT_EQ(dialog->CurrentRating(), stars);
    }
    tap(Key::Left);
    EXPECT_EQ(dialog->CurrentRating(), 2);
    tap(Key::Down);
    EXPECT_EQ(focus(), "RatingPanel/SubmitRating");
    tap(Key::Enter); // two stars
    EXPECT_TRUE(settlesOn("FeedbackPanel/ReviewInput"));
    tap(Key::Escape);
    EXPECT_TRUE(settlesOn("Canvas/PlayButton")) << "closing the rating gives the menu its primary back";
}

TEST_F(KeyboardFocusTest, TheLevelsDialoguesOpenOnResumeNextAndRetry) {
    shell::GameManager::ResetInstance();
    content::Launch::on(shell::Scenes::GamePlay).start(engine, startup);
    engine.runFor(6);
    content::pauseRunningLevel();
    EXPECT_TRUE(settlesOn("Panel/ResumeButton"));
    tap(Key::Enter);
    EXPECT_FALSE(ui::isVisible(kLevel + "PauseDialogue"));

    shell::GameManager::Instance()->GameWin();
    ASSERT_TRUE(engine.runUntil([] { return ui::isVisible(kLevel + "GameWinDialogue"); }, 4));
    EXPECT_TRUE(settlesOn("Panel/NextButton"));
    const struct {
        Key key;
        const char* then;
    } moves[] = {{Key::Right, "Panel/NextButton"}, {Key::Left, "Panel/MenuButton"}, {Key::Right, "Panel/NextButton"}};
    for (const auto& m : moves) {
        tap(m.key);
        EXPECT_EQ(focus(), m.then);
    }

    // The loss comes from a fresh level.
    shell::GameManager::Instance()->ReloadGame = true;
    shell::GameManager::Instance()->GC->ReloadGame();
    engine.runFor(6);
    shell::GameManager::Instance()->GameLoose();
    ASSERT_TRUE(engine.runUntil([] { return ui::isVisible(kLevel + "GameLooseDialogue"); }, 4));
    EXPECT_TRUE(settlesOn("Panel/RetryButton"));
}

} // namespace
