/*
 * Maps each scene value to its registered name; a number cast from outside the enum gives an empty
 * string.
 */
#include "shell/core/Scenes.h"

namespace shell {

const char* sceneName(Scenes scene) {
    switch (scene) {
    case Scenes::SplashScreen: return "SplashScreen";
    case Scenes::MainMenu: return "MainMenu";
    case Scenes::LoadingScreen: return "LoadingScreen";
    case Scenes::PlayerSelection: return "PlayerSelection";
    case Scenes::GamePlay: return "GamePlay";
    }
    return "";
}

} // namespace shell
