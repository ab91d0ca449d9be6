#pragma once
// The first scene the game loads: for now the build's banner and a heartbeat,
// so headless runs show the loop is alive.

#include "engine/scene/Scene.h"

namespace content {

void buildSplashScene(engine::Scene& scene);

} // namespace content
