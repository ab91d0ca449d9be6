/*
 * Splits a style string at its colons and maps the first word to a surface kind and the next to a
 * pattern. Matching is exact and case-sensitive, and an unknown word falls back to a default look
 * instead of failing. The albedo texture's name matters only for floors and for meshes whose first
 * word is not recognised.
 */
#include "backend/desktop/render/SurfaceStyle.h"

#include <charconv>
#include <string>
#include <vector>

#include "engine/ui/TextMarkup.h"

namespace backend::desktop {
namespace {

// The views point into the caller's string and must not outlive it. Empty fields are kept, so
// positions stay fixed: "top::3" gives "top", "" and "3".
std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = s.find(':', start);
        parts.push_back(s.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) return parts;
        start = colon + 1;
    }
}

Pattern topPattern(std::string_view name) {
    struct Entry {
        std::string_view name;
        Pattern pattern;
    };
    static constexpr Entry kTable[] = {
        {"stripes", Pattern::Stripes}, {"rings", Pattern::Rings},     {"spiral", Pattern::Spiral},
        {"dots", Pattern::Dots},       {"star", Pattern::Star},       {"checker", Pattern::Checker},
        {"halves", Pattern::Halves},   {"plain", Pattern::TopPlain},
    };
    for (const Entry& e : kTable) {
        if (e.name == name) return e.pattern;
    }
    return Pattern::TopPlain;
}

// The arena's texture wins over the style's default look: it is what the
// environment switches at runtime.
Pattern floorPattern(std::string_view look, std::string_view texture) {
    if (texture == "wood" || texture == "planks") return Pattern::Wood;
    if (texture == "marble") return Pattern::Marble;
    if (texture == "carbon") return Pattern::Carbon;
    if (texture == "tiles") return Pattern::Tiles;
    if (look == "planks") return Pattern::Wood;
    if (look == "tiles") return Pattern::Tiles;
    if (look == "marble") return Pattern::Marble;
    if (look == "carbon") return Pattern::Carbon;
    return Pattern::Bowl;
}

} // namespace

SurfaceStyle parseSurfaceStyle(std::string_view style, std::string_view albedoTexture) {
    SurfaceStyle s;
    const std::vector<std::string_view> parts = split(style);
    // Reading the first part needs no check, since split() returns at least one part even for an
    // empty string.
    const std::string_view head = parts[0];
    const std::string_view arg = parts.size() > 1 ? parts[1] : std::string_view{};
    if (head == "top") {
        s.kind = SurfaceKind::Top;
        s.pattern = topPattern(arg);
        if (parts.size() > 2) {
            int v = 0;
            const auto [_, ec] = std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), v);
            // Text that is no number, or one too large for int, leaves the variant at 0; digits
            // followed by other text still count, so "12x" gives 12.
            if (ec == std::errc()) s.variant = v;
        }
        if (parts.size() > 3) {
            // A colour that does not parse leaves hasSecondary false, the same as when none is
            // given.
            if (auto c = engine::ui::parseColor(parts[3])) {
                s.hasSecondary = true;
                s.secondary = *c;
            }
        }
    } else if (head == "floor") {
        s.kind = SurfaceKind::Floor;
        s.pattern = floorPattern(arg, albedoTexture);
    } else if (head == "rim") {
        s.kind = arg == "square" ? SurfaceKind::RimSquare : SurfaceKind::Rim;
        s.pattern = Pattern::Hazard;
    } else if (head == "ground") {
        s.kind = SurfaceKind::Ground;
        s.pattern = arg == "Desert" ? Pattern::Sand : arg == "Night" ? Pattern::NightGround : Pattern::Grass;
    } else if (head == "prop") {
        s.kind = SurfaceKind::Prop;
        s.pattern = arg == "Desert" ? Pattern::Rock : arg == "Night" ? Pattern::Glow : Pattern::Foliage;
    } else if (head == "post") {
        s.kind = SurfaceKind::Post;
        s.pattern = Pattern::PostStripes;
    } else if (head == "blast") {
        s.kind = SurfaceKind::Blast;
        s.pattern = Pattern::BlastShell;
    } else if (!albedoTexture.empty()) {
        // An unstyled mesh with a named texture still shows it.
        s.pattern = floorPattern({}, albedoTexture);
        // Bowl is also what floorPattern() returns for a texture it does not know, so here it
        // means no match.
        if (s.pattern == Pattern::Bowl) s.pattern = Pattern::Plain;
    }
    return s;
}

engine::vec4 contrastingColor(engine::vec4 primary) {
    const float luma = 0.299f * primary.r + 0.587f * primary.g + 0.114f * primary.b;
    const engine::vec3 rgb(primary);
    // Bright colours are darkened and others pushed towards white: yellow (1, 1, 0) has luma 0.886
    // and gives (0.3, 0.3, 0), while blue (0, 0, 1) has 0.114 and gives (0.8, 0.8, 1).
    const engine::vec3 out = luma > 0.55f ? rgb * 0.3f : glm::mix(rgb, engine::vec3(1), 0.8f);
    return {out, primary.a};
}

} // namespace backend::desktop
