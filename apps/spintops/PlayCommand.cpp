/*
 * Plays the game in a desktop window. addPlayCommand binds the options and returns a handler that
 * builds the launch, checks for a display, applies the process settings and connects the project
 * service, in that order. The handler then calls runWindowed, which `run` also uses, to hand the
 * launch to the desktop runner as a boot callback. The order keeps a refused command line or a
 * machine without a display from starting a service.
 */
#include "PlayCommand.h"

#include <iostream>
#include <memory>

#include "CommandLine.h"
#include "LaunchOptions.h"
#include "backend/desktop/DesktopRunner.h"
#include "backend/desktop/platform/DisplayCheck.h"
#include "content/scenes/GamePlayScene.h"
#include "dev/AdPreview.h"
#include "engine/Engine.h"
#include "engine/ui/MenuScript.h"

namespace spintops {

bool refuseWithoutDisplay() {
    if (backend::desktop::displayEnvironmentPresent()) return false;
    std::cerr << backend::desktop::noDisplayMessage("neither DISPLAY nor WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set");
    return true;
}

int runWindowed(const WindowOptions& window, const content::Launch& given) {
    // Works on a copy because the mediation setting is decided here from the window's options; the
    // caller's launch stays unchanged.
    content::Launch launch = given;
    // A preview shows its one ad alone: the facade's own ads would cover it.
    launch.mediation = window.adPreview.empty();
    backend::desktop::DesktopOptions desktop;
    desktop.frames = window.frames;
    desktop.screenshotPath = window.screenshotPath;
    desktop.frameStatsPath = window.frameStatsPath;
    desktop.fullscreen = window.fullscreen;
    desktop.boot = [launch, preview = window.adPreview](engine::Engine& engine, const backend::desktop::DesktopOptions&) {
        // Lives as long as the game: start-up steps may complete on later frames.
        static shell::StartupSequence startup;
        launch.start(engine, startup);
        engine.step();
        if (!launch.addPlayerStandIns()) return false;
        return preview.empty() || startAdPreview(preview);
    };
    desktop.pause = content::pauseRunningLevel;
    const int status = backend::desktop::runDesktop(desktop);
    // A failed script turns a clean exit into 1, while a runner's own non-zero status is kept:
    // status 0 with a failed script gives 1, status 2 stays 2.
    return status == 0 && engine::ui::MenuScript::AnyFailed() ? 1 : status;
}

Command addPlayCommand(CLI::App& parent) {
    struct Options {
        WindowOptions window;
        bool autopilot = false;
        std::string script;
        LaunchOptions launch;
    };
    // CLI11 writes into these fields during parsing and the handler reads them afterwards. The
    // handler's copy of the pointer keeps them alive once this function has returned.
    auto o = std::make_shared<Options>();
    CLI::App* cmd = parent.add_subcommand("play", "Play in a window");
    cmd->add_flag("--fullscreen", o->window.fullscreen, "Open fullscreen");
    // The smallest value accepted is 1, so a count of 0 can only mean that --frames was not given.
    cmd->add_option("--frames", o->window.frames, "Run this many frames, then exit")->check(wholeNumberIn(1, kMaxFrames));
    cmd->add_option("--screenshot", o->window.screenshotPath,
                    "Write the last frame as PNG into an existing folder (needs --frames)")
        ->check(fileInExistingFolder());
    cmd->add_flag("--autopilot", o->autopilot, "The player's top steers itself");
    cmd->add_option("--frame-stats", o->window.frameStatsPath,
                    "Write every frame's times (logic, submit, swap, whole frame; ms) as CSV at exit")
        ->check(fileInExistingFolder());
    addGameOptions(*cmd, o->launch, "Who answers the consent form (default: the player; accept with --autopilot or --script)");
    cmd->add_option("--script", o->script, "Simulated menu presses, e.g. \"press MainMenu/Canvas/TopsButton; wait 2\"");
    cmd->add_option("--ad-preview", o->window.adPreview, "Show one stand-in ad over the game (a developer's look)")
        ->check(CLI::IsMember(adPreviewKinds()));
    addProcessOptions(*cmd, o->launch);

    return {cmd, [o, cmd]() -> int {
                // Checked after parsing because it concerns two options: --screenshot alone leaves
                // frames at 0 and is refused with exit code 2, while adding --frames 1 lets it
                // pass.
                if (!o->window.screenshotPath.empty() && o->window.frames <= 0)
                    return refuse(*cmd, "--screenshot needs --frames N.");
                // Nobody at the keys with the autopilot or a script, and a preview wants its ad
                // uncovered: the platform answers.
                const bool platformAnswers = o->autopilot || !o->script.empty() || !o->window.adPreview.empty();
                std::string error;
                // The chosen text is only a default; --consent-answer takes precedence over it.
                std::optional<content::Launch> launch = makeLaunch(o->launch, platformAnswers ? "accept" : "player", error);
                if (!launch) return refuse(*cmd, error);
                if (refuseWithoutDisplay()) return 2;
                launch->autopilot = o->autopilot;
                launch->script = o->script;
                // A player at the screen closes the ads; captures and the autopilot leave it to the profile's viewer.
                launch->standIns.viewerActive = o->window.frames > 0 || o->autopilot;
                applyProcessSettings(*launch, o->launch);
                // Declared here so that an embedded service lives until runWindowed has returned.
                // With --service it stays null, as nothing is started.
                std::unique_ptr<project_service::ProjectService> embedded;
                if (!connectProjectService(o->launch.service, embedded)) return 1;
                return runWindowed(o->window, *launch);
            }};
}

} // namespace spintops
