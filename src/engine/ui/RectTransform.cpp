/*
 * Computes where a UI element lies from its anchors, pivot and size. layoutIn does the arithmetic
 * for one element inside a parent rectangle passed in, while screenRect asks the UI tree for the
 * object's geometry and canvasRect rescales that answer. The offset setters rewrite position and
 * size together, so one corner moves and the other stays.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Objects.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {

Rect RectTransform::layoutIn(const Rect& parent) const {
    const vec2 regionMin = parent.min + parent.size() * m_anchorMin;
    const vec2 regionMax = parent.min + parent.size() * m_anchorMax;
    const vec2 size = regionMax - regionMin + m_sizeDelta;
    // On one axis, with a parent from 0 to 200, both anchors and the pivot at 0.5, sizeDelta 100
    // and anchoredPosition 10, the region is the point 100, the pivot lands at 110 and the result
    // spans 60 to 160.
    const vec2 pivotAt = regionMin + (regionMax - regionMin) * m_pivot + m_anchoredPosition;
    const vec2 min = pivotAt - size * m_pivot;
    return {min, min + size};
}

vec2 RectTransform::offsetMin() const { return m_anchoredPosition - m_sizeDelta * m_pivot; }

vec2 RectTransform::offsetMax() const { return m_anchoredPosition + m_sizeDelta * (vec2(1) - m_pivot); }

void RectTransform::setOffsetMin(vec2 offset) {
    // Shrinking the size by delta would also pull in the upper corner; shifting the position by
    // delta times (1 - pivot) cancels that, so offsetMax() is unchanged.
    const vec2 delta = offset - offsetMin();
    m_sizeDelta -= delta;
    m_anchoredPosition += delta * (vec2(1) - m_pivot);
}

void RectTransform::setOffsetMax(vec2 offset) {
    const vec2 delta = offset - offsetMax();
    m_sizeDelta += delta;
    m_anchoredPosition += delta * m_pivot;
}

void RectTransform::stretchToParent() {
    m_anchorMin = vec2(0);
    m_anchorMax = vec2(1);
    m_anchoredPosition = vec2(0);
    m_sizeDelta = vec2(0);
}

Rect RectTransform::screenRect() const {
    const std::optional<UiGeometry> geometry = geometryOf(object());
    return geometry ? geometry->screen() : Rect{};
}

Rect RectTransform::canvasRect() const {
    const Canvas* canvas = rootCanvasOf(object());
    if (!canvas) return {};
    const Rect screen = screenRect();
    const float scale = canvas->scaleFactor();
    return {screen.min / scale, screen.max / scale};
}

SceneObject* createUiObject(std::string name, SceneObject* parent) {
    SceneObject* object = createObject(std::move(name), parent);
    object->addComponent<RectTransform>();
    return object;
}

} // namespace engine::ui
