// minimal-game: a game that is not Spin Tops Arena, built on the installed
// engine, shell kit and mediation kit. It opens a menu, plays a level and
// shows an interstitial from the stand-in ad networks.
//   minimal-game [--headless] [--seconds N] [--data-dir DIR] [--autoplay] [--frames N --screenshot FILE]
// Headless it runs N seconds of game time (default 30) on the virtual clock
// and exits 0 only if the menu, a level and an ad were all seen; there, and
// with --autoplay, the menu presses PLAY by itself.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "MinimalScenes.h"
#include "backend/desktop/DesktopRunner.h"
#include "backend/null/NullBackend.h"
#include "engine/Engine.h"
#include "engine/platform/DataFolder.h"
#include "engine/resources/Resources.h"
#include "mediation/consent/ConsentStep.h"
#include "mediation/core/Adwick.h"
#include "mediation/settings/AWSettingsLink.h"
#include "mediation/veltoads/VeltoAdsLink.h"
#include "sdk/consent/ChoiceCmp.h"
#include "shell/settings/ShellSettingsLink.h"
#include "shell/startup/StartupSequence.h"

namespace {

void boot(engine::Engine& engine, shell::StartupSequence& startup) {
    // Each kit reads the other's settings only through these links.
    mediation::RegisterAWSettingsLink();
    mediation::RegisterVeltoAds();
    shell::RegisterShellSettingsLink();
    engine.scenes().registerScene(minimal::kMenuScene, minimal::buildMenu);
    engine.scenes().registerScene(minimal::kLevelScene, minimal::buildLevel);

    startup.plug(shell::StartupStep::Consent, [](const shell::StartupStepControl& step) {
        sdk::consent::ChoiceCmp::SetProfile(sdk::consent::ConsentProfile{});
        mediation::BeginConsentStep([step](mediation::ConsentStepState) { step.complete(); });
    });
    startup.plug(shell::StartupStep::MediationStart, [](const shell::StartupStepControl& step) {
        // No project service here: the networks start on the shipped settings.
        mediation::Adwick::Create()->Initialize({}, {});
        step.complete();
    });
    startup.setFirstScreen(minimal::kMenuScene);
    startup.run();
}

} // namespace

int main(int argc, char** argv) {
    bool headless = false;
    double seconds = 30;
    std::string dataDir;
    int frames = 0;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless") headless = true;
        else if (a == "--autoplay") minimal::progress().autoPlay = true;
        else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--data-dir" && i + 1 < argc) dataDir = argv[++i];
        else if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
        else {
            std::fprintf(stderr, "usage: minimal-game [--headless] [--seconds N] [--data-dir DIR] [--autoplay] [--frames N --screenshot FILE]\n");
            return 2;
        }
    }
    if (!std::getenv("SPINTOPS_RESOURCE_DIR")) engine::Resources::setRoot(MINIMAL_GAME_RESOURCES);
    engine::DataFolder::setPath(dataDir.empty() ? engine::DataFolder::defaultPath().parent_path() / "minimal-game"
                                                : std::filesystem::path(dataDir));

    // Lives as long as the game: start-up steps complete on later frames.
    static shell::StartupSequence startup;
    if (!headless) {
        backend::desktop::DesktopOptions window;
        window.title = "Minimal Game";
        window.frames = frames;
        window.screenshotPath = screenshot;
        window.boot = [](engine::Engine& engine, const backend::desktop::DesktopOptions&) {
            boot(engine, startup);
            return true;
        };
        return backend::desktop::runDesktop(window);
    }
    minimal::progress().autoPlay = true;
    engine::Engine engine;
    backend::NullBackend presenter(engine);
    boot(engine, startup);
    engine.runFor(seconds);
    const minimal::Progress& p = minimal::progress();
    std::printf("minimal-game: %d menu(s), %d level(s), %d interstitial(s) in %.0f s\n", p.menusOpened,
                p.levelsPlayed, p.adsShown, seconds);
    return p.menusOpened > 0 && p.levelsPlayed > 0 && p.adsShown > 0 ? 0 : 1;
}
