/*
 * Ties scene names to the functions that build them, and command-line words to those names. A
 * developer scene opens by its word only while three lists agree: its builder is registered here,
 * developerScene maps the word, and developerSceneOptions offers it.
 */
#include "content/GameScenes.h"

#include "content/Layers.h"
#include "content/scenes/GamePlayScene.h"
#include "content/scenes/HarnessScene.h"
#include "content/scenes/SplashScene.h"
#include "content/templates/TopTemplates.h"
#include "mediation/demo/DemoScene.h"
#include "mediation/inspector/InspectorScene.h"
#include "shell/core/Scenes.h"

namespace content {

using shell::sceneName;
using shell::Scenes;

void registerScenes(engine::SceneManager& scenes) {
    registerLayers();
    registerTopTemplates();
    scenes.registerScene(sceneName(Scenes::SplashScreen), buildSplashScene);
    scenes.registerScene(sceneName(Scenes::GamePlay), buildGamePlayScene);
    scenes.registerScene(kHarnessScene, buildHarnessScene);
    scenes.registerScene(mediation::kDemoSceneName, mediation::BuildDemoScene);
    scenes.registerScene(mediation::kInspectorSceneName, mediation::BuildInspectorScene);
}

// The match is exact, so "demo" gives the demo scene's name while "Demo" or an empty word gives
// nullopt.
std::optional<std::string> developerScene(const std::string& option) {
    if (option == "harness") return std::string(kHarnessScene);
    if (option == "demo") return std::string(mediation::kDemoSceneName);
    if (option == "inspector") return std::string(mediation::kInspectorSceneName);
    return std::nullopt;
}

// Kept by hand in step with the words developerScene accepts.
std::vector<std::string> developerSceneOptions() { return {"harness", "demo", "inspector"}; }

} // namespace content
