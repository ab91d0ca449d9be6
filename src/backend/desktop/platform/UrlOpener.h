#pragma once
// Opening web and mail addresses with the desktop's handler: xdg-open is
// started directly (no shell, so nothing in the address is interpreted) and
// reaped in the background. Addresses that could be mistaken for options or
// carry control characters are refused.

#include <string>
#include <string_view>

namespace backend::desktop {

// http://, https:// or mailto: addresses without whitespace or control characters.
bool isOpenableUrl(std::string_view url);

// False (logged) when the address is refused or xdg-open cannot be started.
bool openUrlWithSystem(const std::string& url);

} // namespace backend::desktop
