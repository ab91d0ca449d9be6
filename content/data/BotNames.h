#pragma once

#include <string>
#include <vector>

namespace content {

// The lobby's pool of bot names (upper-cased by the lobby).
const std::vector<std::string>& botNames();

} // namespace content
