// Mesh styles and albedo texture names to the renderer's procedural looks.

#include <vector>

#include <gtest/gtest.h>

#include "backend/desktop/render/SurfaceStyle.h"

using namespace backend::desktop;
using engine::vec4;

namespace {

// Parses style strings together with a texture name and checks the kind, pattern and variant that
// result, then a top's optional second colour. A last test checks the colour that contrastingColor
// derives from a primary one. Both functions are called with plain values and no renderer is set
// up, so the tests are independent of each other.
TEST(SurfaceStyleTest, StylesAndTexturesPickTheLook) {
    struct Case {
        const char* style;
        const char* texture;
        SurfaceKind kind;
        Pattern pattern;
        int variant;
    };
    // The style alone decides the kind. A known texture name replaces the pattern and an unknown
    // one leaves it: "floor:tiles" with "carbon" is a Floor with Carbon, but with "unknown" it
    // stays Tiles.
    const std::vector<Case> cases = {
        {"top:stripes:3", "", SurfaceKind::Top, Pattern::Stripes, 3},
        {"top:star:11:#102030", "", SurfaceKind::Top, Pattern::Star, 11},
        {"top:zigzag:2", "", SurfaceKind::Top, Pattern::TopPlain, 2}, // unknown pattern: still a top
        {"top:dots:x", "", SurfaceKind::Top, Pattern::Dots, 0},      // unreadable index
        {"top", "", SurfaceKind::Top, Pattern::TopPlain, 0},
        {"floor:planks", "", SurfaceKind::Floor, Pattern::Wood, 0},
        {"floor:bowl", "", SurfaceKind::Floor, Pattern::Bowl, 0},
        {"floor:bowl", "marble", SurfaceKind::Floor, Pattern::Marble, 0}, // the arena's texture wins
        {"floor:tiles", "carbon", SurfaceKind::Floor, Pattern::Carbon, 0},
        {"floor:tiles", "unknown", SurfaceKind::Floor, Pattern::Tiles, 0},
        {"rim", "", SurfaceKind::Rim, Pattern::Hazard, 0},
        {"rim:square", "", SurfaceKind::RimSquare, Pattern::Hazard, 0},
        {"ground:Desert", "", SurfaceKind::Ground, Pattern::Sand, 0},
        {"ground:Night", "", SurfaceKind::Ground, Pattern::NightGround, 0},
        {"ground:Forest", "", SurfaceKind::Ground, Pattern::Grass, 0},
        {"prop:Night", "", SurfaceKind::Prop, Pattern::Glow, 0},
        {"post", "", SurfaceKind::Post, Pattern::PostStripes, 0},
        {"blast", "", SurfaceKind::Blast, Pattern::BlastShell, 0},
        {"", "wood", SurfaceKind::Plain, Pattern::Wood, 0}, // unstyled, but textured
        {"", "anything", SurfaceKind::Plain, Pattern::Plain, 0},
        {"", "", SurfaceKind::Plain, Pattern::Plain, 0},
        {"banner:red", "", SurfaceKind::Plain, Pattern::Plain, 0},
    };
    for (const Case& c : cases) {
        // The quotes make an empty style or texture visible in a failure message.
        SCOPED_TRACE(testing::Message() << '"' << c.style << "\" with \"" << c.texture << '"');
        const SurfaceStyle s = parseSurfaceStyle(c.style, c.texture);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.pattern, c.pattern);
        EXPECT_EQ(s.variant, c.variant);
    }
}

TEST(SurfaceStyleTest, ATopsSecondColourIsReadOnlyWhenWellFormed) {
    const SurfaceStyle named = parseSurfaceStyle("top:halves:4:#FF8000");
    ASSERT_TRUE(named.hasSecondary);
    EXPECT_NEAR(named.secondary.r, 1.0f, 1e-3f);
    // Hex 80 is 128, so green is 128 / 255, about 0.502; the tolerance absorbs float rounding.
    EXPECT_NEAR(named.secondary.g, 128.0f / 255, 1e-3f);
    EXPECT_NEAR(named.secondary.b, 0.0f, 1e-3f);
    // G is no hex digit, so the colour is refused as a whole, not read in part.
    EXPECT_FALSE(parseSurfaceStyle("top:halves:4:#GG0000").hasSecondary);
    EXPECT_FALSE(parseSurfaceStyle("top:halves:4").hasSecondary);
}

TEST(SurfaceStyleTest, TheContrastingColourStandsApartAndKeepsAlpha) {
    // Weighted brightness, with green counting most. The weights add up to 1, so black gives 0 and
    // white 1.
    auto luma = [](vec4 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
    for (const vec4 primary : {vec4(1, 1, 1, 1), vec4(1, 0.9f, 0.2f, 0.5f), vec4(0, 0, 0, 1), vec4(0.1f, 0.2f, 0.6f, 1),
                               vec4(0.8f, 0.1f, 0.1f, 1)}) {
        SCOPED_TRACE(testing::Message() << primary.r << "," << primary.g << "," << primary.b);
        const vec4 second = contrastingColor(primary);
        // The second colour may be lighter or darker. Red here has a brightness of about 0.31, so
        // its partner must lie above 0.56 or below 0.06.
        EXPECT_GT(std::abs(luma(second) - luma(primary)), 0.25f);
        // The primary with alpha 0.5 shows that alpha is carried over and not set to 1.
        EXPECT_EQ(second.a, primary.a);
    }
}

} // namespace
