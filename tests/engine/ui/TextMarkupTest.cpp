/*
 * Checks the colour markup in labels, first as plain parsing functions and then through the text
 * component that uses them. Parsing splits a string into runs of text and colour; a tag that is
 * not well formed or has no partner stays in the text as written. The component keeps the raw
 * string and derives the runs from it, its own colour serving as the default, so changes to text,
 * colour or rich-text mode show in the runs.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/EngineFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"

using namespace engine;
using namespace engine::ui;

namespace {

const Color kDefault{0.5f, 0.5f, 0.5f, 1};
const Color kRed{1, 0, 0, 1};
const Color kLime{0, 1, 0, 1};
const Color kRust{0xC2 / 255.0f, 0x49 / 255.0f, 0x3B / 255.0f, 1};
const Color kHalfBlue{0, 0, 1, 0x80 / 255.0f};

using Runs = std::vector<ColoredRun>;

struct MarkupCase {
    const char* input;
    Runs expected;
};

TEST(TextMarkup, ParsesColourTagsIntoRuns) {
    // Nested tags return to the enclosing colour when closed, neighbouring runs of equal colour
    // merge into one, and a tag pair around nothing leaves no run. An unclosed opening tag colours
    // the rest, whereas a closing tag with nothing to close is ordinary text.
    const std::vector<MarkupCase> cases = {
        {"plain", {{"plain", kDefault}}},
        {"", {}},
        {"<color=red>ELIMINATED</color>", {{"ELIMINATED", kRed}}},
        {"You were <color=red>ELIMINATED</color>!", {{"You were ", kDefault}, {"ELIMINATED", kRed}, {"!", kDefault}}},
        {"<color=#C2493BFF>Rust</color>", {{"Rust", kRust}}},
        {"<color=#c2493b>Rust</color>", {{"Rust", kRust}}},
        {"<color=#0000FF80>ghost</color>", {{"ghost", kHalfBlue}}},
        {"<COLOR=Lime>go</Color>", {{"go", kLime}}},
        {"<color=\"red\">q</color>", {{"q", kRed}}},
        {"a<color=red>b<color=lime>c</color>d</color>e",
         {{"a", kDefault}, {"b", kRed}, {"c", kLime}, {"d", kRed}, {"e", kDefault}}},
        {"<color=red>runs to the end", {{"runs to the end", kRed}}},
        {"<color=red>a</color><color=red>b</color>", {{"ab", kRed}}},
        {"<color=red></color>x", {{"x", kDefault}}},
        {"<b>bold</b>", {{"<b>bold</b>", kDefault}}},
        {"<color=nope>x</color>", {{"<color=nope>x</color>", kDefault}}},
        {"<color=#12345>x", {{"<color=#12345>x", kDefault}}},
        {"<color=#GG0000>x", {{"<color=#GG0000>x", kDefault}}},
        {"</color>x", {{"</color>x", kDefault}}},
        {"x</color></color>", {{"x</color></color>", kDefault}}},
        {"<color=red", {{"<color=red", kDefault}}},
        {"1 < 2 <color=red>> 0</color>", {{"1 < 2 ", kDefault}, {"> 0", kRed}}},
        {"<<color=red>x</color>>", {{"<", kDefault}, {"x", kRed}, {">", kDefault}}},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parseMarkup(c.input, kDefault), c.expected);
    }
}

TEST(TextMarkup, NamedColoursAndHexForms) {
    struct Case {
        const char* text;
        // Empty when the text is not a colour, which keeps a failed parse apart from valid colours
        // such as black or fully transparent white.
        std::optional<Color> expected;
    };
    // Names ignore case. Hex needs exactly six digits, with alpha then 1, or eight: three or nine
    // digits, or a space after the sign, are refused. Green is the half-bright 128, and lime is
    // the full one.
    const std::vector<Case> cases = {
        {"red", Color(1, 0, 0, 1)},        {"green", Color(0, 128 / 255.0f, 0, 1)}, {"blue", Color(0, 0, 1, 1)},
        {"white", Color(1, 1, 1, 1)},      {"black", Color(0, 0, 0, 1)},            {"yellow", Color(1, 1, 0, 1)},
        {"cyan", Color(0, 1, 1, 1)},       {"magenta", Color(1, 0, 1, 1)},          {"orange", Color(1, 165 / 255.0f, 0, 1)},
        {"grey", Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1)},               {"GRAY", Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1)},
        {"lime", Color(0, 1, 0, 1)},       {"purple", Color(128 / 255.0f, 0, 128 / 255.0f, 1)},
        {"#FFFFFF00", Color(1, 1, 1, 0)},  {"#000000", Color(0, 0, 0, 1)},
        {"", std::nullopt},                {"#", std::nullopt},                     {"#FFF", std::nullopt},
        {"redd", std::nullopt},            {"#FFFFFFFFF", std::nullopt},            {"# FFFFFF", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseColor(c.text), c.expected);
    }
}

TEST(TextMarkup, MalformedInputNeverBreaksTheText) {
    // Random soup of tag fragments: parsing must not crash, every well-formed
    // opening tag must be consumed, and no run may be empty.
    const std::vector<std::string> pieces = {"<color=red>", "</color>", "<color=#C2493BFF>", "<color=", "<", ">",
                                             "</", "#", "=", "color", "x", " ", "\"", "<color=#12>", "\xc3\xa9"};
    // The fixed seed makes each run go through the same inputs, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (int n = 0; n < 3000; ++n) {
        std::string input;
        // Between 0 and 11 pieces, so empty input comes up as well.
        const int len = int(rng() % 12);
        for (int i = 0; i < len; ++i) input += pieces[rng() % pieces.size()];
        for (const ColoredRun& r : parseMarkup(input, kDefault)) {
            // A fatal check ends the test at the first bad input, which is printed, instead of
            // repeating the failure for thousands of others.
            ASSERT_FALSE(r.text.empty()) << input;
            // Opening tags are searched for only in their two complete forms. Closing tags can't
            // be checked this way, since an unmatched one rightly stays in the text.
            ASSERT_EQ(r.text.find("<color=red>"), std::string::npos) << input;
            ASSERT_EQ(r.text.find("<color=#C2493BFF>"), std::string::npos) << input;
        }
    }
    const char binary[] = "\0<color=red>\xff\0</color>";
    // The explicit lengths matter because the data holds zero bytes, at which a plain C string
    // would end. Subtracting 1 leaves out the literal's terminator; the zero, the 0xff byte and
    // the second zero must survive.
    EXPECT_EQ(stripMarkup(std::string_view(binary, sizeof binary - 1)), std::string("\0\xff\0", 3));
}

class TextMarkupText : public enginetest::EngineFixture {};

TEST_F(TextMarkupText, KeepsTheRawTextAndRebuildsRunsOnChange) {
    auto* text = createObject("Label")->addComponent<Text>("Hi <color=red>you</color>");
    EXPECT_EQ(text->text(), "Hi <color=red>you</color>");
    EXPECT_EQ(text->plainText(), "Hi you");
    // One run for "Hi " and one for "you"; the size check is fatal because the next line indexes
    // into the runs.
    ASSERT_EQ(text->runs().size(), 2u);
    EXPECT_EQ(text->runs()[0].color, kWhite);

    text->setColor(kDefault);
    EXPECT_EQ(text->runs()[0].color, kDefault) << "the element colour is the runs' default";
    text->setText("<color=lime>WIN</color>");
    // The tag's colour wins over the element colour set just before, which applies only to
    // untagged text.
    EXPECT_EQ(text->runs(), (Runs{{"WIN", kLime}}));
    text->setRichText(false);
    // With rich text off the tags become visible characters in a single run of the element's
    // colour. The stored string is untouched.
    EXPECT_EQ(text->runs(), (Runs{{"<color=lime>WIN</color>", kDefault}}));
    EXPECT_EQ(text->text(), "<color=lime>WIN</color>");
}

} // namespace
