/*
 * Runs one desktop session from options to exit code. Display and SDL are checked first, then
 * clock, engine, window and platform are built in that order, because each later one uses those
 * before it. The boot callback fills the engine, the loop steps it until a quit or the frame
 * limit, and the reports and the screenshot are written while the platform still exists. Asking
 * for a screenshot changes several choices on the way: silent audio, a fixed clock step, default
 * window settings and no pause on focus loss.
 */
#include "backend/desktop/DesktopRunner.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include <SDL.h>

#include "backend/desktop/DesktopPlatform.h"
#include "backend/desktop/platform/DesktopWindow.h"
#include "backend/desktop/platform/DisplayCheck.h"
#include "backend/desktop/platform/SdlSession.h"
#include "backend/desktop/platform/UrlOpener.h"
#include "backend/desktop/platform/WindowSettings.h"
#include "engine/Engine.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

#ifndef SPINTOPS_FONT_PATH
// Used when the build defines no path of its own; options.fontPath takes precedence over either.
#define SPINTOPS_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace backend::desktop {

using engine::Log;

namespace {

// The log gets the short reason, stderr the full message; the result is the exit code for a
// missing display or window.
int noDisplay(const std::string& detail) {
    const std::string message = noDisplayMessage(detail);
    Log::error("No display: " + detail);
    std::cerr << message;
    return 2;
}

// Handlers reach into this run's engine; they must not outlive it.
struct AppHandlers {
    // The quit handler holds a reference to the engine. The runner declares this object after the
    // engine, so it is destroyed first and clears the handler in time.
    explicit AppHandlers(engine::Engine& engine) {
        engine::AppInfo::setQuitHandler([&engine] { engine.quit(); });
        engine::AppInfo::setOpenURLHandler([](const std::string& url) { openUrlWithSystem(url); });
    }
    ~AppHandlers() {
        engine::AppInfo::setQuitHandler(nullptr);
        engine::AppInfo::setOpenURLHandler(nullptr);
    }
};

} // namespace

int runDesktop(const DesktopOptions& options) {
    const bool screenshot = !options.screenshotPath.empty();
    if (screenshot && options.frames <= 0) {
        std::cerr << "A screenshot needs a number of frames to run (--frames N).\n";
        return 1;
    }
    if (!displayEnvironmentPresent()) return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set");
    // Unattended captures need no sound card: skip straight to the silent driver.
    if (screenshot && !std::getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);

    // Declared before the engine and the window, so SDL outlives both on every return path.
    SdlSession sdl;
    if (!sdl.video()) return noDisplay("SDL could not start its video: " + sdl.error());

    // A positive step picks the virtual clock, zero or less the real one. An explicit fixedStep of
    // 0 therefore gives real time even for a screenshot.
    const double step = options.fixedStep.value_or(screenshot ? 1.0 / 60.0 : 0.0);
    std::unique_ptr<engine::Clock> clock;
    if (step > 0)
        clock = std::make_unique<engine::VirtualClock>(step);
    else
        clock = std::make_unique<engine::RealClock>();
    engine::Engine engine(std::move(clock));
    AppHandlers handlers(engine);

    WindowConfig config;
    config.title = options.title.empty() ? std::string(engine::AppInfo::productName()) : options.title;
    // Captures are reproducible: they ignore (and never change) the remembered window.
    config.settings = screenshot ? WindowSettings{} : loadWindowSettings();
    // Both sides must be given: a width of 1920 with height 0 changes nothing.
    if (options.width > 0 && options.height > 0) {
        config.settings.width = options.width;
        config.settings.height = options.height;
    }
    // Can only switch fullscreen on; when unset, the loaded setting stands.
    if (options.fullscreen) config.settings.fullscreen = true;
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::create(config, error);
    if (!window) return noDisplay(error);

    PlatformConfig platformConfig;
    platformConfig.onPause = options.pause;
    platformConfig.pauseOnFocusLoss = !screenshot;
    platformConfig.rememberWindow = !screenshot;
    platformConfig.fontPath = options.fontPath.empty() ? SPINTOPS_FONT_PATH : options.fontPath;
    auto platform = std::make_unique<DesktopPlatform>(engine, *window, platformConfig);
    if (!screenshot) saveWindowSettings(window->settings());

    // Set before boot, so a rate the game chooses while booting replaces it. A virtual clock gets
    // no limit here.
    if (step <= 0 && engine::Time::targetFrameRate() <= 0) engine::Time::setTargetFrameRate(options.targetFrameRate);
    // An unset callback counts as success. On failure the locals unwind in reverse order, platform
    // before window and engine before SDL.
    if (options.boot && !options.boot(engine, options)) {
        Log::error("The game could not be started");
        return 1;
    }

    bool captured = false;
    for (int frame = 0; !engine.quitRequested(); ++frame) {
        // With frames = 3 the loop runs frames 0, 1 and 2, and 2 is the last; with 0 there is no
        // last frame and only a quit ends the loop.
        const bool last = options.frames > 0 && frame + 1 >= options.frames;
        // Has to come before the step, because the picture is read during that step's render.
        if (last && screenshot) platform->requestCapture();
        engine.step();
        captured = last;
        if (last) break;
    }
    // A game that quits before its last frame (a script's "quit") is captured
    // as it was then: one more frame is drawn for the picture.
    if (screenshot && !captured) {
        platform->requestCapture();
        engine.step();
    }

    Log::info(platform->frameTimes().summary("Frame time (game logic + render submission)"));
    Log::info(platform->swapTimes().summary("Buffer swap (includes software rasterisation)"));
    int status = 0;
    if (!options.frameStatsPath.empty()) {
        std::string error;
        if (platform->frameLog().write(options.frameStatsPath, error)) {
            Log::info("Frame times written to " + options.frameStatsPath);
        } else {
            Log::error("Frame times not written: " + error);
            // A failed write sets the exit code but does not stop the screenshot below from being
            // written.
            status = 1;
        }
    }
    if (screenshot) {
        // A reference into the platform, so the PNG is written before the platform is reset.
        const auto& shot = platform->capture();
        if (!shot || !writePng(options.screenshotPath, *shot)) status = 1;
    }
    // GL resources go while the context lives; the engine (and its audio) after.
    platform.reset();
    window.reset();
    return status;
}

} // namespace backend::desktop
