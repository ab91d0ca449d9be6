/*
 * Supplies the scene that the menu tests share. The constructor sets the advertising and fade
 * settings, build() creates the objects, wires them into the public fields of the menu, the
 * selection and the controller, and runs one frame so that the controller opens a screen. A test
 * can change settings and progress between these two steps, and afterwards reaches the widgets
 * through the protected pointers. The small helpers at the end read what is visible.
 */
#pragma once
// The game scene's three screens with the interface controller (fades off,
// so switches are immediate), over the shell fixture; a main menu and a
// player selection built the way the game builds them, minus the looks.

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/native/NativeServices.h"
#include "shell/ShellFixture.h"
#include "shell/ads/FakeMediation.h"
#include "shell/flow/PFM_InterfaceController.h"
#include "shell/menus/PFM_MainMenu.h"
#include "shell/menus/PFM_PlayerSelection.h"

namespace shelltest {

class MenuFixture : public ShellFixture {
protected:
    // These pointers and those below only refer to objects in the scene. They are null until
    // build() fills them, and another build() overwrites them without removing the earlier
    // objects.
    engine::SceneObject *menuScreen = nullptr, *selectionScreen = nullptr, *gameplayScreen = nullptr;
    shell::PFM_InterfaceController* screens = nullptr;
    shell::PFM_MainMenu* menu = nullptr;
    shell::PFM_PlayerSelection* selection = nullptr;
    engine::ui::Text *menuCoins = nullptr, *selectionCoins = nullptr, *playerName = nullptr, *infoText = nullptr,
                     *price = nullptr;
    engine::SceneObject *settingsScreen = nullptr, *freeCoins = nullptr, *exitScreen = nullptr, *rateUs = nullptr,
                        *moreGames = nullptr, *resetButton = nullptr, *store = nullptr;
    engine::SceneObject *info = nullptr, *choose = nullptr, *play = nullptr, *models = nullptr;
    engine::ui::Button *purchase = nullptr, *adUnlock = nullptr, *next = nullptr, *previous = nullptr;

    // Runs before the test body, so a test can still override each setting before it calls
    // build().
    MenuFixture() {
        settings().FadeTransition = false;
        settings().EnableAdvertisements = true;
        // Both menu screens get an enabled ADMOB placement; the ad tests expect exactly this
        // network and these placement names in the recorded calls.
        settings().AdPlacement = {{true, shared::PlacementNames::MainMenu, shared::Networks::ADMOB},
                                  {true, shared::PlacementNames::PlayerSelection, shared::Networks::ADMOB}};
    }

    engine::SceneObject* node(const char* name, engine::SceneObject* parent) {
        return engine::createObject(name, parent);
    }
    engine::ui::Text* text(const char* name, engine::SceneObject* parent) {
        return node(name, parent)->addComponent<engine::ui::Text>();
    }

    // The players the game ships, in kind: free, by level, by coins.
    static std::vector<shell::PFM_PlayerSelection::PlayerAttributes> ladder() {
        using T = shell::ItemPurchaseTypes;
        // Tests address the players by position, so the order matters. Lime costs 100, exactly the
        // balance of a fresh save, and Gold costs 101, one coin more, which puts a purchase on
        // either side of the limit. The player objects are not set here; build() creates them.
        return {{"Crimson", {}, "", T::None, 0, 0},
                {"Azure", {}, "Reach level 3 to unlock.", T::LevelBased, 0, 3},
                {"Lime", {}, "Buy for 100 coins.", T::VirtualItem, 100, 0},
                {"Gold", {}, "Buy for 101 coins.", T::VirtualItem, 101, 0}};
    }

