// The game as a player meets it, headless: splash, main menu, player
// selection, a match with the chosen top, its result and the way back, all
// through presses on the screens; and the script that drives them.

#include "match/MatchFixture.h"

#include "content/launch/Launch.h"
#include "engine/ui/MenuScript.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiPaths.h"
#include "match/characters/CharacterBase.h"
#include "sdk/native/NativeServices.h"
#include "shell/save/PFM_SaveSystem.h"

namespace {

using namespace engine;
namespace ui = engine::ui;

// Plays through the screens by pressing their elements by path. A plain `ui::press` is used where
// the element must be ready at that moment, and the waiting helpers where a scene change or a fade
// may still be running.
class GameFlowTest : public matchtest::MatchFixture {
protected:
    GameFlowTest() { AppInfo::setQuitHandler([this] { engine.quit(); }); }
    // The handler captures this fixture, so it is taken out before the engine it would quit is
    // destroyed with the base class.
    ~GameFlowTest() override { AppInfo::setQuitHandler(nullptr); }
    void startAtSplash() { content::Launch{}.start(engine, startup); }
    // Runs until the element can be pressed (shown, and no fade covers it), then presses it.
    bool pressWhenShown(const std::string& path, double maxSeconds = 20) {
        // The press is part of the condition: it is tried again until it succeeds, and the first
        // success ends the wait, so the element is pressed once. Visibility comes first, so a
        // hidden element is not pressed at all.
        return engine.runUntil([&] { return ui::isVisible(path) && ui::press(path); }, maxSeconds);
    }
    bool shownWithin(const std::string& path, double maxSeconds) {
        return engine.runUntil([&] { return ui::isVisible(path); }, maxSeconds);
    }
    shell::StartupSequence startup;
};

TEST_F(GameFlowTest, SplashMenuSelectionMatchWithTheChosenTopAndBack) {
    // The save is put in place before the start, and the game takes it over: the menu's badge
    // shows these 1000 coins.
    shell::SaveData::Instance = std::make_shared<shell::SaveData>();
    shell::SaveData::Instance->Coins = 1000;
    startAtSplash();
    engine.runFrames(2);
    EXPECT_TRUE(ui::isVisible("SplashScreen/Canvas"));
    // Brackets the length of the splash: after about 2.5 s the menu must not be there yet, and it
    // must appear within 4 s more.
    engine.runFor(2.5);
    EXPECT_FALSE(ui::isVisible("MainMenu/Canvas")) << "the splash left before its time";
    ASSERT_TRUE(shownWithin("MainMenu/Canvas", 4));
    EXPECT_EQ(ui::readText("MainMenu/Canvas/CoinBadge/CoinsAmount"), "1000");
    EXPECT_EQ(ui::readText("MainMenu/Canvas/LevelBadge/LevelAmount"), "LEVEL 1");

    ASSERT_TRUE(pressWhenShown("MainMenu/Canvas/TopsButton"));
    ASSERT_TRUE(shownWithin("PlayerSelection/Canvas", 3));
    // Lets the fade finish, because the presses that follow are tried only once.
    engine.runFor(1.2);
    // Browsing goes from index 0 to index 2, the same index the match is asked about further down.
    ASSERT_TRUE(ui::press("PlayerSelection/Canvas/NextButton"));
    ASSERT_TRUE(ui::press("PlayerSelection/Canvas/NextButton"));
    EXPECT_EQ(ui::readText("PlayerSelection/Canvas/PlayerName"), "LIME TWISTER");
    EXPECT_FALSE(ui::isVisible("PlayerSelection/Canvas/Actions/PlayButton")) << "a locked top can be played";
    ASSERT_TRUE(ui::press("PlayerSelection/Canvas/Actions/PurchaseButton"));
    ASSERT_TRUE(pressWhenShown("NativeOverlay/Alert/Panel/Ok"));
    // The purchase costs 150: 1000 - 150 = 850.
    EXPECT_EQ(shell::SaveData::Instance->Coins, 850);
    // Bought is chosen: PLAY starts with it.
    EXPECT_FALSE(ui::isVisible("PlayerSelection/Canvas/Actions/ChooseButton"));
    ASSERT_TRUE(pressWhenShown("PlayerSelection/Canvas/Actions/PlayButton"));

    // The manager, the player and its character may each be absent while the scene loads, so every
    // link is tested before it is used. A skin index of 0 or more means that the choice has been
    // applied.
    ASSERT_TRUE(engine.runUntil(
        [] {
            auto* cm = match::CharacterManager::Instance();
            auto* player = cm && cm->player.get() ? cm->player->getComponent<match::CharacterBase>() : nullptr;
            return player && player->skinIndex() >= 0;
        },
        10));
    EXPECT_FALSE(ui::isVisible("PlayerSelection/Canvas"));
    EXPECT_FALSE(ui::isVisible("MainMenu/Canvas"));
    auto* top = match::CharacterManager::Instance()->player->getComponent<match::CharacterBase>();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->skinIndex(), 2);
    // The index alone would not show what the player sees, so the object behind it must also have
    // the right name and be active.
    engine::SceneObject* worn = top->Skins.at(2).get();
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->name(), "Lime Twister");
    EXPECT_TRUE(worn->activeSelf());

    // The idle top drives off the arena: the result, then back to the selection.
    ASSERT_TRUE(pressWhenShown("Gameplay/LevelUi/GameLooseDialogue/Panel/MenuButton", 120));
    ASSERT_TRUE(shownWithin("PlayerSelection/Canvas", 3));
    // The flag goes with a return to the selection instead of the main menu, and the name below
    // shows that the chosen top outlived the match.
    EXPECT_EQ(Preferences::getInt("LoadPlayerSelec"), 1);
    EXPECT_EQ(ui::readText("PlayerSelection/Canvas/PlayerName"), "LIME TWISTER");
    ASSERT_TRUE(pressWhenShown("PlayerSelection/Canvas/BackButton"));
    EXPECT_TRUE(shownWithin("MainMenu/Canvas", 3));
}

