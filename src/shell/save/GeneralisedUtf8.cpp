/*
 * Converts between UTF-16 units and UTF-8 bytes, with a choice of how to treat a surrogate that
 * has no partner. The generalised encoder writes it as a three-byte sequence and the decoder reads
 * that back, so any sequence of units survives the round trip; EncodeUtf8 refuses it instead. Both
 * encoders share one loop.
 */
#include "shell/save/GeneralisedUtf8.h"

#include <cstdint>

namespace shell {
namespace {

bool isHigh(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Picks the shortest form, which the decoder insists on: U+20AC takes three bytes, E2 82 AC.
void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::optional<std::string> encode(std::u16string_view units, bool allowLone) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (isHigh(u) && i + 1 < units.size() && isLow(units[i + 1])) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            append(out, 0x10000 + ((u - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if ((isHigh(u) || isLow(u)) && !allowLone) {
            return std::nullopt;
        } else {
            append(out, u);
        }
    }
    return out;
}

} // namespace

// Dereferencing is valid because encode returns nullopt only when lone surrogates are not allowed.
std::string EncodeGeneralisedUtf8(std::u16string_view units) { return *encode(units, true); }

std::optional<std::string> EncodeUtf8(std::u16string_view units) { return encode(units, false); }

std::optional<std::u16string> DecodeGeneralisedUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        char32_t cp = 0, minimum = 0;
        if (lead < 0x80) {
            out += char16_t(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // Rejects a sequence cut off by the end of the input before its bytes are read.
        if (bytes.size() - i <= extra) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = cp << 6 | (next & 0x3F);
        }
        // Refuses overlong forms, such as C0 80 for zero, and values beyond Unicode's last code
        // point.
        if (cp < minimum || cp > 0x10FFFF) return std::nullopt;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            // Surrogate values are let through here on purpose, matching EncodeGeneralisedUtf8.
            out += char16_t(cp);
        }
        i += extra + 1;
    }
    return out;
}

} // namespace shell
