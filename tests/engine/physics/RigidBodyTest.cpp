/*
 * Exercises a rigid body through the fixture: pushes, torques, mass, constraints, transform edits,
 * sleep, drag and time scale. A test sets up a small scene, queues pushes or edits the transform,
 * advances by counted physics steps or by a stretch of engine time, and reads the state back.
 * Order matters, because a push is held until the next step and shows in the velocity only after
 * it. The last test instead builds engines of its own and compares two runs without tolerance.
 */
#include <gtest/gtest.h>

#include "engine/physics/CylinderCollider.h"
#include "engine/time/Time.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;
using enginetest::PhysicsFixture;

namespace {

// Step length in seconds used to compute expected values. It has to equal the engine's fixed step,
// or the force, drag and teleport expectations no longer hold.
constexpr float kDt = 0.02f;

// Compares axis by axis, so a failure shows which component is off. The tolerance is absolute, so
// large expected values are checked more strictly in relative terms.
void expectVec(vec3 actual, vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

class RigidBodyTest : public PhysicsFixture {};

TEST_F(RigidBodyTest, FallingBodyLandsOnStaticFloor) {
    floor();
    RigidBody* ball = sphereBody("Ball", {0, 3, 0});
    engine.runFor(0.3);
    // With a pull of about 9.8, 0.3 s of free fall covers roughly 0.44, which puts the ball near
    // 2.56.
    EXPECT_LT(ball->transform().position().y, 2.8f) << "gravity pulls it down";
    engine.runFor(2.0);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << "resting on the floor's top face";
    EXPECT_NEAR(glm::length(ball->velocity()), 0.0f, 0.05f);
}

TEST_F(RigidBodyTest, EachForceModeAppliesOnceAtTheNextStep) {
    struct Case {
        ForceMode mode;
        float expectedDv; // for a push of 10 on mass 2
    };
    // Force and Acceleration are scaled by the step length, Force and Impulse are divided by the
    // mass. For a push of 10 on mass 2 that gives 0.1, 0.2, 5 and 10.
    const Case cases[] = {
        {ForceMode::Force, 10 * kDt / 2},
        {ForceMode::Acceleration, 10 * kDt},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        RigidBody* rb = floatingBox("Box", {0, 5, 0});
        rb->setMass(2);
        physicsStep();
        rb->addForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity(), vec3(0)) << "nothing changes before the step";
        physicsStep();
        expectVec(rb->velocity(), {c.expectedDv, 0, 0});
        // A step without a new push must leave the velocity alone. If the push were kept, the
        // Impulse case would read 10 here instead of 5.
        physicsStep();
        expectVec(rb->velocity(), {c.expectedDv, 0, 0}, 1e-4f);
        // The next case puts its box in the same place, so this one has to be gone by then or the
        // two would overlap.
        destroyImmediate(&rb->object());
    }
}

TEST_F(RigidBodyTest, SetVelocityDoesNotDiscardAccumulatedPushes) {
    RigidBody* rb = floatingBox("Box", {0, 5, 0});
    rb->setVelocity({0, 0, 5});
    physicsStep();
    // As two contact handlers of one step do: stop, then push, twice.
    for (int i = 0; i < 2; ++i) {
        // Replaces the velocity but must leave queued pushes alone. Both pushes of 10 then count,
        // giving 0 + 10 + 10 = 20; if this call dropped the queue, the result would be 10.
        rb->setVelocity(vec3(0));
        rb->addForce({10, 0, 0}, ForceMode::VelocityChange);
    }
    physicsStep();
    expectVec(rb->velocity(), {20, 0, 0});
}

TEST_F(RigidBodyTest, MassChangedAtRunTimeChangesLaterImpulses) {
    RigidBody* rb = floatingBox("Box", {0, 5, 0});
    physicsStep();
    rb->addForce({10, 0, 0}, ForceMode::Impulse);
    physicsStep();
    // The mass has not been set yet, so this also pins the default mass of 1: 10 / 1 = 10.
    expectVec(rb->velocity(), {10, 0, 0});

    rb->setMass(1.25f);
    rb->setVelocity(vec3(0));
    rb->addForce({10, 0, 0}, ForceMode::Impulse);
    physicsStep();
    // The same impulse on the new mass gives 10 / 1.25 = 8.
    expectVec(rb->velocity(), {8, 0, 0});
    // A cube of side 1 has inertia m * (1 + 1) / 12 = m / 6, here about 0.208.
    EXPECT_NEAR(rb->inertiaTensor().x, 1.25f / 6.0f, 1e-5f) << "a unit cube's inertia scales with the mass";
}

TEST_F(RigidBodyTest, TorqueActsThroughTheInertiaTensor) {
    SceneObject* o = createObject("Ball");
    o->transform().setPosition({0, 5, 0});
    o->addComponent<SphereCollider>(0.5f);
    auto* rb = o->addComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setAngularDrag(0);
    rb->setMass(2);
    // Lifts the spin limit out of the way, so that the expected 8 rad/s below is not clipped.
    rb->setMaxAngularVelocity(100);
    // A solid sphere has inertia 2/5 * m * r², here 0.4 * 2 * 0.25 = 0.2.
    expectVec(rb->inertiaTensor(), vec3(0.4f * 2 * 0.25f), 1e-6f);

    rb->addTorque({0, 1, 0}, ForceMode::Impulse);
    rb->addTorque({0, 3, 0}, ForceMode::VelocityChange);
    physicsStep();
    // The impulse is divided by the inertia, 1 / 0.2 = 5, while the velocity change adds its 3
    // directly, 8 in total.
    expectVec(rb->angularVelocity(), {0, 1 / 0.2f + 3, 0}, 1e-3f);

    // The body already spins at 8, so another 10 would make 18; the limit has to cut the length of
    // the vector back to 7.
    rb->setMaxAngularVelocity(7);
    rb->addTorque({0, 10, 0}, ForceMode::VelocityChange);
    physicsStep();
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 7.0f, 1e-3f);
}

