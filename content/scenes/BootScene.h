#pragma once
// The first scene the game loads.

#include "engine/scene/SceneManager.h"

namespace content {

inline constexpr const char* kBootScene = "Boot";

// Registers every scene of the game with the scene manager.
void registerScenes(engine::SceneManager& scenes);

} // namespace content