TEST_F(GameFlowTest, AScriptPlaysThreeLevelsAndReturnsToTheMenu) {
    LogCapture log;
    startAtSplash();
    engine.step();
    const std::string result = "Gameplay/LevelUi/GameWinDialogue/Panel/";
    const std::string loss = "Gameplay/LevelUi/GameLooseDialogue/Panel/";
    // Steps are separated by line breaks or semicolons, and `|` gives alternatives: the test does
    // not fix who wins, so either dialogue's button will do. The first two results lead into
    // another level and the third leaves through MenuButton. That one lands on the player
    // selection, hence the press on BackButton before the menu is expected.
    engine::ui::MenuScript* script = engine::ui::startMenuScript(
        "press MainMenu/Canvas/PlayButton\n"
        "press " + result + "NextButton|" + loss + "RetryButton\n"
        "press " + result + "NextButton|" + loss + "RetryButton\n"
        "press " + result + "MenuButton|" + loss + "MenuButton\n"
        "press PlayerSelection/Canvas/BackButton; expect MainMenu/Canvas; quit");
    ASSERT_NE(script, nullptr);
    engine.runFor(600);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(script->finished());
    EXPECT_FALSE(script->failed());
    // One start from the menu and two from result dialogues make three levels, each counted once.
    EXPECT_EQ(shell::GameManager::Instance()->PlayCount, 3) << "levels ended";
    EXPECT_TRUE(ui::isVisible("MainMenu/Canvas"));
    // Waiting out a fade is not a failed press.
    EXPECT_FALSE(log.contains("ui::press")) << "the script logged its waits";
}

