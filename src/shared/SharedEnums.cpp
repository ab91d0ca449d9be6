/*
 * Turns the shared enumerations into text and placement text back into a value, both by walking
 * the name tables of the header. Since the tables are the only source, a member missing from its
 * table prints as a number and, for placements, is refused when parsed.
 */
#include "shared/SharedEnums.h"

#include <charconv>
#include <cstdint>

namespace shared {
namespace {

std::string nameOf(std::span<const EnumName> names, std::int64_t value) {
    for (const EnumName& n : names) {
        if (n.value == value) return std::string(n.name);
    }
    // With the network table, 10 gives "AUTO" while 2 matches no row and gives "2".
    return std::to_string(value);
}

} // namespace

std::string ToString(Orientation value) { return nameOf(kOrientationNames, std::int64_t(value)); }
std::string ToString(Brands value) { return nameOf(kBrandNames, std::int64_t(value)); }
std::string ToString(Platforms value) { return nameOf(kPlatformNames, std::int64_t(value)); }
std::string ToString(ProjectCategory value) { return nameOf(kProjectCategoryNames, std::int64_t(value)); }
std::string ToString(PlacementNames value) { return nameOf(kPlacementNames, std::int64_t(value)); }
std::string ToString(Networks value) { return nameOf(kNetworkNames, std::int64_t(value)); }

std::optional<PlacementNames> ParsePlacementName(std::string_view text) {
    for (const EnumName& n : kPlacementNames) {
        if (n.name == text) return PlacementNames(n.value);
    }
    // Only a number that is some member's value: an undefined placement has no meaning anywhere.
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, number);
    // The whole text must be one number in range: "10" gives Banner, while "10x", " 10" and
    // "banner" give none.
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    for (const EnumName& n : kPlacementNames) {
        if (n.value == number) return PlacementNames(n.value);
    }
    // A well-formed number without a row, such as 13, ends here.
    return std::nullopt;
}

} // namespace shared