TEST_F(RigidBodyTest, ConstraintsFreezeAxesUntilCleared) {
    RigidBody* rb = floatingBox("Box", {0, 5, 0});
    rb->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                       RigidbodyConstraints::FreezeRotationZ);
    rb->setMaxAngularVelocity(100);
    rb->addForce({3, 5, 0}, ForceMode::VelocityChange);
    rb->addTorque({4, 4, 4}, ForceMode::VelocityChange);
    // Ten steps of 0.02 s at speed 3 carry the box 0.6 along X, hence the bound of 0.5 below. The
    // push along Y must vanish entirely.
    physicsSteps(10);
    EXPECT_FLOAT_EQ(rb->transform().position().y, 5.0f);
    EXPECT_GT(rb->transform().position().x, 0.5f);
    expectVec(rb->angularVelocity(), {0, 4, 0});

    rb->setConstraints(RigidbodyConstraints::None);
    rb->addTorque({4, 0, 0}, ForceMode::VelocityChange);
    physicsStep();
    // An X spin of 4 and not 8 shows that the torque blocked while the axis was frozen was not
    // saved up for later.
    EXPECT_NEAR(rb->angularVelocity().x, 4.0f, 1e-3f);
}

TEST_F(RigidBodyTest, EliminatedTopTumblesOnceItsConstraintsAreCleared) {
    // Falling off the arena, as an eliminated top does.
    SceneObject* top = createObject("Top");
    top->transform().setPosition({0, 50, 0});
    top->addComponent<CylinderCollider>(0.5f, 0.6f);
    auto* rb = top->addComponent<RigidBody>();
    rb->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    auto tumble = [&] {
        // Both torques turn about horizontal axes, the ones the constraints freeze. In Force mode
        // they act for a single step, so one call is one nudge and not a lasting drive.
        rb->addTorque(60.0f * top->transform().forward(), ForceMode::Force);
        rb->addTorque(60.0f * top->transform().right(), ForceMode::Force);
    };
    tumble();
    engine.runFor(0.5);
    EXPECT_GT(top->transform().up().y, 0.9999f) << "frozen rotation keeps it upright";

    rb->setConstraints(RigidbodyConstraints::None);
    tumble();
    engine.runFor(0.5);
    // An up.y below 0.9 means a tilt of more than about 26 degrees.
    EXPECT_LT(top->transform().up().y, 0.9f);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    floor();
    SceneObject* pusher = createObject("Pusher");
    pusher->transform().setPosition({-3, 0.5f, 0});
    pusher->addComponent<BoxCollider>();
    auto* kin = pusher->addComponent<RigidBody>();
    kin->setIsKinematic(true);
    SceneObject* box = createObject("Box");
    box->transform().setPosition({0, 0.5f, 0});
    box->addComponent<BoxCollider>();
    box->addComponent<RigidBody>();
    engine.runFor(0.2);

    // A kinematic body takes its motion from game code alone, so even this large push must not
    // move it.
    kin->addForce({100, 0, 0}, ForceMode::VelocityChange);
    engine.runFor(0.2);
    expectVec(pusher->transform().position(), {-3, 0.5f, 0}, 1e-6f);

    // Setting the transform directly is the other way to move the body; it takes the new place
    // over in the next step.
    pusher->transform().setPosition({-2, 0.5f, 0});
    physicsStep();
    expectVec(kin->position(), {-2, 0.5f, 0}, 1e-6f);

    // 100 moves of 0.05 add up to 5, from x = -2 to x = 3.
    for (int i = 0; i < 100; ++i) {
        kin->movePosition(kin->position() + vec3(0.05f, 0, 0));
        physicsStep();
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-3f);
    // With boxes of side 1 the pusher's front face ends at 3.5, so the centre of the pushed box is
    // near 4 or beyond; 3.4 leaves slack.
    EXPECT_GT(box->transform().position().x, 3.4f) << "swept out of the way";
}

