// Steering maths behind the desktop's drag stick, keys and gamepad.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "backend/desktop/input/JoystickDrag.h"

using namespace backend::desktop;
using engine::vec2;

namespace {

void expectNear(vec2 actual, vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(JoystickDragTest, DeflectionIsTheOffsetOverTheRadiusCappedAtOne) {
    struct Case {
        vec2 to;
        vec2 expected;
    };
    const std::vector<Case> cases = {
        {{500, 300}, {0, 0}},         // pressed, not moved
        {{540, 300}, {0.5f, 0}},      // half the radius to the right
        {{500, 240}, {0, -0.75f}},    // down the screen steers backwards
        {{580, 300}, {1, 0}},         // exactly at the rim
        {{900, 300}, {1, 0}},         // far past the rim: clamped, not scaled up
        {{800, 700}, {0.6f, 0.8f}},   // past the rim on a slant keeps its direction
        {{420, 220}, {-std::sqrt(0.5f), -std::sqrt(0.5f)}},
    };
    JoystickDrag drag(80);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        drag.begin({500, 300});
        drag.move(c.to);
        const vec2 axes = drag.axes();
        expectNear(axes, c.expected);
        EXPECT_LE(glm::length(axes), 1.0f + 1e-5f);
    }
}

TEST(JoystickDragTest, ReleaseCentresAndMovesWithoutADragAreIgnored) {
    JoystickDrag drag(50);
    drag.move({100, 100});
    EXPECT_FALSE(drag.active());
    EXPECT_EQ(drag.axes(), vec2(0));

    drag.begin({200, 200});
    drag.move({225, 200});
    ASSERT_TRUE(drag.active());
    expectNear(drag.axes(), {0.5f, 0});

    const float nan = std::numeric_limits<float>::quiet_NaN();
    drag.move({nan, 10});
    expectNear(drag.axes(), {0.5f, 0}); // a broken position keeps the last good one

    drag.end();
    EXPECT_FALSE(drag.active());
    EXPECT_EQ(drag.axes(), vec2(0));

    // A new drag is centred where it begins, not where the last one ended.
    drag.begin({600, 400});
    EXPECT_EQ(drag.origin(), vec2(600, 400));
    EXPECT_EQ(drag.axes(), vec2(0));
}

TEST(JoystickDragTest, UnusableRadiiFallBackToUsableOnes) {
    JoystickDrag drag;
    drag.setRadius(0);
    EXPECT_EQ(drag.radius(), 1.0f);
    drag.setRadius(-20);
    EXPECT_EQ(drag.radius(), 1.0f);
    drag.setRadius(std::numeric_limits<float>::infinity());
    EXPECT_EQ(drag.radius(), 80.0f);
    drag.setRadius(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(drag.radius(), 80.0f);

    // Whatever the radius, a drag never divides by zero.
    drag.setRadius(0);
    drag.begin({0, 0});
    drag.move({0.5f, 0});
    expectNear(drag.axes(), {0.5f, 0});
}

TEST(JoystickDragTest, KeysGiveUnitDirectionsAndOppositesCancel) {
    struct Case {
        bool up, down, left, right;
        vec2 expected;
    };
    const float d = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {false, false, false, false, {0, 0}},
        {true, false, false, false, {0, 1}},
        {false, true, false, false, {0, -1}},
        {false, false, true, false, {-1, 0}},
        {false, false, false, true, {1, 0}},
        {true, false, false, true, {d, d}}, // a diagonal is no faster than a straight line
        {false, true, true, false, {-d, -d}},
        {true, true, false, false, {0, 0}},
        {true, true, false, true, {1, 0}},
        {true, true, true, true, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "up " << c.up << " down " << c.down << " left " << c.left << " right "
                                        << c.right);
        expectNear(keyboardAxes(c.up, c.down, c.left, c.right), c.expected);
    }
}

TEST(JoystickDragTest, GamepadStickHasADeadZoneAndPointsUpForward) {
    struct Case {
        std::int16_t x, y;
        float deadZone;
        vec2 expected;
    };
    const std::int16_t tenth = 3277; // about 0.1 of full travel
    const float d = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {0, 0, 0.2f, {0, 0}},
        {tenth, -tenth, 0.2f, {0, 0}}, // resting drift of a worn stick
        {32767, 0, 0.2f, {1, 0}},
        {-32768, 0, 0.2f, {-1, 0}},
        {0, -32768, 0.2f, {0, 1}}, // SDL's y grows downwards: pushed away steers forward
        {0, 32767, 0.2f, {0, -1}},
        {32767, 32767, 0.2f, {d, -d}}, // a square gate's corner is still full deflection
        {19660, 0, 0.2f, {0.5f, 0}},   // 0.6 of travel: half way between the dead zone and the rim
        {6800, 0, 0.2f, {0.0093f, 0}}, // just past the dead zone starts near zero, without a jump
        {tenth, 0, 0, {0.1f, 0}},      // no dead zone: raw
        {32767, 0, 5.0f, {1, 0}},      // an absurd dead zone still leaves full travel reachable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " dz " << c.deadZone);
        const vec2 axes = gamepadAxes(c.x, c.y, c.deadZone);
        expectNear(axes, c.expected, 1e-3f);
        EXPECT_LE(glm::length(axes), 1.0f + 1e-5f);
    }
}

TEST(JoystickDragTest, ADragWinsOverKeysAndKeysOverTheGamepad) {
    JoystickDrag drag(100);
    const vec2 keys(0, 1), pad(0.3f, -0.2f);
    EXPECT_EQ(combineSteering(drag, vec2(0), pad), pad);
    EXPECT_EQ(combineSteering(drag, keys, pad), keys);
    drag.begin({0, 0});
    drag.move({-50, 0});
    expectNear(combineSteering(drag, keys, pad), {-0.5f, 0});
    // A held but unmoved drag is a centred stick, not a fall-through to the keys.
    drag.move({0, 0});
    EXPECT_EQ(combineSteering(drag, keys, pad), vec2(0));
}

} // namespace
