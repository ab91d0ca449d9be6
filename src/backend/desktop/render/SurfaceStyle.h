#pragma once
// How a mesh renderer's free-form `style` and its material's albedo texture
// name turn into one of the renderer's procedural looks. Styles this game
// uses: "top:<pattern>:<index>[:#RRGGBB]" (the optional colour is the skin's
// second colour), "floor:bowl|tiles|planks", "rim", "rim:square",
// "ground:<scenery>", "prop:<scenery>", "post", "blast".

#include <string_view>

#include "engine/core/MathUtil.h"

namespace backend::desktop {

enum class SurfaceKind { Plain, Top, Floor, Rim, RimSquare, Ground, Prop, Post, Blast };

// Values are shared with the fragment shader.
enum class Pattern : int {
    Plain = 0,
    Stripes = 1,
    Rings = 2,
    Spiral = 3,
    Dots = 4,
    Star = 5,
    Checker = 6,
    Halves = 7,
    TopPlain = 8,
    Wood = 10,
    Marble = 11,
    Carbon = 12,
    Tiles = 13,
    Bowl = 14,
    Hazard = 20,
    Grass = 21,
    Sand = 22,
    NightGround = 23,
    PostStripes = 24,
    Glow = 25,
    Foliage = 26,
    Rock = 27,
    BlastShell = 30,
};

struct SurfaceStyle {
    SurfaceKind kind = SurfaceKind::Plain;
    Pattern pattern = Pattern::Plain;
    int variant = 0;
    bool hasSecondary = false;
    engine::vec4 secondary{1};
};

SurfaceStyle parseSurfaceStyle(std::string_view style, std::string_view albedoTexture = {});

// A second colour that contrasts with `primary`, for skins that name none.
engine::vec4 contrastingColor(engine::vec4 primary);

} // namespace backend::desktop
