#pragma once
// The game scene "GamePlay": the arena match with its cameras, hazard and HUD.

#include "engine/scene/Scene.h"

namespace content {

inline constexpr const char* kGamePlayScene = "GamePlay";

void buildGamePlayScene(engine::Scene& scene);

} // namespace content
