#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Renderers.h"

using namespace engine;

class CameraBrainTest : public enginetest::EngineFixture {
protected:
    CameraBrainTest() { engine.setDrawsFrames(true); }
    Camera* addMainCamera() {
        SceneObject* o = createObject("Main Camera");
        o->setTag("MainCamera");
        return o->addComponent<Camera>();
    }
    VirtualCamera* addShot(const char* name, int priority, vec3 at) {
        SceneObject* o = createObject(name);
        o->transform().setPosition(at);
        auto* v = o->addComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
};

// The main camera takes the live shot of highest priority as shots come and
// go: disabled, deactivated with their object, destroyed, enabled again.
TEST_F(CameraBrainTest, MainCameraFollowsTheLiveShotOfHighestPriority) {
    Camera* main = addMainCamera();
    VirtualCamera* wide = addShot("Wide", 10, {1, 0, 0});
    VirtualCamera* close = addShot("Close", 20, {2, 0, 0});
    const int settle = frames(1.0); // longer than a blend
    auto shownAt = [&] { return main->transform().position().x; };

    engine.runFrames(settle);
    EXPECT_FLOAT_EQ(shownAt(), 2);
    EXPECT_EQ(CameraBrain::get().activeCamera(), close);

    close->setEnabled(false);
    engine.runFrames(settle);
    EXPECT_FLOAT_EQ(shownAt(), 1);

    close->setEnabled(true);
    // Close would win on priority alone; what matters later is that Wide, once switched on again,
    // went live after Close.
    wide->object().setActive(false);
    engine.runFrames(settle);
    EXPECT_FLOAT_EQ(shownAt(), 2);

    // Equal priorities: the shot that went live last wins.
    wide->object().setActive(true);
    wide->priority = 20;
    engine.runFrames(settle);
    EXPECT_FLOAT_EQ(shownAt(), 1);

    destroyImmediate(&wide->object());
    engine.runFrames(settle);
    EXPECT_FLOAT_EQ(shownAt(), 2);
}

// While both candidates qualify, the first one created keeps the place. At the end the answer is
// null although the second camera is still enabled, because it has lost its tag.
TEST_F(CameraBrainTest, MainIsTheEnabledCameraTaggedMain) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = addMainCamera();
    EXPECT_EQ(Camera::main(), first);
    Camera* second = addMainCamera();
    EXPECT_EQ(Camera::main(), first);

    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->setEnabled(true);
    second->object().setTag("Untagged");
    EXPECT_EQ(Camera::main(), first);
    destroyImmediate(&first->object());
    EXPECT_EQ(Camera::main(), nullptr);
}

// Headless no one sees a pose: the brain still names the live shot, but no
// shot follows its target and the camera stays; a first drawn frame then
// starts from the shot itself.
TEST_F(CameraBrainTest, WhereNoFramesAreDrawnTheShotIsChosenButNothingMoves) {
    engine.setDrawsFrames(false);
    Camera* main = addMainCamera();
    SceneObject* target = createObject("Target");
    target->transform().setPosition({5, 0, 0});
    VirtualCamera* shot = addShot("Shot", 10, {1, 0, 0});
    shot->follow = target;
    engine.runFrames(frames(1.0));
    EXPECT_EQ(CameraBrain::get().activeCamera(), shot);
    EXPECT_FLOAT_EQ(shot->transform().position().x, 1);
    EXPECT_FLOAT_EQ(main->transform().position().x, 0);

    engine.setDrawsFrames(true);
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(shot->transform().position().x, 5) << "the first step snaps to the target";
    EXPECT_FLOAT_EQ(main->transform().position().x, 5) << "no blend from where the camera stood";
}
