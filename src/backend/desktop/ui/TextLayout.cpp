/*
 * Breaks coloured runs into lines of positioned pieces, then finds where those lines go in a box.
 * layoutText() cuts the runs into words, stretches of spaces and line breaks, adds them one by one
 * to the last line, and trims a line's trailing spaces once it is finished. placeLines() works
 * from the trimmed widths, so hanging spaces do not shift centred or right-aligned text.
 */
#include "backend/desktop/ui/TextLayout.h"

namespace backend::desktop {

using engine::vec2;
using engine::ui::Color;
using engine::ui::ColoredRun;
using engine::ui::TextAlignment;

namespace {

struct Token {
    std::string text;
    Color color;
    bool space = false;
    bool newline = false;
};

// A token has a single colour, so the end of a run also ends a token. An empty run gives no token
// at all.
std::vector<Token> tokenize(const std::vector<ColoredRun>& runs) {
    std::vector<Token> tokens;
    for (const ColoredRun& run : runs) {
        std::size_t i = 0;
        const std::string& s = run.text;
        while (i < s.size()) {
            if (s[i] == '\n') {
                tokens.push_back({"", run.color, false, true});
                ++i;
                continue;
            }
            const bool space = s[i] == ' ' || s[i] == '\t';
            std::size_t j = i;
            while (j < s.size() && s[j] != '\n' && ((s[j] == ' ' || s[j] == '\t') == space)) ++j;
            tokens.push_back({s.substr(i, j - i), run.color, space, false});
            i = j;
        }
    }
    return tokens;
}

// Neighbours of one colour merge into one piece; a new piece starts at the line's width so far.
// `width` must be the measured width of t.text.
void append(TextLine& line, const Token& t, float width) {
    if (!line.pieces.empty() && line.pieces.back().color == t.color) {
        line.pieces.back().text += t.text;
    } else {
        line.pieces.push_back({t.text, t.color, line.width});
    }
    line.width += width;
}

void trimTrailingSpace(TextLine& line, const MeasureText& measure) {
    while (!line.pieces.empty()) {
        TextPiece& last = line.pieces.back();
        const std::size_t end = last.text.find_last_not_of(" \t");
        // A piece of nothing but spaces goes entirely and the line shrinks back to where it began.
        // The piece before it may end in spaces too, so the loop goes on.
        if (end == std::string::npos) {
            line.width = last.x;
            line.pieces.pop_back();
            continue;
        }
        if (end + 1 < last.text.size()) {
            last.text.resize(end + 1);
            line.width = last.x + measure(last.text);
        }
        return;
    }
    line.width = 0;
}

} // namespace

std::vector<TextLine> layoutText(const std::vector<ColoredRun>& runs, float maxWidth, const MeasureText& measure) {
    std::vector<TextLine> lines(1);
    bool wrapped = false; // the current line began at a wrap, not a line break
    for (const Token& t : tokenize(runs)) {
        if (t.newline) {
            trimTrailingSpace(lines.back(), measure);
            lines.emplace_back();
            wrapped = false;
            continue;
        }
        TextLine& line = lines.back();
        if (t.space) {
            if (line.pieces.empty() && wrapped) continue; // a wrapped line starts at its word
            // Spaces never cause a wrap themselves: they may hang past the edge until they are
            // trimmed.
            append(line, t, measure(t.text));
            continue;
        }
        const float w = measure(t.text);
        // The 0.01 absorbs rounding in the summed widths: in a box of 100, 60 plus 40.005 still
        // fits. A line without pieces takes a word of any width.
        if (maxWidth > 0 && !line.pieces.empty() && line.width + w > maxWidth + 0.01f) {
            trimTrailingSpace(line, measure);
            // Only spaces were on it: the word starts the line.
            if (!line.pieces.empty()) {
                lines.emplace_back();
                wrapped = true;
            }
        }
        // Uses lines.back() rather than `line`, since emplace_back() may have moved the lines and
        // left that reference dangling.
        append(lines.back(), t, w);
    }
    trimTrailingSpace(lines.back(), measure);
    return lines;
}

std::vector<vec2> placeLines(const std::vector<TextLine>& lines, TextAlignment alignment, vec2 box, float lineHeight) {
    // Relies on the enum counting row by row from the upper left: 5 gives row 1 and column 2,
    // middle right.
    const int a = int(alignment);
    const int column = a % 3; // left, centre, right
    const int row = a / 3;    // upper, middle, lower
    const float blockHeight = lineHeight * float(lines.size());
    float y = 0;
    // Two lines of 20 in a box 100 high start at 30. Text taller than the box gets a negative y
    // and sticks out equally at both ends.
    if (row == 1) y = (box.y - blockHeight) * 0.5f;
    if (row == 2) y = box.y - blockHeight;
    std::vector<vec2> out;
    out.reserve(lines.size());
    for (const TextLine& line : lines) {
        float x = 0;
        if (column == 1) x = (box.x - line.width) * 0.5f;
        if (column == 2) x = box.x - line.width;
        out.emplace_back(x, y);
        y += lineHeight;
    }
    return out;
}

} // namespace backend::desktop
