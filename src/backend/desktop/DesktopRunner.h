#pragma once
// The desktop game's main loop: opens the window, boots the game through the
// options' callback, runs the engine until the player quits (or for the
// requested frames), optionally saves the last frame as PNG (also when the
// game quits before it, e.g. at a script's "quit"), and logs the
// measured frame times.
//
// Exit codes: 0 done; 1 the boot callback or the screenshot failed; 2 no
// display or no OpenGL 3.3 window (a hint to use `spintops simulate` or
// xvfb-run is printed).

#include "backend/desktop/DesktopOptions.h"

namespace backend::desktop {

int runDesktop(const DesktopOptions& options);

} // namespace backend::desktop
