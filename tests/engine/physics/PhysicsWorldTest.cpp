/*
 * Checks the physics world from two sides: bodies stepped by a running engine, and the geometry,
 * mass and contact-tracking code called directly. The first group uses the fixture and advances
 * time in exact physics steps, so the expected motion follows from step count times step length.
 * The second group needs no engine and compares results with closed formulas. Mass properties are
 * computed per unit of mass, which is why no mass appears in the expected values.
 */
#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;

class PhysicsWorldTest : public enginetest::PhysicsFixture {};

TEST_F(PhysicsWorldTest, CreatedByTheFirstColliderAndStepsWithTheEngine) {
    SceneObject* o = createObject("Box");
    EXPECT_EQ(engine.findService<PhysicsWorld>(), nullptr);
    o->addComponent<BoxCollider>();
    ASSERT_NE(engine.findService<PhysicsWorld>(), nullptr);
    EXPECT_EQ(physics().colliderCount(), 1);

    // A body without colliders still falls, under whatever gravity the world has.
    SceneObject* bare = createObject("Bare");
    bare->transform().setPosition({5, 10, 0});
    auto* rb = bare->addComponent<RigidBody>();
    Physics::setGravity({0, 0, 9.81f});
    // Fifty steps at 50 Hz make one second, so the speed along z equals the acceleration, 9.81.
    // The old direction must contribute nothing to y.
    physicsSteps(50);
    EXPECT_NEAR(rb->velocity().z, 9.81f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, CenterOfMassFollowsTheColliders) {
    SceneObject* o = createObject("Offset");
    o->transform().setPosition({1, 5, 0});
    o->transform().setEulerAngles({0, 0, 90}); // local +Y points along world −X
    // The sphere's centre is 2 along local +Y, which the turn maps to world (−2, 0, 0). Added to
    // the origin (1, 5, 0) this puts the centre of mass at (−1, 5, 0).
    o->addComponent<SphereCollider>(0.5f, vec3(0, 2, 0));
    auto* rb = o->addComponent<RigidBody>();
    rb->setUseGravity(false);
    const vec3 com = rb->worldCenterOfMass();
    EXPECT_NEAR(com.x, -1.0f, 1e-4f);
    EXPECT_NEAR(com.y, 5.0f, 1e-4f);

    // Spinning about the centre of mass leaves it in place while the origin orbits.
    rb->setMaxAngularVelocity(100);
    // At π radians per second, one second is half a turn. The origin starts 2 to the right of the
    // centre of mass at x = −1 and ends 2 to its left, at x = −3.
    rb->setAngularVelocity({0, 0, 3.14159f});
    physicsSteps(50);
    const vec3 after = rb->worldCenterOfMass();
    EXPECT_NEAR(after.x, -1.0f, 1e-3f);
    EXPECT_NEAR(after.y, 5.0f, 1e-3f);
    EXPECT_NEAR(rb->position().x, -3.0f, 0.01f);
}

TEST(PhysicsGeometryTest, InertiaMatchesTheTextbookShapes) {
    struct Case {
        const char* what;
        ColliderGeometry g;
        vec3 expected;
    };
    auto make = [](ShapeKind k, vec3 size, float r, float h, Axis a) {
        ColliderGeometry g;
        g.kind = k;
        g.size = size;
        g.radius = r;
        g.height = h;
        g.axis = a;
        return g;
    };
    // The expected values are the standard formulas for mass 1. Box: (2² + 3², 1² + 3², 1² + 2²) /
    // 12. Sphere: 0.4 × 0.5² = 0.1. Cylinder: r² / 2 = 0.125 about its axis and (3r² + h²) / 12
    // across it. A capsule's height includes its caps, so height 1 with radius 0.5 leaves no
    // straight part.
    const Case cases[] = {
        {"box 1×2×3", make(ShapeKind::Box, {1, 2, 3}, 0, 0, Axis::Y), vec3(13, 10, 5) / 12.0f},
        {"sphere r 0.5", make(ShapeKind::Sphere, {}, 0.5f, 0, Axis::Y), vec3(0.1f)},
        {"cylinder r 0.5 h 0.6", make(ShapeKind::Cylinder, {}, 0.5f, 0.6f, Axis::Y),
         vec3((0.75f + 0.36f) / 12, 0.125f, (0.75f + 0.36f) / 12)},
        // With no straight part a capsule is a sphere, whatever its axis.
        {"capsule as sphere", make(ShapeKind::Capsule, {}, 0.5f, 1.0f, Axis::X), vec3(0.1f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vec3 i = c.g.unitInertia();
        EXPECT_NEAR(i.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(i.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(i.z, c.expected.z, 1e-5f);
    }

    // A long capsule is easiest to turn about its own axis.
    const vec3 capsule = make(ShapeKind::Capsule, {}, 0.25f, 2, Axis::Z).unitInertia();
    EXPECT_LT(capsule.z, capsule.x);
    EXPECT_FLOAT_EQ(capsule.x, capsule.y);
}

TEST(PhysicsGeometryTest, ScaleKeepsRoundShapesRound) {
    CylinderCollider cyl(0.5f, 0.6f);
    // The sign of a scale is ignored: the radius becomes 0.5 × max(2, 4) = 2 and the height 0.6 ×
    // 3 = 1.8.
    const ColliderGeometry g = cyl.geometry().scaled({2, 3, -4});
    EXPECT_FLOAT_EQ(g.radius, 2.0f) << "the larger of x and z";
    EXPECT_FLOAT_EQ(g.height, 1.8f);
    CapsuleCollider cap(0.5f, 2, Axis::X, vec3(1, 0, 0));
    // Along X the height takes the x scale, 2 × 2 = 4, and the radius the larger of y and z, 0.5 ×
    // 3 = 1.5. The centre offset scales per component.
    const ColliderGeometry c = cap.geometry().scaled({2, 3, 1});
    EXPECT_FLOAT_EQ(c.height, 4.0f);
    EXPECT_FLOAT_EQ(c.radius, 1.5f);
    EXPECT_FLOAT_EQ(c.center.x, 2.0f);
}

TEST(PhysicsGeometryTest, CompoundMassPropertiesUseParallelAxes) {
    ColliderGeometry sphere;
    sphere.kind = ShapeKind::Sphere;
    sphere.radius = 0.5f;
    const ShapePart parts[] = {{sphere, {0, 1, 0}, {}}, {sphere, {0, -1, 0}, {}}};
    const MassProperties mp = massProperties(parts);
    EXPECT_EQ(mp.centerOfMass, vec3(0));
    // Each sphere sits 1 away from the x axis through the common centre, which adds 1² to its own
    // 0.1. The y axis runs through both centres, so nothing is added there.
    EXPECT_NEAR(mp.unitInertia.x, 0.1f + 1.0f, 1e-5f);
    EXPECT_NEAR(mp.unitInertia.y, 0.1f, 1e-5f);

    ColliderGeometry big = sphere;
    big.radius = 1;
    // Radius 1 against 0.5 gives volumes of 8 to 1, so the centre lies at (8 × 0 + 1 × 9) / 9 = 1.
    const ShapePart uneven[] = {{big, {0, 0, 0}, {}}, {sphere, {9, 0, 0}, {}}};
    EXPECT_NEAR(massProperties(uneven).centerOfMass.x, 1.0f, 1e-5f) << "mass shared by volume, 8 : 1";
}

// Starting and holding a touch have different thresholds: a pair begins once its separation is
// within the contact offset, and then holds for as long as it is observed at all. This keeps a
// pair hovering around the offset from beginning again and again. Outcomes come back in the order
// of the observations.
TEST(PhysicsContactTrackerTest, BeginsOnceAndHoldsWhilePointsRemain) {
    ContactTracker t;
    std::vector<ContactTracker::Outcome> out;
    using Obs = ContactTracker::Observation;
    const ColliderPair ab{1, 2}, ac{1, 3};

    std::vector<Obs> step = {{ab, 0.015f}};
    t.update(step, out);
    EXPECT_FALSE(out[0].touching) << "points farther than the contact offset are not a touch";

    step = {{ab, -0.01f}, {ac, 0.0f}};
    t.update(step, out);
    EXPECT_TRUE(out[0].began && out[1].began);

    // The 0.015 that was too far to start a touch in the first step is enough to keep one going
    // here.
    step = {{ab, 0.015f}, {ac, -0.02f}};
    t.update(step, out);
    EXPECT_TRUE(out[0].touching && !out[0].began) << "a touching pair holds while it has points";
    EXPECT_FALSE(out[1].began);

    // Leaving ab out of a step is what ends its touch; its separation played no part in that.
    step = {{ac, -0.02f}};
    t.update(step, out);
    step = {{ab, -0.01f}, {ac, -0.02f}};
    t.update(step, out);
    EXPECT_TRUE(out[0].began) << "gone for a step, then a new touch";
    EXPECT_FALSE(out[1].began);

    // Forgetting collider 3 drops the pair ac, so the same observations make it begin again. The
    // pair ab does not contain 3 and stays touching, which gives the count of 2.
    t.forget(3);
    t.update(step, out);
    EXPECT_TRUE(out[1].began);
    EXPECT_EQ(t.touchingCount(), 2u);
}
