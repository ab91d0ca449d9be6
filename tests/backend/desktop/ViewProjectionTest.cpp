// The camera's matrices and world-to-screen mapping (name tags, the HUD's
// markers): left-handed world, screen origin at the bottom-left.

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "backend/desktop/render/ViewProjection.h"

using namespace backend::desktop;
using engine::vec2;
using engine::vec3;

namespace {

const vec2 kScreen(1280, 720);

// A camera at `eye` looking at `target` with +Y up, the way the game's cameras are posed.
ViewProjection lookingAt(vec3 eye, vec3 target, float fov = 60) {
    const engine::quat q = engine::math::lookRotation(target - eye);
    return makeViewProjection(eye, q, fov, kScreen.x / kScreen.y, 0.3f, 100.0f);
}

TEST(ViewProjectionTest, PointsInFrontLandOnScreenTheRightWayRound) {
    const ViewProjection vp = makeViewProjection(vec3(0), engine::quat(1, 0, 0, 0), 60, kScreen.x / kScreen.y, 0.3f, 100);
    struct Case {
        vec3 world;
        bool left, below; // of the screen's centre
    };
    const std::vector<Case> cases = {
        {{1, 1, 10}, false, false},
        {{-1, 1, 10}, true, false},
        {{1, -1, 10}, false, true},
        {{-1, -1, 10}, true, true},
    };
    const auto centre = worldToScreen(vp.viewProjection, vec3(0, 0, 10), kScreen);
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 640, 0.01f);
    EXPECT_NEAR(centre->y, 360, 0.01f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        const auto p = worldToScreen(vp.viewProjection, c.world, kScreen);
        ASSERT_TRUE(p.has_value());
        EXPECT_GT(p->x, 0);
        EXPECT_LT(p->x, kScreen.x);
        EXPECT_GT(p->y, 0);
        EXPECT_LT(p->y, kScreen.y);
        EXPECT_EQ(p->x < 640, c.left);
        EXPECT_EQ(p->y < 360, c.below) << "+Y up must be up on a bottom-left screen";
    }
    // The top edge of a 60° view at distance d is tan(30°)·d above the axis.
    const auto edge = worldToScreen(vp.viewProjection, vec3(0, std::tan(glm::radians(30.0f)) * 10, 10), kScreen);
    ASSERT_TRUE(edge.has_value());
    EXPECT_NEAR(edge->y, kScreen.y, 0.5f);
    EXPECT_EQ(vp.forward, vec3(0, 0, 1));
    EXPECT_EQ(vp.right, vec3(1, 0, 0));
}

TEST(ViewProjectionTest, ATiltedCameraCentresWhatItLooksAt) {
    // Above and behind the arena, as the follow camera sits.
    const ViewProjection vp = lookingAt({0, 12, -14}, {2, 0, 3});
    const auto target = worldToScreen(vp.viewProjection, {2, 0, 3}, kScreen);
    ASSERT_TRUE(target.has_value());
    EXPECT_NEAR(target->x, 640, 0.05f);
    EXPECT_NEAR(target->y, 360, 0.05f);
    const auto nearer = worldToScreen(vp.viewProjection, {2, 0, -3}, kScreen);
    ASSERT_TRUE(nearer.has_value());
    EXPECT_LT(nearer->y, target->y) << "ground nearer the camera is lower on the screen";
    const auto right = worldToScreen(vp.viewProjection, {5, 0, 3}, kScreen);
    ASSERT_TRUE(right.has_value());
    EXPECT_GT(right->x, target->x);
}

TEST(ViewProjectionTest, PointsBehindTheCameraOrPastItsRangeHaveNoScreenPosition) {
    const ViewProjection turned = lookingAt({0, 0, 0}, {0, 0, -1}); // looking down -Z
    struct Case {
        vec3 world;
        bool visible;
    };
    const std::vector<Case> cases = {
        {{0, 0, -10}, true},
        {{0, 0, 10}, false},   // straight behind
        {{3, 2, 10}, false},   // behind and off to the side: must not mirror onto the screen
        {{0, 0, 0}, false},    // at the eye
        {{0, 0, -0.1f}, false}, // nearer than the near plane
        {{0, 0, -150}, false}, // past the far plane
        {{0, 0, -99}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        EXPECT_EQ(worldToScreen(turned.viewProjection, c.world, kScreen).has_value(), c.visible);
    }
    // Turned round, screen-right follows the camera: world +X is now on the left.
    const auto p = worldToScreen(turned.viewProjection, {2, 0, -10}, kScreen);
    ASSERT_TRUE(p.has_value());
    EXPECT_LT(p->x, 640);
}

TEST(ViewProjectionTest, UnusableLensSettingsStillGiveAWorkingCamera) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float fov, aspect, nearClip, farClip;
    };
    const std::vector<Case> cases = {
        {nan, 16.0f / 9, 0.3f, 100}, {0, 16.0f / 9, 0.3f, 100},  {60, 0, 0.3f, 100},
        {60, nan, 0.3f, 100},        {60, 16.0f / 9, 0, 100},     {60, 16.0f / 9, 5, 1},
        {60, 16.0f / 9, nan, nan},   {500, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fov << " " << c.aspect << " " << c.nearClip << " " << c.farClip);
        const ViewProjection vp = makeViewProjection(vec3(0), engine::quat(1, 0, 0, 0), c.fov, c.aspect, c.nearClip, c.farClip);
        const auto p = worldToScreen(vp.viewProjection, {0, 0, 10}, kScreen);
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->x, 640, 0.5f);
        EXPECT_NEAR(p->y, 360, 0.5f);
        EXPECT_FALSE(worldToScreen(vp.viewProjection, {0, 0, -10}, kScreen).has_value());
    }
}

} // namespace
