/*
 * Checks how a slider turns pointer positions and direct calls into a value, and how that value
 * moves its fill and handle. The fixture places a slider 200 units wide at (100, 100) and records
 * each change notification, so a test can tell a value that was set from one that was announced.
 * Pointer positions are mapped along the slider's direction, then limited to the range and rounded
 * if whole numbers are on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Slider.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

class UiSlider : public UiFixture {
protected:
    SceneObject* sliderObject = box("Volume", makeCanvas(), {100, 100}, {200, 20});
    Slider* slider = sliderObject->addComponent<Slider>();
    std::vector<float> changes;

    void SetUp() override {
        slider->onValueChanged.add([this](float v) { changes.push_back(v); });
    }
};

TEST_F(UiSlider, DraggingSetsTheValueInWholeNumbers) {
    slider->setMaxValue(10);
    slider->setWholeNumbers(true);
    // (157 - 100) / 200 of the range 0 to 10 is 2.85, which rounds to 3 on the press itself,
    // before any drag.
    events.pointerDown({157, 110}); // 2.85
    EXPECT_EQ(slider->value(), 3);
    events.pointerMove({161, 110}); // 3.05: no threshold for sliders, but no change either
    events.pointerMove({250, 110}); // 7.5
    events.pointerMove({400, 110}); // beyond the end
    events.pointerMove({0, 300});   // beyond the start, off the rect entirely
    events.pointerUp({0, 300});
    // Five positions but four notifications: 3.05 rounds to the 3 already held, 7.5 rounds up to
    // 8, and the positions beyond the ends are held to 10 and 0.
    EXPECT_EQ(changes, (std::vector<float>{3, 8, 10, 0}));
}

TEST_F(UiSlider, DirectionMapsThePointerOntoTheValue) {
    struct Case {
        SliderDirection direction;
        float expected;
    };
    const std::vector<Case> cases = {
        {SliderDirection::LeftToRight, 0.25f},
        {SliderDirection::RightToLeft, 0.75f},
        {SliderDirection::BottomToTop, 0.75f},
        {SliderDirection::TopToBottom, 0.25f},
    };
    // Made square so that vertical directions have room: the tap at (150, 250) lies a quarter of
    // the way across and three quarters of the way up.
    sliderObject->getComponent<RectTransform>()->setSizeDelta({200, 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        slider->setDirection(c.direction);
        tap({150, 250});
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
    }
}

TEST_F(UiSlider, ValueIsClampedRoundedAndNotifiedOnlyOnChange) {
    slider->setMinValue(-5);
    slider->setMaxValue(5);
    slider->setValue(7);
    EXPECT_EQ(slider->value(), 5);
    slider->setValue(5);
    // NaN is ignored. It has no place in the range, so the value stays at 5 and no change is
    // reported.
    slider->setValue(NAN);
    EXPECT_EQ(slider->value(), 5);
    slider->setMaxValue(2); // re-clamps the current value
    EXPECT_EQ(slider->value(), 2);
    slider->setValue(1.4f);
    // Switching to whole numbers rounds the current 1.4 to 1, which counts as a change and is
    // reported.
    slider->setWholeNumbers(true);
    EXPECT_EQ(slider->value(), 1);
    slider->setValueWithoutNotify(-1);
    EXPECT_EQ(changes, (std::vector<float>{5, 2, 1.4f, 1}));
    // The silent -1 was still stored: (-1 + 5) / (2 + 5) is 4/7.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 4.0f / 7.0f);
}

TEST_F(UiSlider, FillAndHandleFollowTheValue) {
    SceneObject* fillArea = createUiObject("Fill", sliderObject);
    auto* fill = fillArea->getComponent<RectTransform>();
    auto* handle = createUiObject("Handle", sliderObject)->getComponent<RectTransform>();
    slider->setFillRect(fill);
    slider->setHandleRect(handle);
    slider->setValue(0.3f);
    // The fill stretches from the starting end to the value, while the handle has both anchors on
    // the value. Reversing the direction mirrors this, so 0.3 becomes a fill from 0.7 to 1.
    EXPECT_EQ(fill->anchorMin().x, 0);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.3f);
    EXPECT_FLOAT_EQ(handle->anchorMax().x, 0.3f);

    slider->setDirection(SliderDirection::RightToLeft);
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.7f);
    EXPECT_EQ(fill->anchorMax().x, 1);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.7f);
}

TEST_F(UiSlider, IgnoresThePointerWhenNotInteractable) {
    slider->setInteractable(false);
    events.pointerDown({250, 110});
    // Moving after the refused press matters too: the slider must not start following the pointer
    // halfway through.
    events.pointerMove({280, 110});
    events.pointerUp({280, 110});
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(changes.empty());
}

} // namespace
} // namespace uitest
