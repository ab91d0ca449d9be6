#include "PlayCommand.h"

#include "backend/desktop/DesktopRunner.h"
#include "dev/AdPreview.h"
#include "engine/ui/MenuScript.h"
#include "content/Startup.h"
#include "content/scenes/GamePlayScene.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneObject.h"

namespace spintops {
namespace {

// What the boot function needs beyond the desktop's own options.
content::StartOptions startOptions;

bool bootGame(engine::Engine& engine, const backend::desktop::DesktopOptions& options, const std::string& script,
              const std::string& scene) {
    // Lives as long as the game: start-up steps may complete on later frames.
    static shell::StartupSequence startup;
    if (scene.empty()) content::startGame(engine, startup, shell::Scenes::SplashScreen, startOptions);
    else content::startGame(engine, startup, scene, startOptions);
    engine.step();
    return content::addPlayerStandIns(options.autopilot, script);
}

} // namespace

int runPlay(const PlayOptions& options) {
    startOptions.consent = options.consent;
    // A preview shows its one ad alone: the facade's own ads would cover it.
    startOptions.mediation = options.adPreview.empty();
    startOptions.notificationPermission = options.notificationPermission;
    backend::desktop::DesktopOptions desktop;
    desktop.frames = options.frames;
    desktop.screenshotPath = options.screenshotPath;
    desktop.autopilot = options.autopilot;
    desktop.frameStatsPath = options.frameStatsPath;
    desktop.fullscreen = options.fullscreen;
    desktop.boot = [script = options.script, preview = options.adPreview,
                    scene = options.scene](engine::Engine& engine, const backend::desktop::DesktopOptions& o) {
        if (!bootGame(engine, o, script, scene)) return false;
        return preview.empty() || startAdPreview(preview);
    };
    desktop.pause = content::pauseRunningLevel;
    const int status = backend::desktop::runDesktop(desktop);
    return status == 0 && engine::ui::MenuScript::AnyFailed() ? 1 : status;
}

} // namespace spintops
