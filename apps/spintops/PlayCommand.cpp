#include "PlayCommand.h"

#include "backend/desktop/DesktopRunner.h"
#include "content/components/Autopilot.h"
#include "content/Startup.h"
#include "content/scenes/GamePlayScene.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneObject.h"

namespace spintops {
namespace {

// What the boot function needs beyond the desktop's own options.
content::StartOptions startOptions;

bool bootGame(engine::Engine& engine, const backend::desktop::DesktopOptions& options) {
    // Lives as long as the game: start-up steps may complete on later frames.
    static shell::StartupSequence startup;
    content::startGame(engine, startup, shell::Scenes::GamePlay, startOptions);
    engine.step();
    if (options.autopilot) {
        // Kept across reloads, so a replayed level steers itself too.
        engine::SceneObject* pilot = engine::createObject("Autopilot");
        pilot->addComponent<content::Autopilot>();
        engine::dontDestroyOnLoad(pilot);
    }
    return true;
}

} // namespace

int runPlay(const PlayOptions& options) {
    startOptions.consent = options.consent;
    backend::desktop::DesktopOptions desktop;
    desktop.frames = options.frames;
    desktop.screenshotPath = options.screenshotPath;
    desktop.autopilot = options.autopilot;
    desktop.fullscreen = options.fullscreen;
    desktop.boot = bootGame;
    desktop.pause = content::pauseRunningLevel;
    return backend::desktop::runDesktop(desktop);
}

} // namespace spintops
