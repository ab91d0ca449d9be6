/*
 * Lowers A to Z in a copy; other bytes, UTF-8 sequences included, stay unchanged.
 */
#include "mediation/analytics/AsciiLower.h"

namespace mediation {

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

} // namespace mediation
