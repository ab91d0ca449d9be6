// Coloured text laid out in a box, measured by a fixed-pitch stand-in for
// the font (10 pixels a character), so no GL context or font is needed.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/desktop/ui/TextLayout.h"

using namespace backend::desktop;
using engine::vec2;
using engine::ui::Color;
using engine::ui::parseMarkup;
using engine::ui::TextAlignment;

namespace {

// Runs parsed markup through layoutText with a measure of 10 pixels a character, so expected
// positions can be counted by hand. The resulting lines hold coloured pieces with their own x, and
// textOf and linesOf reduce them to plain strings for comparison. Wrapping, trimming and colours
// are tested that way. placeLines is tested apart from them, on lines given nothing but a width.
float pitch10(std::string_view s) { return 10.0f * float(s.size()); }

// Joins the pieces without adding anything, so a space lost or doubled between colours shows up in
// the string.
std::string textOf(const TextLine& line) {
    std::string s;
    for (const TextPiece& p : line.pieces) s += p.text;
    return s;
}

std::vector<std::string> linesOf(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& l : lines) out.push_back(textOf(l));
    return out;
}

const Color kRed{1, 0, 0, 1};
// Hex D7 is 215, and 215 / 255 is about 0.843, so green is compared with a tolerance instead of
// exactly.
const Color kGold{1, 0.84f, 0, 1};

TEST(TextLayoutTest, MarkupRunsKeepTheirColoursTextAndPlace) {
    const auto lines = layoutText(parseMarkup("Score: <color=#FFD700>42</color> pts"), 0, pitch10);
    ASSERT_EQ(lines.size(), 1u);
    const auto& pieces = lines[0].pieces;
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text, "Score: ");
    EXPECT_EQ(pieces[1].text, "42");
    EXPECT_EQ(pieces[2].text, " pts");
    EXPECT_EQ(pieces[0].color, engine::ui::kWhite);
    EXPECT_NEAR(pieces[1].color.g, kGold.g, 0.01f);
    EXPECT_EQ(pieces[1].color.r, 1.0f);
    EXPECT_EQ(pieces[1].color.b, 0.0f);
    EXPECT_EQ(pieces[2].color, engine::ui::kWhite);
    EXPECT_EQ(pieces[0].x, 0);
    // "Score: " has 7 characters with its space, which puts "42" at 70. Its 20 pixels put " pts"
    // at 90, and 4 more characters end the line at 130.
    EXPECT_EQ(pieces[1].x, 70);
    EXPECT_EQ(pieces[2].x, 90);
    EXPECT_EQ(lines[0].width, 130);
}

TEST(TextLayoutTest, WrapsGreedilyAtWordsAndHonoursLineBreaks) {
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    // A line may fill the box exactly. In 50 pixels "aa bb" takes all 50, and adding " cc" would
    // need 80, so "cc" starts the next line.
    const std::vector<Case> cases = {
        {"Hello world", 0, {"Hello world"}},  // no box: no wrapping
        {"Hello world", 110, {"Hello world"}}, // exactly fits
        {"Hello world", 109, {"Hello", "world"}},
        {"aa bb cc dd", 50, {"aa bb", "cc dd"}},
        {"a verylongword b", 50, {"a", "verylongword", "b"}}, // too long: a line of its own
        {"verylongword", 30, {"verylongword"}},
        {"one\ntwo three", 200, {"one", "two three"}},
        {"trailing   \nnext", 0, {"trailing", "next"}},
        {"  indented", 0, {"  indented"}},       // leading spaces are the author's
        {"    word", 50, {"word"}},             // unless they alone would push the word off
        {"a\n\nb", 0, {"a", "", "b"}},
        {"", 100, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.maxWidth);
        const auto lines = layoutText(parseMarkup(c.text), c.maxWidth, pitch10);
        EXPECT_EQ(linesOf(lines), c.lines);
        // The width counts only the text that is kept: "trailing" followed by three spaces
        // measures 80, not 110.
        for (const TextLine& l : lines) EXPECT_EQ(l.width, pitch10(textOf(l))) << '"' << textOf(l) << '"';
    }
}

TEST(TextLayoutTest, ColoursSurviveAWrapAndTrailingColouredSpaceIsDropped) {
    const auto lines = layoutText(parseMarkup("<color=red>aaa bbb</color> ccc"), 70, pitch10);
    ASSERT_EQ(linesOf(lines), (std::vector<std::string>{"aaa bbb", "ccc"}));
    // The space after the closing tag is a white run of its own; once trimmed, it must not remain
    // as an empty piece.
    ASSERT_EQ(lines[0].pieces.size(), 1u);
    EXPECT_EQ(lines[0].pieces[0].color, kRed);
    EXPECT_EQ(lines[0].width, 70) << "the white space before the wrap is trimmed";
    ASSERT_EQ(lines[1].pieces.size(), 1u);
    EXPECT_EQ(lines[1].pieces[0].color, engine::ui::kWhite);
    EXPECT_EQ(lines[1].pieces[0].x, 0) << "a wrapped line starts at the box's edge";

    // A colour change is no place to break. "ab cdef" would need 70 pixels, so the whole word
    // "cdef" moves down, where it fits the 40 exactly.
    const auto split = layoutText(parseMarkup("<color=red>ab cd</color>ef gh"), 40, pitch10);
    ASSERT_EQ(linesOf(split), (std::vector<std::string>{"ab", "cdef", "gh"}));
    ASSERT_EQ(split[1].pieces.size(), 2u) << "one word in two colours";
    EXPECT_EQ(split[1].pieces[0].color, kRed);
    EXPECT_EQ(split[1].pieces[1].color, engine::ui::kWhite);
    // The second colour starts after "cd", 2 characters or 20 pixels in.
    EXPECT_EQ(split[1].pieces[1].x, 20);
}

TEST(TextLayoutTest, LinesArePlacedByTheTextsAlignment) {
    std::vector<TextLine> lines(2);
    lines[0].width = 100;
    lines[1].width = 50;
    const vec2 box(300, 200);
    struct Case {
        TextAlignment alignment;
        vec2 first, second;
    };
    // Positions run from the top left, with y growing downwards. Two lines of 20 make a block of
    // 40, so the middle starts at (200 - 40) / 2 = 80 and the bottom at 160. Each line is centred
    // by its own width: (300 - 100) / 2 = 100 and (300 - 50) / 2 = 125.
    const std::vector<Case> cases = {
        {TextAlignment::UpperLeft, {0, 0}, {0, 20}},
        {TextAlignment::UpperCenter, {100, 0}, {125, 20}},
        {TextAlignment::UpperRight, {200, 0}, {250, 20}},
        {TextAlignment::MiddleLeft, {0, 80}, {0, 100}},
        {TextAlignment::MiddleCenter, {100, 80}, {125, 100}},
        {TextAlignment::MiddleRight, {200, 80}, {250, 100}},
        {TextAlignment::LowerLeft, {0, 160}, {0, 180}},
        {TextAlignment::LowerCenter, {100, 160}, {125, 180}},
        {TextAlignment::LowerRight, {200, 160}, {250, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        const auto at = placeLines(lines, c.alignment, box, 20);
        ASSERT_EQ(at.size(), 2u);
        EXPECT_EQ(at[0], c.first);
        EXPECT_EQ(at[1], c.second);
    }
}

} // namespace