// Keyboard only: Escape as back on the menu (the quit question comes and
// goes), Enter to play, Escape to pause and again to resume.
TEST_F(GameFlowTest, TheKeyboardAloneReachesAndLeavesEveryScreen) {
    startAtSplash();
    engine.step();
    // The waits matter: 1.2 s lets the menu's fade end before the first key, and the 0.2 s after a
    // closing Escape lets the dialogue go before the next key is sent.
    engine::ui::MenuScript* script = engine::ui::startMenuScript(
        "expect MainMenu/Canvas; wait 1.2; key Escape; expect MainMenu/Canvas/ExitScreen; key Escape; wait 0.2;"
        "key Enter; expect Gameplay/LevelUi; wait 6; key Escape; expect Gameplay/LevelUi/PauseDialogue;"
        "key Escape; wait 0.2; quit");
    ASSERT_NE(script, nullptr);
    // The limit is for a single step, not for the whole script, which gets the 120 s below.
    script->timeout = 30;
    engine.runFor(120);
    EXPECT_FALSE(script->failed());
    EXPECT_TRUE(script->finished());
    EXPECT_FALSE(ui::isVisible("MainMenu/Canvas/ExitScreen"));
    EXPECT_FALSE(ui::isVisible("Gameplay/LevelUi/PauseDialogue")) << "Escape did not resume";
    // Hiding the pause dialogue is not enough; the clock must also be back at full speed.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// Escape (gamepad B) is "back" wherever the player is: the settings are put
// back as stored, the share sheet is cancelled, the player selection returns
// to the menu, and on the menu it asks to quit.
TEST_F(GameFlowTest, EscapeIsBackOnEveryScreenAndDialogue) {
    // The key is held for one frame and released for another. Without the release frame the next
    // call would look like the same key still held down and not like a new press.
    auto escape = [this] {
        Input::get().setKey(Key::Escape, true);
        engine.step();
        Input::get().setKey(Key::Escape, false);
        engine.step();
    };
    startAtSplash();
    ASSERT_TRUE(shownWithin("MainMenu/Canvas", 8));
    ASSERT_TRUE(pressWhenShown("MainMenu/Canvas/SettingsButton"));
    auto* music = ui::find("MainMenu/Canvas/SettingsScreen/Panel/MusicSlider")->getComponent<ui::Slider>();
    ASSERT_NE(music, nullptr);
    // Only the slider is moved and nothing is saved, so Escape has to bring it back to the stored
    // 1.0.
    music->setValue(0.2f);
    escape();
    EXPECT_FALSE(ui::isVisible("MainMenu/Canvas/SettingsScreen"));
    EXPECT_FLOAT_EQ(music->value(), 1.0f) << "back kept an unsaved volume";
    EXPECT_FLOAT_EQ(shell::SaveData::Instance->MusicVolume, 1.0f);

    auto& native = sdk::native::NativeServices::get();
    ASSERT_TRUE(pressWhenShown("MainMenu/Canvas/ShareButton"));
    engine.step();
    ASSERT_TRUE(native.IsSharing());
    escape();
    // Two frames give an alert time to appear, so its absence below means something.
    engine.runFrames(2);
    EXPECT_FALSE(native.IsSharing());
    EXPECT_EQ(native.CurrentAlert(), nullptr) << "a cancelled share was thanked for";

    ASSERT_TRUE(pressWhenShown("MainMenu/Canvas/TopsButton"));
    ASSERT_TRUE(shownWithin("PlayerSelection/Canvas", 3));
    engine.runFor(1.2); // the fade
    escape();
    ASSERT_TRUE(shownWithin("MainMenu/Canvas", 3));
    engine.runFor(1.2);
    EXPECT_FALSE(ui::isVisible("PlayerSelection/Canvas"));
    // The first Escape on the menu opens the quit question and the second closes it again, so no
    // quit may have been requested by the end.
    escape();
    EXPECT_TRUE(ui::isVisible("MainMenu/Canvas/ExitScreen"));
    escape();
    EXPECT_FALSE(ui::isVisible("MainMenu/Canvas/ExitScreen"));
    EXPECT_FALSE(engine.quitRequested());
}

// The menu's reset wipes the progress only once the player confirms it.
TEST_F(GameFlowTest, ResetAsksFirstAndKeepsTheProgressOnCancel) {
    shell::SaveData::Instance = std::make_shared<shell::SaveData>();
    // 500 coins and level 6 both differ from a fresh save's 100 and 1, so a reset cannot be
    // mistaken for unchanged progress.
    shell::SaveData::Instance->Coins = 500;
    shell::SaveData::Instance->Level = 6;
    startAtSplash();
    ASSERT_TRUE(shownWithin("MainMenu/Canvas", 8));
    ASSERT_TRUE(pressWhenShown("MainMenu/Canvas/ResetButton"));
    EXPECT_EQ(shell::SaveData::Instance->Coins, 500) << "reset without asking";
    EXPECT_EQ(ui::readText("NativeOverlay/Alert/Panel/Title"), "Reset Progress?");
    ASSERT_TRUE(pressWhenShown("NativeOverlay/Alert/Panel/Cancel"));
    // Cancel must leave both the save and the badge alone; the same button then has to ask again.
    EXPECT_EQ(shell::SaveData::Instance->Coins, 500);
    EXPECT_EQ(ui::readText("MainMenu/Canvas/CoinBadge/CoinsAmount"), "500");

    ASSERT_TRUE(pressWhenShown("MainMenu/Canvas/ResetButton"));
    ASSERT_TRUE(pressWhenShown("NativeOverlay/Alert/Panel/Reset"));
    EXPECT_EQ(shell::SaveData::Instance->Coins, 100);
    EXPECT_EQ(shell::SaveData::Instance->Level, 1);
    // The badge must follow the reset while the menu stays open, without the scene being loaded
    // again.
    EXPECT_EQ(ui::readText("MainMenu/Canvas/CoinBadge/CoinsAmount"), "100");
}

TEST_F(GameFlowTest, AScriptStepThatCannotBeDoneFailsTheRun) {
    LogCapture log;
    startAtSplash();
    engine::ui::MenuScript* script = engine::ui::startMenuScript("press MainMenu/Canvas/NoSuchButton");
    ASSERT_NE(script, nullptr);
    // Shorter than the 30 s run, so the step gives up well before the run is over.
    script->timeout = 10;
    engine.runFor(30);
    EXPECT_TRUE(script->failed());
    // The failure says why, once.
    EXPECT_TRUE(log.contains("\"press MainMenu/Canvas/NoSuchButton\" could not be done within 10 s "
                             "(MainMenu/Canvas/NoSuchButton: no such object)"));
    // The press is retried until the limit. Those tries must stay silent, so that only the final
    // message is logged.
    EXPECT_FALSE(log.contains("ui::press"));
    // `AnyFailed` is static, so the failure can be read without holding the script. A failed
    // script also asks the engine to quit instead of leaving it running.
    EXPECT_TRUE(engine::ui::MenuScript::AnyFailed());
    EXPECT_TRUE(engine.quitRequested());
}

} // namespace
