/*
 * Works out how many screen pixels a canvas pixel covers, and from that the canvas's own size. The
 * setters keep bad values out, so scaleFactor can divide by the stored settings unchecked.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiNavigation.h"

namespace engine::ui {

void Canvas::setReferenceResolution(vec2 resolution) {
    // Negating the whole test also refuses NaN, which fails every ordering comparison.
    if (!(resolution.x > 0 && resolution.y > 0 && std::isfinite(resolution.x) && std::isfinite(resolution.y))) {
        Log::warning("Canvas '" + name() + "': reference resolution must be positive");
        return;
    }
    m_referenceResolution = resolution;
}

void Canvas::setMatchWidthOrHeight(float match) { m_match = std::isfinite(match) ? math::clamp01(match) : 0.0f; }

void Canvas::setConstantScaleFactor(float scale) {
    if (!(scale > 0 && std::isfinite(scale))) {
        Log::warning("Canvas '" + name() + "': scale factor must be positive");
        return;
    }
    m_constantScale = scale;
}

float Canvas::scaleFactor() const {
    if (m_scaleMode == CanvasScaleMode::ConstantPixelSize) return m_constantScale;
    const vec2 screen = Screen::size();
    // A 2560x720 screen against 1280x720 gives logarithms 1 and 0; a match of 0.5 blends them to
    // 0.5, a factor of about 1.41.
    const float logWidth = std::log2(screen.x / m_referenceResolution.x);
    const float logHeight = std::log2(screen.y / m_referenceResolution.y);
    return std::exp2(math::lerp(logWidth, logHeight, m_match));
}

Rect Canvas::rect() const { return {vec2(0), Screen::size() / scaleFactor()}; }

void Canvas::onEnable() {
    UiEventSystem::get();
    UiNavigation::get();
}

} // namespace engine::ui
