#pragma once
// A top's face as the match draws it from above: the skin's pattern in its
// two colours, the rim band round the crown's edge and the handle in the
// middle (the same figures as the renderer's top shader), as pixels for the
// menus' previews. Outside the disc the pixels are clear.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/MathUtil.h"

namespace engine {
class RenderTexture;
}

namespace content {

struct SkinLook;

// How much of the second colour the pattern puts at `d` (the face's unit
// disc, x right, y up): 0 or 1.
float topPatternMix(std::string_view pattern, engine::vec2 d);
// The face's colour at `d`; alpha 0 outside the disc.
engine::vec4 topFaceColor(const SkinLook& look, engine::vec2 d);
// `size` × `size` pixels, RGBA, top row first, 2×2 samples a pixel.
std::shared_ptr<engine::RenderTexture> topFaceTexture(const SkinLook& look, int size);

} // namespace content
