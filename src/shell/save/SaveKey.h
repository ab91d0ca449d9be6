#pragma once
// The save file's scramble key: a 16-bit value that depends only on the
// project id. Every build must keep these two constants, or it can no longer
// read the files of earlier builds (they are documented in the README).
//
//   number = projectId == -1 ? kSaveKeyFallbackNumber : projectId ^ kSaveKeyMask
//   digest = SHA-256 of the decimal text of number (ASCII, '-' first if negative)
//   value  = first four digest bytes as a little-endian int32, negated if
//            negative (INT32_MIN stays as it is)
//   key    = low 16 bits of value

#include <cstdint>

namespace shell {

inline constexpr std::int32_t kSaveKeyFallbackNumber = 7541009;
inline constexpr std::int32_t kSaveKeyMask = 0x5C;

std::uint16_t SaveKeyFor(std::int32_t projectId);

} // namespace shell