    // Built inactive; the controller opens the menu (or the selection).
    void build(std::vector<shell::PFM_PlayerSelection::PlayerAttributes> players = ladder()) {
        engine::World& w = engine.world();
        // All objects are created and wired between this call and endConstruction(). The fields
        // have to be complete by then, because the first frame follows at once.
        w.beginConstruction();
        menuScreen = node("MainMenu", nullptr);
        selectionScreen = node("PlayerSelection", nullptr);
        gameplayScreen = node("GamePlay", nullptr);
        // With all three screens off, one that is found active later was opened by the controller
        // or by the test.
        for (auto* o : {menuScreen, selectionScreen, gameplayScreen}) o->setActive(false);

        menu = menuScreen->addComponent<shell::PFM_MainMenu>();
        settingsScreen = node("SettingsScreen", menuScreen);
        freeCoins = node("FreeCoins", menuScreen);
        exitScreen = node("ExitScreen", menuScreen);
        // Only the exit screen starts closed. The settings screen is left active on purpose of the
        // check that it is off once the menu has opened.
        exitScreen->setActive(false);
        menuCoins = text("Coins", menuScreen);
        rateUs = node("RateUs", menuScreen);
        moreGames = node("MoreGames", menuScreen);
        resetButton = node("Reset", menuScreen);
        store = node("Store", menuScreen);
        menu->SettingsScreen = settingsScreen;
        menu->FreeCoins = freeCoins;
        menu->ExitScreen = exitScreen;
        menu->CoinsAmount = menuCoins;
        menu->MainMenuUI.RateUs = rateUs;
        menu->MainMenuUI.MoreGames = moreGames;
        menu->MainMenuUI.Reset = resetButton;
        menu->MainMenuUI.GameStore = store;

        selection = selectionScreen->addComponent<shell::PFM_PlayerSelection>();
        models = node("Players", selectionScreen);
        // The objects are assigned before the list is moved into the selection; after the move the
        // local list must not be used.
        for (auto& p : players) p.PlayerObject = node(p.PlayerName.c_str(), models);
        selection->Players = std::move(players);
        playerName = text("PlayerName", selectionScreen);
        info = node("Info", selectionScreen);
        // A child of the info object, so the text disappears together with it.
        infoText = text("InfoText", info);
        selectionCoins = text("Coins", selectionScreen);
        purchase = node("Purchase", selectionScreen)->addComponent<engine::ui::Button>();
        // Sits under the purchase button and is therefore shown and hidden with it.
        price = text("Price", &purchase->object());
        adUnlock = node("AdUnlock", selectionScreen)->addComponent<engine::ui::Button>();
        // The video button is bound here. The purchase button is not, because the selection binds
        // it itself when it refreshes, and the next and previous buttons stay unbound: tests call
        // SelectNext and SelectPrevious directly.
        adUnlock->bind(selection, &shell::PFM_PlayerSelection::UnlockByAdPlayer);
        next = node("Next", selectionScreen)->addComponent<engine::ui::Button>();
        previous = node("Previous", selectionScreen)->addComponent<engine::ui::Button>();
        choose = node("Choose", selectionScreen);
        play = node("Play", selectionScreen);
        selection->PlayerName = playerName;
        selection->PlayerInfoObject = info;
        selection->PlayerInfoText = infoText;
        selection->CoinsAmount = selectionCoins;
        selection->PurchaseButton_Virtual = purchase;
        selection->adButtonUnlockPlayer = adUnlock;
        selection->PurchaseAmount_Virtual = price;
        selection->NextPlayer = next;
        selection->PreviousPlayer = previous;
        selection->ChoosePlayer = choose;
        selection->PlayersParent = models;
        selection->playButton = play;

        // Created last, when the screens it has to switch already exist.
        screens = node("InterfaceController", nullptr)->addComponent<shell::PFM_InterfaceController>();
        screens->MainMenu = menuScreen;
        screens->PlayerSelection = selectionScreen;
        screens->GamePlay = gameplayScreen;
        w.endConstruction();
        // One frame lets the controller open the starting screen, so tests can check it as soon as
        // build() returns.
        engine.step();
    }

    sdk::native::NativeServices& native() { return sdk::native::NativeServices::get(); }
    // Looks at the parents too: a button whose own flag is set still counts as off while its
    // screen is closed.
    static bool on(const engine::SceneObject* o) { return o->activeInHierarchy(); }
    // The visible alert's title and message, "" when none.
    std::string alertShown() {
        // Title and message are joined with a colon and a space, so one comparison covers both. No
        // current alert gives an empty string.
        const auto* a = native().CurrentAlert();
        return a ? a->title + ": " + a->message : "";
    }
};

} // namespace shelltest
