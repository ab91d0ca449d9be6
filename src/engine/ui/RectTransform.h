#pragma once
// Where a UI element sits inside its parent's rectangle. The anchors pick a
// region of the parent (fractions, 0..1 per axis); the element's rectangle is
// that region grown by `sizeDelta` and moved so its pivot lands
// `anchoredPosition` away from the pivot's spot in the region. The object's
// transform local scale (x, y) scales the element and its children about the
// pivot, so scale tweens work on UI; position and rotation of the transform
// are not used. An object under a canvas without a RectTransform fills its
// parent. A VerticalLayoutGroup on the parent overrides the anchors.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class RectTransform : public Component {
public:
    vec2 anchorMin() const { return m_anchorMin; }
    void setAnchorMin(vec2 anchor) { m_anchorMin = anchor; }
    vec2 anchorMax() const { return m_anchorMax; }
    void setAnchorMax(vec2 anchor) { m_anchorMax = anchor; }
    void setAnchors(vec2 min, vec2 max) {
        m_anchorMin = min;
        m_anchorMax = max;
    }
    // Fraction of the element's own rectangle; (0.5, 0.5) is the centre.
    vec2 pivot() const { return m_pivot; }
    void setPivot(vec2 pivot) { m_pivot = pivot; }
    vec2 anchoredPosition() const { return m_anchoredPosition; }
    void setAnchoredPosition(vec2 position) { m_anchoredPosition = position; }
    // Size beyond the anchor region: the full size when both anchors coincide.
    vec2 sizeDelta() const { return m_sizeDelta; }
    void setSizeDelta(vec2 size) { m_sizeDelta = size; }

    // Distances of the lower-left / upper-right corner from the matching
    // anchor corner; setting one keeps the other corner in place.
    vec2 offsetMin() const;
    void setOffsetMin(vec2 offset);
    vec2 offsetMax() const;
    void setOffsetMax(vec2 offset);
    // Fills the parent exactly.
    void stretchToParent();

    // This element laid out in `parent` (same space, before any local scale).
    Rect layoutIn(const Rect& parent) const;
    // In canvas pixels and in screen pixels (origin bottom-left), local scales
    // included; empty when the object is not under a canvas.
    Rect canvasRect() const;
    Rect screenRect() const;

private:
    vec2 m_anchorMin{0.5f};
    vec2 m_anchorMax{0.5f};
    vec2 m_pivot{0.5f};
    vec2 m_anchoredPosition{0};
    vec2 m_sizeDelta{100};
};

// A new object with a RectTransform, for scene builders.
SceneObject* createUiObject(std::string name, SceneObject* parent = nullptr);

} // namespace engine::ui
