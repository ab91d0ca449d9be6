#pragma once
// Signatures and application keys never reach a log or a screen in full.

#include <string>
#include <string_view>

namespace shared {

// The first four characters, then one '*' per hidden character up to eight,
// then the length: "AbCd******** (40 characters)". Texts of eight characters
// or fewer are hidden whole.
std::string MaskSecret(std::string_view secret);

} // namespace shared
