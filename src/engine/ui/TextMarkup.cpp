/*
 * Splits marked-up text into runs of one colour each and translates colour names and hex codes.
 * parseMarkup scans once from left to right, keeping a stack of open colours; at each '<' it asks
 * matchOpenTag, which relies on parseColor, whether a tag begins there. Text between recognised
 * tags goes out through append in the colour on top of the stack. Whatever fails to match is
 * simply left in the pending literal text, so malformed input causes no error.
 */
#include "engine/ui/TextMarkup.h"

#include <array>
#include <cctype>

namespace engine::ui {
namespace {

// The colour is packed as 0xRRGGBBAA, the layout fromRgba unpacks.
struct NamedColor {
    std::string_view name;
    unsigned rgba;
};

// The usual rich-text palette (HTML values).
constexpr std::array kNamedColors{
    NamedColor{"aqua", 0x00ffffffu},     NamedColor{"black", 0x000000ffu},   NamedColor{"blue", 0x0000ffffu},
    NamedColor{"brown", 0xa52a2affu},    NamedColor{"cyan", 0x00ffffffu},    NamedColor{"darkblue", 0x0000a0ffu},
    NamedColor{"fuchsia", 0xff00ffffu},  NamedColor{"gray", 0x808080ffu},    NamedColor{"green", 0x008000ffu},
    NamedColor{"grey", 0x808080ffu},     NamedColor{"lightblue", 0xadd8e6ffu}, NamedColor{"lime", 0x00ff00ffu},
    NamedColor{"magenta", 0xff00ffffu},  NamedColor{"maroon", 0x800000ffu},  NamedColor{"navy", 0x000080ffu},
    NamedColor{"olive", 0x808000ffu},    NamedColor{"orange", 0xffa500ffu},  NamedColor{"purple", 0x800080ffu},
    NamedColor{"red", 0xff0000ffu},      NamedColor{"silver", 0xc0c0c0ffu},  NamedColor{"teal", 0x008080ffu},
    NamedColor{"white", 0xffffffffu},    NamedColor{"yellow", 0xffff00ffu},
};

// Orange, 0xffa500ff, becomes 1, 165/255 (about 0.647), 0 and 1.
Color fromRgba(unsigned v) {
    return {float((v >> 24) & 0xff) / 255.0f, float((v >> 16) & 0xff) / 255.0f, float((v >> 8) & 0xff) / 255.0f,
            float(v & 0xff) / 255.0f};
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter for bytes above 127, as in UTF-8 text: where char is signed they would
        // be negative, which std::tolower does not accept.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Matches the tag starting at text[0] == '<'; returns its length, or 0 when it
// is not a colour tag (it then stays literal).
std::size_t matchOpenTag(std::string_view text, Color& color) {
    constexpr std::string_view kOpen = "<color=";
    if (!startsWithIgnoreCase(text, kOpen)) return 0;
    const std::size_t close = text.find('>', kOpen.size());
    if (close == std::string_view::npos) return 0;
    std::string_view value = text.substr(kOpen.size(), close - kOpen.size());
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    // Quotes are removed only when both ends match.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    const std::optional<Color> parsed = parseColor(value);
    // The caller's colour is written only after a successful parse.
    if (!parsed) return 0;
    color = *parsed;
    // The length includes the '>': for "<color=red>" it is at index 10, giving 11.
    return close + 1;
}

// Skipping empty text and merging equal colours here means "a<color=red></color>b" comes out as
// the single run "ab".
void append(std::vector<ColoredRun>& runs, std::string_view text, const Color& color) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().color == color) {
        runs.back().text.append(text);
        return;
    }
    runs.push_back({std::string(text), color});
}

} // namespace

std::optional<Color> parseColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        const std::string_view hex = text.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        unsigned v = 0;
        for (char c : hex) {
            const int d = hexDigit(c);
            if (d < 0) return std::nullopt;
            // Each digit shifts the earlier ones up by four bits; eight digits at most fit the 32
            // bits used.
            v = (v << 4) | unsigned(d);
        }
        // Six digits carry no alpha, so full opacity is appended: "#ff0000" becomes 0xff0000ff.
        if (hex.size() == 6) v = (v << 8) | 0xffu;
        return fromRgba(v);
    }
    for (const NamedColor& n : kNamedColors) {
        if (equalsIgnoreCase(text, n.name)) return fromRgba(n.rgba);
    }
    return std::nullopt;
}

std::vector<ColoredRun> parseMarkup(std::string_view text, Color defaultColor) {
    constexpr std::string_view kClose = "</color>";
    std::vector<ColoredRun> runs;
    // The default colour stays at the bottom. A closing tag counts only while something lies above
    // it, so back() is always valid and a stray "</color>" remains literal.
    std::vector<Color> stack{defaultColor};
    // Start of the text not yet put into a run; it moves only past recognised tags.
    std::size_t literalStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        Color opened;
        std::size_t tagLength = matchOpenTag(text.substr(i), opened);
        const bool closes = tagLength == 0 && stack.size() > 1 && startsWithIgnoreCase(text.substr(i), kClose);
        if (closes) tagLength = kClose.size();
        if (tagLength == 0) {
            ++i;
            continue;
        }
        // The text before the tag must go out before the stack changes, since it belongs to the
        // colour in force until here. In "a<color=red>b</color>c", "a" goes out at the opening tag
        // in the default colour and "b" at the closing tag in red.
        append(runs, text.substr(literalStart, i - literalStart), stack.back());
        if (closes)
            stack.pop_back();
        else
            stack.push_back(opened);
        i += tagLength;
        literalStart = i;
    }
    // Emits the tail after the last tag, or the whole text if there was none.
    append(runs, text.substr(literalStart), stack.back());
    return runs;
}

std::string stripMarkup(std::string_view text) {
    std::string plain;
    for (const ColoredRun& run : parseMarkup(text)) plain += run.text;
    return plain;
}

} // namespace engine::ui
