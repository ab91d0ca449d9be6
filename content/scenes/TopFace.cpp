/*
 * Paints a top's face on the processor, point by point. topPatternMix picks one of the two
 * colours, topFaceColor adds the handle, the rim and the clear outside, and topFaceTexture
 * averages samples of that into pixels. Points are in disc units, with radius 1 at the edge.
 */
#include "content/scenes/TopFace.h"

#include <algorithm>
#include <cmath>

#include "content/data/Skins.h"
#include "engine/render/RenderTexture.h"

namespace content {

namespace {
constexpr float kPi = 3.14159265358979f;
// Rounding down keeps negative input in range: -0.25 gives 0.75, so patterns run on evenly across
// the centre.
float fract(float x) { return x - std::floor(x); }
float step(float edge, float x) { return x < edge ? 0.0f : 1.0f; }
} // namespace

float topPatternMix(std::string_view pattern, engine::vec2 d) {
    const float r = glm::length(d);
    const float a = std::atan2(d.y, d.x);
    if (pattern == "stripes") return step(0.5f, fract(d.x * 2 + 0.25f));
    if (pattern == "rings") return step(0.5f, fract(r * 3 + 0.25f));
    // Three arms: a full turn adds exactly 3, so no seam shows where the angle wraps.
    if (pattern == "spiral") return step(0.5f, fract(a / (2 * kPi) * 3 + r * 1.4f));
    if (pattern == "dots") {
        const engine::vec2 g(fract(d.x * 2.4f) - 0.5f, fract(d.y * 2.4f) - 0.5f);
        return 1 - step(0.27f, glm::length(g));
    }
    // The cosine peaks every 72 degrees, giving five points that reach 0.72, with 0.3 between
    // them.
    if (pattern == "star") return 1 - step(0.3f + 0.42f * std::pow(std::fabs(std::cos(2.5f * a)), 4.0f), r);
    if (pattern == "checker") return step(0, std::sin(a * 4) * std::sin(r * 3 * kPi + 0.3f));
    if (pattern == "halves") return step(0, d.x);
    // An unknown pattern leaves the face in the first colour.
    return 0;
}

engine::vec4 topFaceColor(const SkinLook& look, engine::vec2 d) {
    const float r = glm::length(d);
    if (r > 1) return engine::vec4(0);
    const glm::vec3 primary(look.primary), secondary(look.secondary);
    if (r < 0.16f) return engine::vec4(glm::mix(secondary, glm::vec3(1), 0.15f), 1); // the handle
    glm::vec3 c = glm::mix(primary, secondary, topPatternMix(look.pattern, d));
    if (r > 0.9f) c = glm::mix(c, secondary, 0.55f); // the rim band on the crown's edge
    return engine::vec4(c, 1);
}

std::shared_ptr<engine::RenderTexture> topFaceTexture(const SkinLook& look, int size) {
    // Zero or a negative size still yields one pixel.
    size = std::max(size, 1);
    std::vector<std::uint8_t> rgba(std::size_t(size) * std::size_t(size) * 4);
    const float px = 2.0f / float(size);
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            engine::vec4 sum(0);
            for (int s = 0; s < 4; ++s) {
                // Samples sit at a quarter and three quarters of the pixel; y counts down because
                // row 0 is the top.
                const engine::vec2 d(-1 + (float(col) + 0.25f + 0.5f * float(s % 2)) * px,
                                     1 - (float(row) + 0.25f + 0.5f * float(s / 2)) * px);
                const engine::vec4 c = topFaceColor(look, d);
                sum += engine::vec4(glm::vec3(c) * c.a, c.a);
            }
            // Premultiplied while summing, so the edge blends to clear, not to black.
            const float alpha = sum.a / 4;
            // Two white samples of four give full white at alpha 128.
            const glm::vec3 colour = sum.a > 0 ? glm::vec3(sum) / sum.a : glm::vec3(0);
            std::uint8_t* p = &rgba[(std::size_t(row) * std::size_t(size) + std::size_t(col)) * 4];
            for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(std::lround(std::clamp(colour[k], 0.0f, 1.0f) * 255));
            p[3] = std::uint8_t(std::lround(alpha * 255));
        }
    }
    auto texture = std::make_shared<engine::RenderTexture>(size, size);
    texture->write(size, size, rgba.data(), size * 4);
    return texture;
}

} // namespace content
