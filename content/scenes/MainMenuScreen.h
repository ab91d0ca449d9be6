#pragma once
// The main menu screen of the game scene, with its settings and exit
// dialogues; built inactive for the interface controller to open.

#include "engine/core/Objects.h"

namespace content {

inline constexpr const char* kMainMenuScreen = "MainMenu";

engine::SceneObject* buildMainMenuScreen();

} // namespace content
