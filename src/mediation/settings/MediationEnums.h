#pragma once
// The mediation kit's own banner enumerations. No member is 0; values from
// the project service are carried unchecked, so every reader has a default
// for values that name no member.

#include "engine/json/JsonEnumNames.h"

#include <span>

namespace mediation {

enum class BannerSizes : int { LARGE = 1, RECTANGLE = 2, BANNER = 3, SMART = 4 };
enum class BannerPositions : int { TOP = 1, BOTTOM = 2 };
enum class MRECPositions : int { TOP = 1, BOTTOM = 2, TOPLEFT = 3, TOPRIGHT = 4, BOTTOMLEFT = 5, BOTTOMRIGHT = 6, CENTER = 7 };

using engine::json::EnumName;

inline constexpr EnumName kBannerSizeNames[] = {{"LARGE", 1}, {"RECTANGLE", 2}, {"BANNER", 3}, {"SMART", 4}};
inline constexpr EnumName kBannerPositionNames[] = {{"TOP", 1}, {"BOTTOM", 2}};
inline constexpr EnumName kMRECPositionNames[] = {{"TOP", 1},        {"BOTTOM", 2},      {"TOPLEFT", 3}, {"TOPRIGHT", 4},
                                                  {"BOTTOMLEFT", 5}, {"BOTTOMRIGHT", 6}, {"CENTER", 7}};

inline std::span<const EnumName> enumNames(BannerSizes) { return kBannerSizeNames; }
inline std::span<const EnumName> enumNames(BannerPositions) { return kBannerPositionNames; }
inline std::span<const EnumName> enumNames(MRECPositions) { return kMRECPositionNames; }

} // namespace mediation
