#pragma once
// The first scene the game loads: the build's banner and a heartbeat (so
// headless runs show the loop is alive), the sound controller that lives on
// for the whole run (with the store and the reminder), and the splash screen with the publisher's logo.

#include "engine/scene/Scene.h"

namespace content {

void buildSplashScene(engine::Scene& scene);

// The game's sound controller with its clips, sources and mixer; it survives
// scene loads (part of the splash scene, exposed for tests and tools).
void buildSoundController();
// The reminder notification's manager, surviving scene loads.
void buildReminder();

} // namespace content
