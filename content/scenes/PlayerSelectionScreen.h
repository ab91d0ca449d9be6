#pragma once
// The player selection screen of the game scene: one top per skin with the
// game's unlock ladder; built inactive for the interface controller to open.

#include "engine/core/Objects.h"

namespace content {

inline constexpr const char* kPlayerSelectionScreen = "PlayerSelection";

engine::SceneObject* buildPlayerSelectionScreen();

} // namespace content
