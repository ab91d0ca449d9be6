#pragma once
// A value between min and max that the player sets by pressing or dragging
// along the slider's rect. Optional fill and handle rects follow the value
// through their anchors, as usual for a slider's parts.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    Event<float> onValueChanged;

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    // The value is re-clamped (and notified when it moves).
    void setMinValue(float min);
    void setMaxValue(float max);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void setWholeNumbers(bool on);
    // What one arrow key adds or takes; 0 (the default): a tenth of the range.
    float keyStep() const { return m_keyStep; }
    void setKeyStep(float step) { m_keyStep = step; }
    SliderDirection direction() const { return m_direction; }
    void setDirection(SliderDirection direction);

    float value() const { return m_value; }
    // Clamped (and rounded with whole numbers); listeners hear only real changes.
    void setValue(float value) { set(value, true); }
    void setValueWithoutNotify(float value) { set(value, false); }
    // 0 at min, 1 at max.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    // The fill spans from the start to the value; the handle sits at the value.
    void setFillRect(RectTransform* fill);
    void setHandleRect(RectTransform* handle);

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    bool usesDragThreshold() const override { return false; }

private:
    void set(float value, bool notify);
    float constrain(float value) const;
    void setFromPointer(vec2 screen);
    void updateVisuals();
    bool vertical() const;
    bool reversed() const;

    float m_min = 0;
    float m_max = 1;
    float m_value = 0;
    bool m_wholeNumbers = false;
    float m_keyStep = 0;
    SliderDirection m_direction = SliderDirection::LeftToRight;
    WeakRef<RectTransform> m_fill;
    WeakRef<RectTransform> m_handle;
};

} // namespace engine::ui
