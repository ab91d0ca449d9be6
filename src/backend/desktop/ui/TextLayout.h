#pragma once
// Lays coloured text runs out in a box: explicit line breaks, greedy word
// wrap at the box width, and the text's alignment. Works in a top-left,
// y-down box space with any measuring function, so it needs no font.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"

namespace backend::desktop {

struct TextPiece {
    std::string text;
    engine::ui::Color color;
    float x = 0; // from the line's start
};

struct TextLine {
    std::vector<TextPiece> pieces;
    float width = 0;
};

using MeasureText = std::function<float(std::string_view)>;

// maxWidth <= 0 disables wrapping. A word longer than the box keeps a line of its own.
std::vector<TextLine> layoutText(const std::vector<engine::ui::ColoredRun>& runs, float maxWidth, const MeasureText& measure);

// Where each line starts inside a box of `boxSize` (top-left origin), for lines of `lineHeight`.
std::vector<engine::vec2> placeLines(const std::vector<TextLine>& lines, engine::ui::TextAlignment alignment,
                                     engine::vec2 boxSize, float lineHeight);

} // namespace backend::desktop
