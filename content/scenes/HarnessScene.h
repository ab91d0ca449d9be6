#pragma once
// The developer scene "Harness": drives the shell without a match. Its
// buttons add score, complete sub-levels, win or lose the level through the
// game manager and the level controller, open the store and show toasts;
// beside them stand the level's score and sub-level displays, its result
// dialogues and a leaderboard row. `spintops play --scene harness`.

#include "engine/scene/Scene.h"

namespace content {

inline constexpr const char* kHarnessScene = "Harness";
// UI paths of its buttons: "Harness/Canvas/Buttons/<name>".
inline constexpr const char* kHarnessRoot = "Harness";

void buildHarnessScene(engine::Scene& scene);

} // namespace content
