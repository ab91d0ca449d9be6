#pragma once
// `spintops play`: the game in a desktop window, from its splash screen.

#include <optional>
#include <string>

#include "sdk/consent/ConsentProfile.h"
#include "sdk/sim/AdProfile.h"
#include "sdk/native/LocalNotificationTypes.h"

namespace spintops {

struct PlayOptions {
    bool fullscreen = false;
    int frames = 0;              // 0: until the player quits
    std::string screenshotPath;  // written from the last of `frames`
    bool autopilot = false;      // the player's top steers itself
    std::string frameStatsPath;  // every frame's times as CSV, written at exit
    std::optional<sdk::consent::ConsentProfile> consent;
    std::string script;          // simulated presses (engine/ui/MenuScript.h)
    std::string adPreview;       // one stand-in ad shown over the game (dev/AdPreview.h)
    std::string scene;           // a developer scene to open on instead of the splash screen
    sdk::native::PermissionAnswer notificationPermission = sdk::native::PermissionAnswer::Grant;
};

// Exit codes as the desktop runner's: 0 done, 1 failed, 2 no display.
int runPlay(const PlayOptions& options);

} // namespace spintops
