/*
 * Linearises sRGB channels, weighs them into one luminance and compares two of those, while over()
 * flattens a translucent colour first.
 */
#include "engine/ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
} // namespace

float relativeLuminance(Color c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

float contrastRatio(Color a, Color b) {
    const float la = relativeLuminance(a), lb = relativeLuminance(b);
    // Lighter over darker, so argument order does not matter; white and black give 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color over(Color top, Color bottom) {
    const float t = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * t + bottom.r * (1 - t), top.g * t + bottom.g * (1 - t), top.b * t + bottom.b * (1 - t), 1};
}

} // namespace engine::ui