TEST_F(RigidBodyTest, TransformChangesByGameCodeAreTakenOver) {
    RigidBody* rb = floatingBox("Box", {0, 5, 0});
    rb->setVelocity({1, 0, 0});
    physicsStep();
    rb->transform().setPosition({10, 5, 0});
    physicsStep();
    // The teleport is taken over first and the step then moves the box on at speed 1, so it ends
    // at 10.02 and not at 10.
    expectVec(rb->position(), {10 + kDt, 5, 0});
    // A teleport keeps the velocity.
    expectVec(rb->velocity(), {1, 0, 0});

    SceneObject* holder = createObject("Holder");
    holder->transform().setPosition({0, 0, 7});
    // With false the local position is kept, so the box shifts in the world by the holder's offset
    // of 7.
    rb->object().setParent(holder, false);
    physicsStep();
    EXPECT_NEAR(rb->transform().position().z, 7.0f, 1e-4f) << "a new parent moves the body";
    // Here the parent moves while the box's own local position stays the same; the body still has
    // to notice.
    holder->transform().setPosition({0, 0, -7});
    physicsStep();
    EXPECT_NEAR(rb->position().z, -7.0f, 1e-4f);
}

TEST_F(RigidBodyTest, ScaledTransformGrowsTheCollider) {
    floor();
    RigidBody* ball = sphereBody("Ball", {0, 0.5f, 0});
    engine.runFor(0.5);
    const float smallInertia = ball->inertiaTensor().x;
    ball->transform().setLocalScale(vec3(1.25f));
    engine.runFor(1.0);
    EXPECT_NEAR(ball->transform().position().y, 0.625f, 0.02f);
    // The mass stays the same while the radius grows by 1.25, so the inertia grows by its square,
    // 1.5625. For mass 1 that is 0.1 to about 0.156.
    EXPECT_NEAR(ball->inertiaTensor().x, smallInertia * 1.25f * 1.25f, 1e-5f);
}

TEST_F(RigidBodyTest, DisablingRemovesAtOnceAndReEnablingStartsAtTheTransform) {
    floor();
    RigidBody* ball = sphereBody("Ball", {0, 5, 0});
    engine.runFor(0.2);
    ball->setEnabled(false);
    // Checked with no step in between, so removal cannot be put off until the next one. The floor
    // does not count, as it has a collider but no body.
    EXPECT_EQ(physics().bodyCount(), 0);
    const vec3 held = ball->transform().position();
    engine.runFor(0.5);
    EXPECT_EQ(ball->transform().position(), held);

    ball->transform().setPosition({2, 4, 0});
    ball->setEnabled(true);
    physicsStep();
    EXPECT_NEAR(ball->position().x, 2.0f, 1e-6f);
    // From rest, one step of gravity moves the ball about 0.004. Had it kept the speed of roughly
    // 2 from its earlier fall, it would move about 0.04 and miss the tolerance.
    EXPECT_NEAR(ball->position().y, 4.0f, 0.01f) << "starts at rest, so the first step moves it little";

    // Deactivating the whole object takes its collider away along with the body.
    ball->object().setActive(false);
    EXPECT_EQ(physics().bodyCount(), 0);
    EXPECT_EQ(physics().colliderCount(), 1) << "only the floor is left";
}

