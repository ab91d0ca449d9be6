#pragma once
// Kit-side records that point at scene objects. The references are weak:
// a destroyed object reads as unassigned.

#include "engine/core/SceneObject.h"
#include "engine/core/WeakRef.h"

#include <string>

namespace shared {

// A playable character of a level.
struct PlayerAttributes {
    engine::WeakRef<engine::SceneObject> PlayerObject;

    // The object's name, or "No Player Assigned !" without one (or without a name).
    std::string GetPlayerName() const;
};

// Optional main-menu elements the menu shows or hides.
struct MainMenu_UI {
    engine::WeakRef<engine::SceneObject> ExitScreen;
    engine::WeakRef<engine::SceneObject> RateUs;
    engine::WeakRef<engine::SceneObject> MoreGames;
    engine::WeakRef<engine::SceneObject> Reset;
    engine::WeakRef<engine::SceneObject> GameStore;
    engine::WeakRef<engine::SceneObject> Facebook;
    engine::WeakRef<engine::SceneObject> Youtube;
    engine::WeakRef<engine::SceneObject> Instagram;
};

} // namespace shared
