#pragma once
// The game scene "GamePlay": the arena with its cameras, and three screens
// under the interface controller: the main menu, the player selection, and
// the gameplay (the match with its hazard, HUD and level controller).

#include "engine/scene/Scene.h"

namespace content {

void buildGamePlayScene(engine::Scene& scene);

// What Escape, a controller's Start button and a lost window focus do: open
// the pause dialogue of a level in play. An ended level (its result dialogue
// is what the player sees) and an already paused one are left alone.
void pauseRunningLevel();

} // namespace content
