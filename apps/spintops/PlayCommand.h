#pragma once
// The game in a desktop window (`spintops play`, and `spintops run` without
// --headless): the window's own options beside the launch.

#include <string>

#include "content/launch/Launch.h"

namespace spintops {

struct WindowOptions {
    bool fullscreen = false;
    int frames = 0;              // 0: until the player quits
    std::string screenshotPath;  // written from the last of `frames`
    std::string frameStatsPath;  // every frame's times as CSV, at exit
    std::string adPreview;       // one stand-in ad shown over the game (dev/AdPreview.h)
};

// Exit codes as the desktop runner's: 0 done, 1 failed, 2 no display.
int runWindowed(const WindowOptions& window, const content::Launch& launch);

// Said before anything starts (the embedded service, the data folder), so a
// machine without a screen is told at once and left as it was. True: refused.
bool refuseWithoutDisplay();

} // namespace spintops
