#pragma once
// The network priority travels inside the project record as text holding a
// JSON array (ConfigData.NetworkPriority): "[1,0]" tries the mediation
// network first, then AdMob. Elements are Networks numbers or member names.

#include "shared/SharedEnums.h"

#include <optional>
#include <string_view>
#include <vector>

namespace shared {

// The list in array order, repeats kept; none when the text is not a JSON
// array (callers then keep the list they had). Elements of another type are
// skipped with a Warning; numbers that name no member are kept as they are,
// like every other value the service sends unchecked.
std::optional<std::vector<Networks>> ParseNetworkPriority(std::string_view text);

} // namespace shared
