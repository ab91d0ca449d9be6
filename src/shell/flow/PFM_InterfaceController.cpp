/*
 * Chooses the active screen when the scene wakes and carries out the later switches between the
 * main menu, the player selection and the gameplay. On awake the ReloadGame flag and the
 * "LoadPlayerSelec" preference decide the first screen, unless the scene opts out. The public
 * methods then turn a request into a pair of screens for SwitchScreens, which restores the time
 * scale, records the target and hands the pair to the fade system or applies it directly. The
 * recorded target lets StartGamePlay pick the right screen to hide while a fade still delays the
 * real change.
 */
#include "shell/flow/PFM_InterfaceController.h"

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Preferences.h"
#include "engine/time/Time.h"
#include "shell/flow/FadeSystem.h"
#include "shell/settings/PFMSettings.h"

namespace shell {

namespace {
void setActive(const engine::WeakRef<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* s = o.get()) s->setActive(active);
}
} // namespace

// A second controller leaves the screens alone while the first one lives; otherwise it would reset
// a choice already made.
void PFM_InterfaceController::awake() {
    if (PFM_InterfaceController* live = instance.get(); live && live != this) return;
    Initialise();
    instance = this;
}

void PFM_InterfaceController::Initialise() {
    if (DontOverrideActivation) return;
    GameManager* gm = GameManager::Instance();
    // ReloadGame works once: it opens the scene straight on the gameplay and is cleared here, so
    // the next awake goes back to the preference.
    if (!gm->ReloadGame) {
        const bool selection = engine::Preferences::getInt("LoadPlayerSelec") == 1;
        setActive(MainMenu, !selection);
        setActive(PlayerSelection, selection);
        setActive(GamePlay, false);
        shownScreen = selection ? PlayerSelection : MainMenu;
    } else {
        setActive(MainMenu, false);
        setActive(PlayerSelection, false);
        setActive(GamePlay, true);
        gm->ReloadGame = false;
        shownScreen = GamePlay;
    }
}

bool PFM_InterfaceController::MenuIsShown() const {
    // The recorded target comes first because during a fade the old screen is still active. The
    // active flag serves when nothing has been recorded, as with DontOverrideActivation.
    if (engine::SceneObject* s = shownScreen.get()) return s == MainMenu.get();
    engine::SceneObject* menu = MainMenu.get();
    return menu && menu->activeSelf();
}

void PFM_InterfaceController::SwitchScreens(engine::SceneObject* hide, engine::SceneObject* show) {
    // Pausing and the end of a level leave the pause time scale set; without this the next screen
    // would inherit it.
    engine::Time::setTimeScale(PFMSettings::GetDefaultTimeScale());
    if (show) shownScreen = show;
    FadeSystem* fade = PFMSettings::EnableFadeTransition() ? FadeSystem::Instance() : nullptr;
    if (fade) {
        fade->LoadScene(hide, show);
        return;
    }
    // Hiding comes first so that passing the same screen twice, as ReloadGamePlay(false) does,
    // turns it off and on again and leaves it active.
    if (hide) hide->setActive(false);
    if (show) show->setActive(true);
}

void PFM_InterfaceController::StartPlayerSelection() { SwitchScreens(MainMenu.get(), PlayerSelection.get()); }

void PFM_InterfaceController::StartMainMenuOpen() { SwitchScreens(PlayerSelection.get(), MainMenu.get()); }

void PFM_InterfaceController::StartGamePlay() {
    // Play is offered on the main menu too; hiding the selection there would
    // leave the menu on screen over the level.
    engine::SceneObject* from = MenuIsShown() ? MainMenu.get() : PlayerSelection.get();
    SwitchScreens(from, GamePlay.get());
}

// Any other scene value is ignored, and the time scale stays as it is.
void PFM_InterfaceController::StartMainMenu(Scenes scene) {
    if (scene == Scenes::GamePlay) SwitchScreens(GamePlay.get(), MainMenu.get());
    else if (scene == Scenes::PlayerSelection) SwitchScreens(PlayerSelection.get(), MainMenu.get());
}

void PFM_InterfaceController::StartGmToPlayer(Scenes scene) {
    if (scene == Scenes::GamePlay) {
        if (!DontOverrideActivation && !GameManager::Instance()->ReloadGame) {
            setActive(MainMenu, false);
            setActive(PlayerSelection, true);
            SwitchScreens(GamePlay.get(), PlayerSelection.get());
        }
        setActive(GamePlay, false);
    } else if (scene == Scenes::PlayerSelection) {
        SwitchScreens(MainMenu.get(), PlayerSelection.get());
    }
}

void PFM_InterfaceController::ReloadMainMenu(bool reload) {
    if (reload) ReloadScene();
    else SwitchScreens(GamePlay.get(), MainMenu.get());
}

void PFM_InterfaceController::ReloadGamePlay(bool reload) {
    if (reload) ReloadScene();
    else SwitchScreens(GamePlay.get(), GamePlay.get());
}

// Reloads whichever scene is active, not a fixed one. Without a running engine only the time scale
// is reset.
void PFM_InterfaceController::ReloadScene() {
    engine::Time::setTimeScale(PFMSettings::GetDefaultTimeScale());
    engine::Engine* e = engine::Engine::tryGet();
    if (!e) return;
    const std::string name = e->scenes().activeScene().name();
    FadeSystem* fade = PFMSettings::EnableFadeTransition() ? FadeSystem::Instance() : nullptr;
    if (fade) fade->LoadScene(name);
    else e->scenes().loadScene(name);
}

} // namespace shell
