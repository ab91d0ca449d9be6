#pragma once
// Which of the game scene's three screens (main menu, player selection,
// gameplay) is active when the scene starts, and every switch between them
// afterwards, under the fade system when fades are on.

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "shell/core/GameManager.h"

namespace shell {

class PFM_InterfaceController : public engine::Component {
public:
    // Scene data.
    bool DontOverrideActivation = false;
    engine::WeakRef<engine::SceneObject> MainMenu;
    engine::WeakRef<engine::SceneObject> PlayerSelection;
    engine::WeakRef<engine::SceneObject> GamePlay;

    static PFM_InterfaceController* Instance() { return instance.get(); }

    void StartPlayerSelection();
    void StartMainMenuOpen();
    // To the gameplay from the screen actually shown: the player selection,
    // or the main menu when that is the one on screen.
    void StartGamePlay();
    void StartMainMenu(Scenes scene);
    void StartGmToPlayer(Scenes scene);
    void ReloadMainMenu(bool reload);
    void ReloadGamePlay(bool reload);
    void ReloadScene();

    // Hides one screen and shows another, under a fade when fades are on.
    void SwitchScreens(engine::SceneObject* hide, engine::SceneObject* show);

    void awake() override;

private:
    void Initialise();
    bool MenuIsShown() const;

    // The screen the latest switch shows; under a fade the switch itself waits.
    engine::WeakRef<engine::SceneObject> shownScreen;

    static inline engine::WeakRef<PFM_InterfaceController> instance;
};

} // namespace shell
