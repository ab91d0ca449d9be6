/*
 * Holds a number within a range and maps it to and from a position along the slider's rect.
 * Pointer input becomes a fraction of the rect, then a value; setValue, the range setters and the
 * pointer all end in set(), which constrains, stores, redraws and notifies in that order. The fill
 * and handle are moved by rewriting their anchors on the axis of travel, so their parents' rects
 * determine the final pixels.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Slider::setMinValue(float min) {
    if (!std::isfinite(min)) return;
    // Passing the current value through set() again applies the new limit: with value 3, raising
    // the minimum from 0 to 5 moves the value to 5 and notifies.
    m_min = min;
    set(m_value, true);
}

void Slider::setMaxValue(float max) {
    if (!std::isfinite(max)) return;
    m_max = max;
    set(m_value, true);
}

void Slider::setWholeNumbers(bool on) {
    m_wholeNumbers = on;
    set(m_value, true);
}

void Slider::setDirection(SliderDirection direction) {
    m_direction = direction;
    updateVisuals();
}

float Slider::constrain(float value) const {
    // NaN or infinity leaves the current value as the candidate.
    if (!std::isfinite(value)) value = m_value;
    // std::clamp needs its lower bound first, so the limits are sorted in case min is above max.
    value = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
    return m_wholeNumbers ? std::round(value) : value;
}

void Slider::set(float value, bool notify) {
    const float next = constrain(value);
    const bool changed = next != m_value;
    m_value = next;
    // The visuals are refreshed even when the value is unchanged, because a new range alone moves
    // its fraction. Listeners run last and therefore read the stored value and see updated rects.
    updateVisuals();
    if (changed && notify) onValueChanged.invoke(m_value);
}

float Slider::normalizedValue() const { return math::inverseLerp(m_min, m_max, m_value); }

void Slider::setNormalizedValue(float t) { setValue(m_min + (m_max - m_min) * math::clamp01(t)); }

void Slider::setFillRect(RectTransform* fill) {
    m_fill = fill;
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* handle) {
    m_handle = handle;
    updateVisuals();
}

bool Slider::vertical() const {
    return m_direction == SliderDirection::BottomToTop || m_direction == SliderDirection::TopToBottom;
}

bool Slider::reversed() const {
    return m_direction == SliderDirection::RightToLeft || m_direction == SliderDirection::TopToBottom;
}

void Slider::onPointerDown(const PointerEvent& e) {
    // The base records the press, which the pressed tint depends on.
    Selectable::onPointerDown(e);
    if (e.button == PointerButton::Left && isInteractable()) setFromPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
    if (e.button == PointerButton::Left && isInteractable()) setFromPointer(e.position);
}

void Slider::setFromPointer(vec2 screen) {
    const RectTransform* rect = getComponent<RectTransform>();
    if (!rect) return;
    const Rect area = rect->screenRect();
    const int axis = vertical() ? 1 : 0;
    // An object outside a canvas has an empty rect; returning here also avoids dividing by zero.
    if (area.size()[axis] <= 0) return;
    // On a rect from x = 100 to 300, a press at 150 gives 0.25, or 0.75 when the direction is
    // reversed.
    float t = math::clamp01((screen[axis] - area.min[axis]) / area.size()[axis]);
    if (reversed()) t = 1 - t;
    setNormalizedValue(t);
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const int axis = vertical() ? 1 : 0;
    // For t = 0.25 the fill covers 0 to 0.25 of its parent, or 0.75 to 1 when reversed, so it
    // grows from the end where the minimum lies.
    const float from = reversed() ? 1 - t : 0;
    const float to = reversed() ? 1 : t;
    if (RectTransform* fill = m_fill.get()) {
        vec2 min = fill->anchorMin();
        vec2 max = fill->anchorMax();
        min[axis] = from;
        max[axis] = to;
        fill->setAnchors(min, max);
    }
    if (RectTransform* handle = m_handle.get()) {
        vec2 min = handle->anchorMin();
        vec2 max = handle->anchorMax();
        // Equal anchors make the handle a point on this axis, so its length there comes from its
        // own sizeDelta.
        min[axis] = max[axis] = reversed() ? 1 - t : t;
        handle->setAnchors(min, max);
    }
}

} // namespace engine::ui
