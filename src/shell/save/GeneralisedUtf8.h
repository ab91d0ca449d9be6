#pragma once
// Text as UTF-16 code units, to and from bytes. Scrambled save text holds
// arbitrary units, lone surrogates included, which plain UTF-8 cannot carry;
// generalised UTF-8 writes a lone surrogate as the three bytes its value
// would take (ED A0 80 to ED BF BF) and is plain UTF-8 otherwise, so every
// unit sequence comes back exactly.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Paired surrogates become one four-byte sequence, lone ones three bytes.
std::string EncodeGeneralisedUtf8(std::u16string_view units);
// None for bytes that are not generalised UTF-8 (truncated, overlong or
// out-of-range sequences, stray continuation bytes). Valid UTF-8 always decodes.
std::optional<std::u16string> DecodeGeneralisedUtf8(std::string_view bytes);
// Plain UTF-8; none when the units hold a lone surrogate.
std::optional<std::string> EncodeUtf8(std::u16string_view units);

} // namespace shell
