#pragma once
// Whether a window can be expected at all, decided before SDL is started, and
// the message a player sees when there is none.

#include <functional>
#include <string>

namespace backend::desktop {

// True when DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER names a
// driver (such as "offscreen") that needs neither. `getenv` is injectable for tests.
bool displayEnvironmentPresent(const std::function<const char*(const char*)>& getenv);
bool displayEnvironmentPresent();

std::string noDisplayMessage(const std::string& detail);

} // namespace backend::desktop
