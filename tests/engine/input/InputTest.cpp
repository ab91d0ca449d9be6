/*
 * Tests how input reaches game code. A script or a direct call feeds values in, the engine takes
 * them up when it steps a frame, and components read them through a Joystick or the static calls
 * of Input. The joystick tests set axes and look sticks up by name; the others play timed scripts
 * and compare what is seen after a given number of frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/EngineFixture.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

class JoystickTest : public enginetest::EngineFixture {};

TEST_F(JoystickTest, AxesClampNormaliseAndHonourTheDeadZone) {
    struct Case {
        float x, y, deadZone;
        vec2 expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // An input longer than 1 is scaled to length 1 with its direction kept: (-3, 4) has length 5
    // and becomes (-0.6, 0.8). The dead zone goes by length too: (0.1, 0.1) is about 0.14 long,
    // under 0.2, so both axes drop to 0. A NaN axis counts as 0 and leaves the other alone; an
    // infinite one also gives 0.
    const std::vector<Case> cases = {
        {0.3f, -0.4f, 0, {0.3f, -0.4f}},
        {2, 0, 0, {1, 0}},
        {-3, 4, 0, {-0.6f, 0.8f}},
        {1, 1, 0, {std::sqrt(0.5f), std::sqrt(0.5f)}},
        {0.1f, 0.1f, 0.2f, {0, 0}},
        {0.3f, 0, 0.2f, {0.3f, 0}}, // outside the dead zone: kept, not rescaled
        {nan, 0.5f, 0, {0, 0.5f}},
        {inf, 0, 0, {0, 0}},
    };
    auto* stick = createObject("Joystick")->addComponent<Joystick>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " dz " << c.deadZone);
        stick->setDeadZone(c.deadZone);
        stick->setAxes(c.x, c.y);
        EXPECT_NEAR(stick->horizontal(), c.expected.x, 1e-6f);
        EXPECT_NEAR(stick->vertical(), c.expected.y, 1e-6f);
    }
    stick->setAxes(1, 0);
    stick->setEnabled(false);
    EXPECT_EQ(stick->direction(), vec2(0)) << "a disabled joystick stops steering";
}

TEST_F(JoystickTest, FoundByTheNameOfAnObjectThatCarriesOne) {
    EXPECT_EQ(Joystick::find(), nullptr);
    createObject("Joystick"); // same name, no joystick
    auto* pad = createObject("Pad")->addComponent<Joystick>();
    SceneObject* hidden = createObject("Joystick");
    hidden->addComponent<Joystick>();
    hidden->setActive(false);
    EXPECT_EQ(Joystick::find(), nullptr) << "neither a bare object nor an inactive one counts";
    EXPECT_EQ(Joystick::find("Pad"), pad);

    // Sitting under a parent doesn't hide it, and the bare and inactive namesakes created earlier
    // don't shadow it.
    auto* stick = createObject("Joystick", createObject("Canvas"))->addComponent<Joystick>();
    EXPECT_EQ(Joystick::find("Joystick"), stick);
    destroy(&stick->object());
    engine.step();
    EXPECT_EQ(Joystick::find(), nullptr);
}

class InputTest : public enginetest::EngineFixture {
protected:
    std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
};

TEST_F(InputTest, ScriptedTimelineDrivesTheJoystickOverTime) {
    // Entered out of order, yet played by time: the script stands at 0.4 s at the first check,
    // 0.55 s at the second and 1.05 s at the third.
    script->joystickAt(1.0, {0, -2});
    script->joystickAt(0.5, {1, 0});
    Input::get().addSource(script);
    engine.runFrames(frames(0.25));

    // The scene with the joystick loads after the script started.
    auto* stick = createObject("Joystick")->addComponent<Joystick>();
    engine.runFrames(frames(0.15));
    EXPECT_EQ(stick->direction(), vec2(0)) << "nothing scripted before 0.5 s";
    engine.runFrames(frames(0.15));
    EXPECT_EQ(stick->direction(), vec2(1, 0));
    engine.runFrames(frames(0.5));
    EXPECT_EQ(stick->direction(), vec2(0, -1)) << "scripted values are normalised like any input";
    engine.runFor(2);
    EXPECT_EQ(stick->direction(), vec2(0, -1)) << "the last value holds";
}

TEST_F(InputTest, ScriptedFunctionDrivesTheJoystickEveryFrame) {
    auto* stick = createObject("Joystick")->addComponent<Joystick>();
    // If these frames counted, the script would stand at 1 s at the first check instead of 0.5 s.
    // Both sampled directions are shorter than 1, about 0.71 and 0.90, so normalising doesn't
    // change them.
    engine.runFrames(30); // the script's clock starts when it is added
    script->driveJoystick([](double t) { return vec2(float(t), -0.5f); });
    Input::get().addSource(script);
    engine.runFrames(frames(0.5));
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-4f);
    EXPECT_NEAR(stick->vertical(), -0.5f, 1e-6f);
    Time::setTimeScale(0);
    engine.runFrames(frames(0.25));
    EXPECT_NEAR(stick->horizontal(), 0.75f, 1e-4f) << "script time is unscaled";
}

// Reads input in update, as game code does.
class KeyWatcher : public Component {
public:
    int pressed = 0, released = 0, heldFrames = 0, pointerPressed = 0;
    vec2 pointerAtPress{0};
    void update() override {
        // The bool counts as 0 or 1, so these fields tally the frames in which the state was seen.
        pressed += Input::keyPressed(Key::Space);
        released += Input::keyReleased(Key::Space);
        heldFrames += Input::keyDown(Key::Space);
        if (Input::pointerPressed()) {
            ++pointerPressed;
            pointerAtPress = Input::pointerPosition();
        }
    }
};

TEST_F(InputTest, KeyAndPointerEdgesLastOneFrame) {
    auto* watcher = createObject("Watcher")->addComponent<KeyWatcher>();
    script->keyAt(0.1, Key::Space, true);
    script->keyAt(0.3, Key::Space, false);
    script->pointerAt(0.2, {120, 48}, true);
    script->pointerAt(0.25, {130, 48}, false);
    Input::get().addSource(script);
    engine.runFor(1);
    EXPECT_EQ(watcher->pressed, 1);
    EXPECT_EQ(watcher->released, 1);
    // Down from 0.1 s to 0.3 s is 0.2 s, or 12 frames at 60 Hz; the frame of the press counts as
    // held and the frame of the release doesn't.
    EXPECT_EQ(watcher->heldFrames, frames(0.2));
    EXPECT_EQ(watcher->pointerPressed, 1);
    EXPECT_EQ(watcher->pointerAtPress, vec2(120, 48));
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), vec2(130, 48));

    // Fed between frames: seen by the next frame only, and once.
    Input::get().setKey(Key::Space, true);
    EXPECT_FALSE(Input::keyPressed(Key::Space));
    engine.step();
    EXPECT_EQ(watcher->pressed, 2);
    EXPECT_TRUE(Input::keyDown(Key::Space));
    engine.step();
    EXPECT_EQ(watcher->pressed, 2);
    Input::get().releaseAll();
    engine.step();
    EXPECT_EQ(watcher->released, 2);
    EXPECT_FALSE(Input::keyDown(Key::Space));
}

// No engine exists in this test, so the static calls must answer with defaults: nothing down and
// the pointer at the origin.
TEST(InputWithoutEngine, ReadsAsNothingPressed) {
    EXPECT_FALSE(Input::keyDown(Key::Escape));
    EXPECT_FALSE(Input::pointerPressed());
    EXPECT_EQ(Input::pointerPosition(), vec2(0));
}

} // namespace
