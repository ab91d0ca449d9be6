/*
 * Casts rays at small hand-placed scenes and compares the hit's point, normal, distance and owner
 * with values worked out from the geometry. Most rays go straight down from a known height, so the
 * expected distance is that height less the height of the surface met. Objects come from the
 * fixture's helpers, and one RaycastHit is often reused by several rays of a test. Where a test
 * moves or reparents a collider that has already been stepped, it runs physicsStep before the next
 * ray, because that step is what brings the queries up to date.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;
using enginetest::PhysicsFixture;

namespace {
constexpr vec3 kDown{0, -1, 0};
} // namespace

class RaycastTest : public PhysicsFixture {};

TEST_F(RaycastTest, NothingToHitWithoutAWorld) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, kDown, 10, LayerMask::everything(), hit));
    // The lookup comes after the query, so a world made by the query would be found here.
    EXPECT_EQ(engine.findService<PhysicsWorld>(), nullptr) << "a query does not create the world";
}

TEST_F(RaycastTest, ClosestHitReportsPointNormalDistanceAndOwner) {
    SceneObject* f = floor();
    RigidBody* ball = sphereBody("Ball", {3, 0.5f, 0});
    RaycastHit hit;
    // The direction has length 2: from y = 5 to the floor at y = 0 the distance must read 5 units,
    // not 2.5 lengths of the given vector.
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -2, 0}, 10, LayerMask::everything(), hit)) << "direction is normalised";
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.object, f);
    EXPECT_EQ(hit.collider, f->getComponent<Collider>());
    // The floor's collider belongs to no body, so the hit is complete with a null rigidBody; code
    // that reads it must allow for that.
    EXPECT_EQ(hit.rigidBody, nullptr);

    // The ball's centre is at 0.5 and its top at 1, which gives 5 - 1 = 4; the floor behind it
    // would give 5.
    ASSERT_TRUE(Physics::raycast({3, 5, 0}, kDown, 10, LayerMask::everything(), hit));
    EXPECT_EQ(hit.rigidBody, ball);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f) << "the ball's top, not the floor behind it";

    // A zero vector cannot be normalised. It has to count as a miss even though the floor lies
    // right below the start.
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, vec3(0), 10, LayerMask::everything(), hit)) << "no direction";
}

// Boxes are met in closed form in their own frame: a turned box is hit on
// its face, with that face's normal, from each side.
TEST_F(RaycastTest, TurnedBoxIsMetOnItsFacesWithTheirNormals) {
    SceneObject* o = createObject("Crate");
    const quat turn = math::euler({0, 30, 0});
    o->transform().setRotation(turn);
    o->addComponent<BoxCollider>(vec3(2, 2, 4));
    // BoxCollider takes full sizes, so 2 x 2 x 4 has half extents 1, 1 and 2. The normals here are
    // in the order z, x, y and halves follows the same order; change both together.
    const vec3 faces[] = {turn * vec3(0, 0, -1), turn * vec3(1, 0, 0), turn * vec3(0, 1, 0)};
    const float halves[] = {2, 1, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const vec3 n = faces[i];
        RaycastHit hit;
        // The start is 6 from the box's centre along the normal and the ray runs back at the
        // centre, so it meets the face after 6 - 2 = 4 for the z face and 6 - 1 = 5 for the other
        // two.
        ASSERT_TRUE(Physics::raycast(n * 6.0f, -n, 10, LayerMask::everything(), hit));
        EXPECT_NEAR(hit.distance, 6 - halves[i], 2e-3f);
        EXPECT_NEAR(glm::dot(hit.normal, n), 1, 1e-4f);
        // The same ray cut 0.1 before the face, 3.9 against 4 for the z face, must find nothing.
        EXPECT_FALSE(Physics::raycast(n * 6.0f, -n, 5.9f - halves[i], LayerMask::everything(), hit)) << "short of it";
    }
}

TEST_F(RaycastTest, UprightCylinderIsMetOnItsSideAndCaps) {
    SceneObject* o = createObject("Drum");
    o->transform().setPosition({0, 1, 0});
    o->addComponent<CylinderCollider>(1.0f, 2.0f); // from y = 0 to y = 2
    struct Case {
        const char* what;
        vec3 from, dir;
        float distance; // negative: a miss
        vec3 normal;
    };
    // Off the axis at z = 0.6 the circle of radius 1 is met at x = -sqrt(1 - 0.36) = -0.8, so the
    // ray from x = -5 travels 4.2 and the normal is (-0.8, 0, 0.6). The misses pass 0.2 above the
    // top and 0.1 outside the radius; the last ray heads away from the drum.
    const Case cases[] = {
        {"side", {-5, 1, 0}, {1, 0, 0}, 4, {-1, 0, 0}},
        {"side, off the axis", {-5, 0.5f, 0.6f}, {1, 0, 0}, 5 - 0.8f, {-0.8f, 0, 0.6f}},
        {"cap from above", {0.5f, 6, 0}, {0, -1, 0}, 4, {0, 1, 0}},
        {"under the bottom cap", {0.2f, -3, 0.2f}, {0, 1, 0}, 3, {0, -1, 0}},
        {"over the top", {-5, 2.2f, 0}, {1, 0, 0}, -1, {}},
        {"beside it", {-5, 1, 1.1f}, {1, 0, 0}, -1, {}},
        {"short of it", {-5, 1, 0}, {-1, 0, 0}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool got = Physics::raycast(c.from, c.dir, 10, LayerMask::everything(), hit);
        if (c.distance < 0) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        // For unit vectors the dot product is the cosine of the angle between them, so this
        // tolerance lets the normal be about 2.5 degrees off.
        EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1, 1e-3f);
    }
}

TEST_F(RaycastTest, EachShapeIsWhereItsGeometrySaysUnderScaleAndCentre) {
    struct Case {
        const char* what;
        std::function<void(SceneObject*)> add;
        vec3 scale;
        vec2 at;         // x and z of the downward ray
        float expectedY; // the surface it meets
    };
    // Worked heights: the scaled box is 1 x 3 high, so its top is at 1.5; the sphere's radius
    // becomes 0.5 x 2 = 1; the cylinder's centre is lifted to 1 and half its height is 0.3, so its
    // top is at 1.3. A capsule's length includes its caps: 2.0 long with radius 0.25 puts the cap
    // centres at 0.75, and 0.9 is 0.15 past one.
    const Case cases[] = {
        {"box", [](SceneObject* o) { o->addComponent<BoxCollider>(vec3(2, 1, 4)); }, vec3(1), {0.9f, 1.9f}, 0.5f},
        {"box scaled", [](SceneObject* o) { o->addComponent<BoxCollider>(vec3(2, 1, 4)); }, vec3(1, 3, 1), {0.9f, 0}, 1.5f},
        {"box, just outside", [](SceneObject* o) { o->addComponent<BoxCollider>(vec3(2, 1, 4)); }, vec3(1), {1.1f, 0}, -1},
        {"sphere scaled", [](SceneObject* o) { o->addComponent<SphereCollider>(0.5f); }, vec3(2), {0, 0}, 1.0f},
        // Through a cap: 0.15 past the cap's centre, a radius-0.25 sphere stands 0.2 high.
        {"capsule along x", [](SceneObject* o) { o->addComponent<CapsuleCollider>(0.25f, 2.0f, Axis::X); }, vec3(1),
         {0.9f, 0}, 0.2f},
        {"capsule along z", [](SceneObject* o) { o->addComponent<CapsuleCollider>(0.25f, 2.0f, Axis::Z); }, vec3(1),
         {0, 0.9f}, 0.2f},
        {"capsule along z, beside it", [](SceneObject* o) { o->addComponent<CapsuleCollider>(0.25f, 2.0f, Axis::Z); },
         vec3(1), {0.9f, 0}, -1},
        {"cylinder off centre",
         [](SceneObject* o) { o->addComponent<CylinderCollider>(0.5f, 0.6f, vec3(0, 1, 0)); }, vec3(1), {0.4f, 0}, 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = createObject("Shape");
        // The scale is set before the collider is added, so these rows cover colliders made on an
        // already scaled object, not a later change of scale.
        o->transform().setLocalScale(c.scale);
        c.add(o);
        RaycastHit hit;
        const bool got = Physics::raycast({c.at.x, 5, c.at.y}, kDown, 10, LayerMask::everything(), hit);
        // A negative height can stand for a miss because every surface in the table lies above y =
        // 0.
        if (c.expectedY < 0) {
            EXPECT_FALSE(got);
        } else {
            ASSERT_TRUE(got);
            EXPECT_NEAR(hit.point.y, c.expectedY, 2e-3f);
        }
        // All rows build at the same place, so each shape must be gone before the next ray. A
        // scaled box left behind, for instance, would answer the sphere's ray at 1.5 instead of 1.
        destroyImmediate(o);
    }
}

TEST_F(RaycastTest, LayerMaskMaxDistanceAndTriggerFlagFilter) {
    // Three objects stand on one vertical line under the ray's start at y = 5: Hidden centred at
    // 3.5, Mist from 1.5 to 2.5, the floor at 0. The nearest one that passes the filters is hit,
    // so the name tells which filter worked.
    floor()->setLayer(8);
    SceneObject* mist = createObject("Mist");
    mist->transform().setPosition({0, 2, 0});
    mist->addComponent<BoxCollider>(vec3(2, 1, 2))->setIsTrigger(true);
    SceneObject* hidden = createObject("Hidden");
    hidden->setLayer(Layers::kIgnoreRaycast);
    hidden->transform().setPosition({0, 3.5f, 0});
    hidden->addComponent<BoxCollider>();

    struct Case {
        const char* what;
        float maxDistance;
        LayerMask mask;
        bool triggers;
        const char* expected; // object name, or null for a miss
    };
    // The floor is 5 below the start, and 4.99 and 5.01 lie on either side of that. Mist wins over
    // the floor once triggers are asked for, because it is nearer.
    const Case cases[] = {
        {"default layers skip IgnoreRaycast and triggers", 10, LayerMask::defaultRaycastLayers(), false, "Floor"},
        {"triggers on request", 10, LayerMask::defaultRaycastLayers(), true, "Mist"},
        {"everything includes IgnoreRaycast", 10, LayerMask::everything(), false, "Hidden"},
        {"mask of the floor's layer", 10, LayerMask::layer(8), false, "Floor"},
        {"mask without the floor's layer", 10, LayerMask::layer(9), false, nullptr},
        {"just short of the floor", 4.99f, LayerMask::layer(8), false, nullptr},
        {"just reaching it", 5.01f, LayerMask::layer(8), false, "Floor"},
        {"zero length", 0, LayerMask::everything(), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool got = Physics::raycast({0, 5, 0}, kDown, c.maxDistance, c.mask, hit, c.triggers);
        ASSERT_EQ(got, c.expected != nullptr);
        if (got) {
            EXPECT_EQ(hit.object->name(), c.expected);
        }
    }
}

TEST_F(RaycastTest, ProbeOnlyCollidersStopRaysButNotBodies) {
    floor();
    SceneObject* edge = createObject("Edge");
    edge->setLayer(10);
    edge->transform().setPosition({0, 2, 0});
    edge->addComponent<BoxCollider>(vec3(4, 0.2f, 4))->setProbeOnly(true);
    RigidBody* ball = sphereBody("Ball", {0, 4, 0});

    RaycastHit hit;
    // The ball at y = 4 is on the same line and nearer; the mask of layer 10 is what lets the ray
    // pass it.
    ASSERT_TRUE(Physics::raycast({0, 6, 0}, kDown, 10, LayerMask::layer(10), hit)) << "hit before any step";
    EXPECT_EQ(hit.object, edge);
    engine.runFor(1.5);
    // Had the probe held the ball, it would rest at 2.1 + 0.5 = 2.6 rather than at its radius
    // above the floor.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << "fell through the probe";

    // Moving a probe is noticed at the next step.
    edge->transform().setPosition({0, 3, 0});
    physicsStep();
    ASSERT_TRUE(Physics::raycast({0, 6, 0}, kDown, 10, LayerMask::layer(10), hit));
    EXPECT_NEAR(hit.point.y, 3.1f, 1e-3f);
    // Rays that meet no probe's bounds are answered without the broadphase:
    // probes moved aside or added far off must still be met where they now are.
    edge->transform().setPosition({20, 3, 0});
    physicsStep();
    EXPECT_FALSE(Physics::raycast({0, 6, 0}, kDown, 10, LayerMask::layer(10), hit));
    EXPECT_TRUE(Physics::raycast({20, 6, 0}, kDown, 10, LayerMask::layer(10), hit));
    SceneObject* far = createObject("Far");
    far->setLayer(10);
    far->transform().setPosition({-40, 1, 30});
    far->addComponent<BoxCollider>(vec3(1, 1, 1))->setProbeOnly(true);
    // No step runs between adding this probe and the ray. The ray starts at z = 20 and the near
    // face is at 30 - 0.5 = 29.5, well within its length of 20.
    ASSERT_TRUE(Physics::raycast({-40, 1, 20}, vec3(0, 0, 1), 20, LayerMask::layer(10), hit));
    EXPECT_EQ(hit.object, far);
}

TEST_F(RaycastTest, IgnoredObjectLetsARayLeaveItsOwnBody) {
    floor();
    SceneObject* top = createObject("Top");
    top->transform().setPosition({0, 0.3f, 0});
    top->addComponent<CylinderCollider>(0.5f, 0.6f);
    top->addComponent<RigidBody>();
    // A second collider in the same body, also around the ray's start, so skipping only the
    // ignored object's own collider would not be enough.
    SceneObject* probe = createObject("Probe", top); // a probe origin inside the top
    probe->addComponent<SphereCollider>(0.1f);
    physicsStep();

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0.3f, 0}, kDown, 5, LayerMask::everything(), hit));
    // The body is compared, not the collider, since the start lies in both of its shapes.
    EXPECT_EQ(hit.rigidBody, top->getComponent<RigidBody>()) << "starting inside, it hits its own body";
    ASSERT_TRUE(Physics::raycast({0, 0.3f, 0}, kDown, 5, LayerMask::everything(), hit, false, top));
    EXPECT_EQ(hit.object->name(), "Floor") << "every collider of the ignored body is skipped";
    EXPECT_NEAR(hit.distance, 0.3f, 0.01f);
}

TEST_F(RaycastTest, RaycastAllReturnsEveryHitNearestFirst) {
    floor();
    // The floor and the slabs are made from the bottom up while the ray comes from above, so
    // creation order is the reverse of the expected order and cannot pass for sorting.
    for (int i = 1; i <= 3; ++i) {
        SceneObject* o = createObject("Slab" + std::to_string(i));
        o->transform().setPosition({0, float(i), 0});
        o->addComponent<BoxCollider>(vec3(2, 0.2f, 2));
    }
    const auto hits = Physics::raycastAll({0, 10, 0}, kDown, 20, LayerMask::everything());
    // This has to stop the test on a wrong count, because hits[3] is read below.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].object->name(), "Slab3");
    EXPECT_EQ(hits[3].object->name(), "Floor");
    // The tops are at 3.1, 2.1, 1.1 and 0, so the distances are 6.9, 7.9, 8.9 and 10, with no
    // ties.
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

// Each step checks only the colliders that can have moved relative to their
// body while nothing was reparented, relayered or rescaled: those below it.
TEST_F(RaycastTest, AColliderBelowItsBodyIsMetWhereItsChainPutsItNow) {
    SceneObject* a = createObject("A");
    a->transform().setPosition({0, 5, 0});
    // Without gravity the body stays at y = 5, and the places worked out below hold after any
    // number of steps.
    a->addComponent<RigidBody>()->setUseGravity(false);
    a->addComponent<BoxCollider>();
    SceneObject* elbow = createObject("Elbow", a);
    SceneObject* hand = createObject("Hand", elbow);
    hand->transform().setLocalPosition({3, 0, 0});
    auto* handCollider = hand->addComponent<SphereCollider>(0.5f);
    // Steps in which nothing changes go first, so the moves below are not picked up merely as part
    // of adding the collider.
    for (int i = 0; i < 3; ++i) physicsStep();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3, 10, 0}, kDown, 10, LayerMask::everything(), hit));
    EXPECT_EQ(hit.collider, handCollider);

    hand->transform().setLocalPosition({0, 0, 3}); // the collider's own place
    physicsStep();
    EXPECT_FALSE(Physics::raycast({3, 10, 0}, kDown, 10, LayerMask::everything(), hit));
    ASSERT_TRUE(Physics::raycast({0, 10, 3}, kDown, 10, LayerMask::everything(), hit));
    EXPECT_EQ(hit.collider, handCollider);

    physicsStep();
    // The hand's own local position stays (0, 0, 3); only its parent moves. The chain now gives
    // (0, 5, 0) + (-2, 0, 0) + (0, 0, 3) = (-2, 5, 3), and the sphere's top at 5.5 is 4.5 below
    // the ray's start.
    elbow->transform().setLocalPosition({-2, 0, 0}); // a transform between it and the body
    physicsStep();
    ASSERT_TRUE(Physics::raycast({-2, 10, 3}, kDown, 10, LayerMask::everything(), hit));
    EXPECT_EQ(hit.collider, handCollider);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(RaycastTest, HitsOnACompoundNameTheChildColliderAndItsCurrentBody) {
    SceneObject* a = createObject("A");
    a->transform().setPosition({0, 5, 0});
    auto* bodyA = a->addComponent<RigidBody>();
    bodyA->setUseGravity(false);
    a->addComponent<BoxCollider>();
    SceneObject* arm = createObject("Arm", a);
    arm->transform().setLocalPosition({3, 0, 0});
    auto* armCollider = arm->addComponent<SphereCollider>(0.5f);
    SceneObject* b = createObject("B");
    b->transform().setPosition({0, 5, 10});
    auto* bodyB = b->addComponent<RigidBody>();
    bodyB->setUseGravity(false);
    physicsStep();

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3, 10, 0}, kDown, 10, LayerMask::everything(), hit));
    // The collider and object name the child that was struck, while rigidBody names the body above
    // it in the hierarchy.
    EXPECT_EQ(hit.collider, armCollider);
    EXPECT_EQ(hit.object, arm);
    EXPECT_EQ(hit.rigidBody, bodyA);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    // Passing false keeps the local position (3, 0, 0), so the arm moves along with its new parent
    // instead of staying where it was in the world.
    arm->setParent(b, false); // now at (3, 5, 10), part of B
    physicsStep();
    EXPECT_FALSE(Physics::raycast({3, 10, 0}, kDown, 10, LayerMask::everything(), hit));
    ASSERT_TRUE(Physics::raycast({3, 10, 10}, kDown, 10, LayerMask::everything(), hit));
    // The owner must be looked up as it is now; one remembered from when the collider was added
    // would still say A.
    EXPECT_EQ(hit.rigidBody, bodyB);
    EXPECT_EQ(armCollider->attachedRigidBody(), bodyB);
}
