#pragma once
// Colour mark-up in UI texts: <color=red>…</color>, <color=#RRGGBB>…</color>
// and <color=#RRGGBBAA>…</color>, nested. Anything that is not a well-formed
// colour tag stays in the text literally; an unclosed tag runs to the end.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathUtil.h"

namespace engine::ui {

// RGBA, each in [0, 1].
using Color = vec4;

inline constexpr Color kWhite{1, 1, 1, 1};

struct ColoredRun {
    std::string text;
    Color color;
    friend bool operator==(const ColoredRun&, const ColoredRun&) = default;
};

// Runs in order; neighbours of the same colour are merged and empty runs dropped.
std::vector<ColoredRun> parseMarkup(std::string_view text, Color defaultColor = kWhite);
// The text without its colour tags.
std::string stripMarkup(std::string_view text);
// A colour name (case-insensitive: red, green, blue, white, black, yellow, cyan,
// magenta, orange, grey/gray, lime, purple, …) or #RRGGBB / #RRGGBBAA.
std::optional<Color> parseColor(std::string_view text);

} // namespace engine::ui
