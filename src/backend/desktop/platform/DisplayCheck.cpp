/*
 * Looks for a display in the environment variables alone, without touching SDL, and builds the
 * help text for when there is none.
 */
#include "backend/desktop/platform/DisplayCheck.h"

#include <cstdlib>

namespace backend::desktop {

bool displayEnvironmentPresent(const std::function<const char*(const char*)>& getenv) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = getenv(name);
        // A variable set to an empty string counts as unset. The value itself is not checked, so
        // true does not promise that a window will open.
        if (value && *value) return true;
    }
    return false;
}

bool displayEnvironmentPresent() {
    return displayEnvironmentPresent([](const char* name) { return std::getenv(name); });
}

std::string noDisplayMessage(const std::string& detail) {
    std::string m = "spintops play needs a display to open its window";
    // The detail goes in brackets, and an empty one leaves no brackets behind.
    if (!detail.empty()) m += " (" + detail + ")";
    m += ".\n  Play without one:      spintops simulate\n"
         "  Or under a virtual X:  xvfb-run -a spintops play ...\n"
         "  Or render offscreen:   SDL_VIDEODRIVER=offscreen spintops play --frames N --screenshot shot.png\n";
    return m;
}

} // namespace backend::desktop