TEST_F(RigidBodyTest, SleepingBodiesWakeWhenSomethingChanges) {
    SceneObject* f = floor();
    RigidBody* ball = sphereBody("Ball", {0, 0.5f, 0});
    engine.runFor(3.0);
    // An assertion that ends the test, because the wake-up checks below prove nothing about a ball
    // that never slept.
    ASSERT_TRUE(ball->isSleeping()) << "at rest long enough";

    // The floor moved away by game code: the ball must not hang in the air.
    f->transform().setPosition({0, -2.5f, 0});
    engine.runFor(1.5);
    EXPECT_NEAR(ball->transform().position().y, -1.5f, 0.02f);

    ball->sleep();
    physicsStep();
    EXPECT_TRUE(ball->isSleeping());
    ball->addForce({0, 5, 0}, ForceMode::VelocityChange);
    physicsStep();
    EXPECT_FALSE(ball->isSleeping()) << "a push wakes it";
    // One step of gravity takes about 0.2 off the push of 5.
    EXPECT_GT(ball->velocity().y, 4.0f);
}

TEST_F(RigidBodyTest, DragDampsEachStep) {
    RigidBody* rb = floatingBox("Box", {0, 5, 0});
    rb->setDrag(2);
    rb->setVelocity({1, 0, 0});
    physicsStep();
    // Damping divides by 1 + drag * dt, so 1 / 1.04 = 0.9615. Multiplying by 1 - drag * dt would
    // give 0.96, which the tolerance is tight enough to tell apart.
    EXPECT_NEAR(rb->velocity().x, 1 / (1 + 2 * kDt), 1e-4f);
}

TEST_F(RigidBodyTest, TimeScaleZeroStopsTheBodies) {
    RigidBody* ball = sphereBody("Ball", {0, 5, 0});
    engine.runFor(0.2);
    const vec3 held = ball->transform().position();
    const vec3 heldVelocity = ball->velocity();
    Time::setTimeScale(0);
    ball->addForce({10, 0, 0}, ForceMode::VelocityChange);
    // Engine time runs on, but no physics step happens, so the comparisons below can be exact. The
    // queued push must survive the pause.
    engine.runFor(1.0);
    EXPECT_EQ(ball->transform().position(), held);
    EXPECT_EQ(ball->velocity(), heldVelocity) << "the push waits for the next step";
    Time::setTimeScale(1);
    engine.runFor(0.1);
    // At speed 10, 0.1 s covers about 1; the bound of 0.5 allows for steps that do not line up
    // with the frames.
    EXPECT_GT(ball->transform().position().x, 0.5f);
}

TEST_F(RigidBodyTest, SameInputsGiveBitIdenticalResults) {
    auto run = [] {
        // A virtual clock with fixed frames of 1/60 s keeps real time out of the result.
        Engine e{std::make_unique<VirtualClock>(1.0 / 60.0)};
        SceneObject* f = createObject("Floor");
        f->transform().setPosition({0, -0.5f, 0});
        f->addComponent<BoxCollider>(vec3(20, 1, 20));
        std::vector<RigidBody*> bodies;
        for (int i = 0; i < 6; ++i) {
            SceneObject* o = createObject("Top" + std::to_string(i));
            // Two rows of three, each top one unit higher than the last. Top 4, for example,
            // starts at (0, 4.4, 1) and is pushed by (1.5, 0, -2.5).
            o->transform().setPosition({float(i % 3) - 1, 0.4f + float(i), float(i / 3)});
            o->addComponent<CylinderCollider>(0.5f, 0.6f);
            auto* rb = o->addComponent<RigidBody>();
            rb->addForce({float(i) - 2.5f, 0, 1.5f - float(i)}, ForceMode::VelocityChange);
            bodies.push_back(rb);
        }
        e.runFor(3.0);
        // Positions are copied out as plain values, because the engine of this run ends with the
        // lambda.
        std::vector<vec3> out;
        for (RigidBody* rb : bodies) out.push_back(rb->transform().position());
        return out;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    // Exact equality on purpose: a tolerance would hide small differences that grow over a longer
    // run.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "body " << i;
}
