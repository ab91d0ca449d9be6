#include "content/scenes/BootScene.h"

#include <string>

#include "content/Layers.h"
#include "content/scenes/GamePlayScene.h"
#include "content/templates/TopTemplates.h"
#include "engine/core/Objects.h"
#include "mediation/settings/AWSettingsLink.h"
#include "shell/settings/PFMSettings.h"
#include "shell/settings/ShellSettingsLink.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"

namespace content {
namespace {

// Announces the build and keeps a heartbeat so headless runs show the loop is alive.
class BootBanner final : public engine::Component {
public:
    void start() override {
        engine::Log::info(std::string(engine::AppInfo::productName()) + " " + std::string(engine::AppInfo::version()) +
                          " started");
        startRoutine(heartbeat());
    }

private:
    engine::Routine heartbeat() {
        for (int beat = 1;; ++beat) {
            co_await engine::WaitForSeconds{10};
            engine::Log::info("Running: " + std::to_string(beat * 10) + " s of game time");
        }
    }
};

} // namespace

void registerScenes(engine::SceneManager& scenes) {
    // The two kits see each other's settings only through these links.
    mediation::RegisterAWSettingsLink();
    shell::RegisterShellSettingsLink();
    // The kit settings become the shared project state before anything loads or saves progress.
    shell::PFMSettings::OverrideSharedData();
    registerLayers();
    registerTopTemplates();
    scenes.registerScene(kGamePlayScene, buildGamePlayScene);
    scenes.registerScene(kBootScene, [](engine::Scene&) {
        engine::createObject("Boot")->addComponent<BootBanner>();
    });
}

} // namespace content
