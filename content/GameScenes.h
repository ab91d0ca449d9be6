#pragma once
// The game's scenes: registered by name for the start-up to open (see
// content/launch/Launch.h), and the developer scenes a launch may open on.

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"

namespace content {

// Registers every scene of the game, and the layers and templates they use.
// Registration only: nothing here loads, reads or starts anything.
void registerScenes(engine::SceneManager& scenes);

// Developer scenes a launch may open on instead of the splash screen, by
// their command-line name ("harness"); the scene's name, or none.
std::optional<std::string> developerScene(const std::string& option);
std::vector<std::string> developerSceneOptions();

} // namespace content
