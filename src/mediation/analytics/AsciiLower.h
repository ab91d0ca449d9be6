#pragma once
// Lower-casing for event names and ad placements: ASCII letters only, the
// same in every locale, so ids never depend on the player's language.

#include <string>
#include <string_view>

namespace mediation {

std::string ToLowerAscii(std::string_view text);

} // namespace mediation
