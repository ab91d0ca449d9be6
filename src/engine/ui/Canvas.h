#pragma once
// Root of a UI tree. Everything below it is laid out in canvas pixels and
// drawn scaled onto the screen, so a layout made for the reference resolution
// fits any window. Canvases draw in ascending sort order (ties: scene order),
// later ones on top. A canvas inside another canvas is laid out as a plain
// element of the outer one.

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

enum class CanvasScaleMode {
    ConstantPixelSize,   // one canvas pixel is `constantScaleFactor` screen pixels
    ScaleWithScreenSize, // scaled from the reference resolution
};

class Canvas : public Component {
public:
    int sortOrder() const { return m_sortOrder; }
    void setSortOrder(int order) { m_sortOrder = order; }

    CanvasScaleMode scaleMode() const { return m_scaleMode; }
    void setScaleMode(CanvasScaleMode mode) { m_scaleMode = mode; }
    vec2 referenceResolution() const { return m_referenceResolution; }
    // Non-positive components are refused (logged).
    void setReferenceResolution(vec2 resolution);
    // 0 follows the width, 1 the height; values between blend the two
    // logarithmically, so halving one and doubling the other cancel out.
    float matchWidthOrHeight() const { return m_match; }
    void setMatchWidthOrHeight(float match);
    float constantScaleFactor() const { return m_constantScale; }
    void setConstantScaleFactor(float scale);

    // Screen pixels per canvas pixel, for the current screen size.
    float scaleFactor() const;
    // The canvas in canvas pixels: origin at the bottom-left, covering the screen.
    Rect rect() const;

    // Any UI on screen needs the pointer routed into it.
    void onEnable() override;

private:
    int m_sortOrder = 0;
    CanvasScaleMode m_scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    vec2 m_referenceResolution{1280, 720};
    float m_match = 0;
    float m_constantScale = 1;
};

} // namespace engine::ui
