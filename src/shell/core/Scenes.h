#pragma once
// The game's scenes and the one place their names are written.

namespace shell {

enum class Scenes { SplashScreen = 0, MainMenu = 1, LoadingScreen = 2, PlayerSelection = 3, GamePlay = 4 };

// The name a scene is registered and loaded under.
const char* sceneName(Scenes scene);

} // namespace shell
