#pragma once

#include <cstdint>

namespace match {

enum class CharacterTypes : std::int32_t { Player = 0, AI = 1 };

// Tags the match relies on: live characters, eliminated ones, and exit volumes.
inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kUntaggedTag = "Untagged";
inline constexpr const char* kOutTag = "Out";

} // namespace match
