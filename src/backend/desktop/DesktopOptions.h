#pragma once
// What a game asks of the desktop runner: the window and its frames. The
// caller handles the process's settings before calling; the game itself is
// booted by the callback.

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace backend::desktop {

struct DesktopOptions {
    // Frames to run; 0 runs until the player quits.
    int frames = 0;
    // Written from the last frame as PNG; needs frames > 0.
    std::string screenshotPath;
    // Every frame's times as CSV (platform/FrameLog.h), written at exit.
    std::string frameStatsPath;
    // Opens fullscreen whatever the preferences remember.
    bool fullscreen = false;
    // Seconds per frame on a virtual clock, for reproducible frames. Unset:
    // 1/60 s when a screenshot is asked for, real time otherwise.
    std::optional<double> fixedStep;
    // 0: the remembered size (1280×720 at first); screenshots default to 1280×720.
    int width = 0;
    int height = 0;
    // Frame limiter of the real clock, when the game sets no rate of its own.
    int targetFrameRate = 60;
    std::string title;    // empty: the product name
    std::string fontPath; // empty: DejaVu Sans from fonts-dejavu-core

    // Registers and loads the game's scenes; false aborts with exit code 1.
    std::function<bool(engine::Engine&, const DesktopOptions&)> boot;
    // Escape, the controller's Start button, and losing the window focus.
    std::function<void()> pause;
};

} // namespace backend::desktop
