/*
 * Checks which contact callbacks the physics world delivers, to whom and in what order. Each test
 * places colliders and bodies, runs the engine for a stretch of its clock, and compares the
 * entries that recorder components appended to a shared log. Comparing the whole log fixes the
 * order as well as the absence of further calls. OnContact runs code inside a callback instead, to
 * change the scene or throw while contacts are still being delivered.
 */
#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;
using enginetest::PhysicsFixture;
using enginetest::PhysicsRecorder;
using enginetest::countOf;
using Strings = std::vector<std::string>;

namespace {


// Runs an action from inside onContactBegin.
class OnContact : public Component {
public:
    explicit OnContact(std::function<void(const Contact&)> fn) : m_fn(std::move(fn)) {}
    void onContactBegin(const Contact& c) override { m_fn(c); }

private:
    std::function<void(const Contact&)> m_fn;
};

} // namespace

class ContactTest : public PhysicsFixture {};

TEST_F(ContactTest, BeginIsDeliveredOncePerTouchToBothSides) {
    SceneObject* f = floor();
    auto* floorRec = f->addComponent<PhysicsRecorder>(&log, "Floor");
    // The centre starts at 1.5 with radius 0.5, so the ball falls one unit before it touches the
    // floor's top at y = 0.
    RigidBody* ball = sphereBody("Ball", {0, 1.5f, 0});
    auto* ballRec = ball->object().addComponent<PhysicsRecorder>(&log, "Ball");
    engine.runFor(2.0);
    EXPECT_EQ(log, (Strings{"Floor.contact:Ball", "Ball.contact:Floor"})) << "resting does not repeat it";

    ASSERT_EQ(ballRec->contacts.size(), 1u);
    const Contact& fromBall = ballRec->contacts[0];
    EXPECT_EQ(fromBall.collider, f->getComponent<Collider>());
    // The floor has a collider but no rigid body, so a handler must expect null here.
    EXPECT_EQ(fromBall.rigidBody, nullptr);
    EXPECT_EQ(fromBall.thisCollider, ball->object().getComponent<Collider>());
    ASSERT_FALSE(fromBall.points.empty());
    EXPECT_NEAR(fromBall.points[0].point.y, 0.0f, 0.05f);
    EXPECT_NEAR(fromBall.points[0].normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
    EXPECT_LE(fromBall.points[0].separation, ContactTracker::kContactOffset);
    // Positive although the ball moves down: it is the other side's velocity minus the ball's own,
    // 0 - (-v).
    EXPECT_GT(fromBall.relativeVelocity.y, 3.0f) << "the impact speed, not the resolved one";

    ASSERT_EQ(floorRec->contacts.size(), 1u);
    EXPECT_EQ(floorRec->contacts[0].rigidBody, ball);
    // The same touch seen from the floor: normal and relative velocity both change sign.
    EXPECT_NEAR(floorRec->contacts[0].points[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(floorRec->contacts[0].relativeVelocity.y, -fromBall.relativeVelocity.y, 1e-4f);

    // Lifted and dropped again: a new touch.
    ball->transform().setPosition({0, 1.5f, 0});
    engine.runFor(1.5);
    EXPECT_EQ(countOf(log, "Ball.contact:Floor"), 2);
}

TEST_F(ContactTest, OrderFollowsRegistrationAndSkipsDisabledComponents) {
    SceneObject* f = floor();
    for (const char* name : {"C", "A", "B"}) {
        // The letter sets the place: C is at x = 4, A at 0 and B at 2. With radius 0.5 they never
        // touch each other, and from equal heights they land together, so only registration can
        // decide the order.
        RigidBody* rb = sphereBody(name, {float(name[0] - 'A') * 2, 0.6f, 0});
        rb->object().addComponent<PhysicsRecorder>(&log, name);
    }
    auto* muted = findObject("A")->addComponent<PhysicsRecorder>(&log, "A2");
    muted->setEnabled(false);
    // Added after the recorders on the spheres, yet it reports first in each pair: what counts is
    // that the floor itself was registered earlier.
    f->addComponent<PhysicsRecorder>(&log, "F");
    engine.runFor(0.5);
    // Pairs come in order of creation, C, A, B, and not by name or position. The disabled A2
    // leaves no entry.
    EXPECT_EQ(log, (Strings{"F.contact:C", "C.contact:Floor", "F.contact:A", "A.contact:Floor", "F.contact:B",
                            "B.contact:Floor"}));
}

TEST_F(ContactTest, IgnoredLayersNeitherTouchNorReport) {
    floor()->setLayer(9);
    RigidBody* ball = sphereBody("Ball", {0, 0.6f, 0});
    ball->object().addComponent<PhysicsRecorder>(&log, "Ball");
    engine.runFor(0.5);
    ASSERT_EQ(log.size(), 1u);

    // Changed at run time: a resting body now falls through.
    ball->object().setLayer(8);
    Physics::ignoreLayerCollision(8, 9);
    engine.runFor(1.0);
    EXPECT_LT(ball->transform().position().y, -1.0f);
    EXPECT_EQ(log.size(), 1u);

    // Moving the body to a layer that collides again catches it.
    ball->transform().setPosition({0, 0.6f, 0});
    // Removes the speed gained while falling, so that the ball starts from rest.
    ball->setVelocity(vec3(0));
    // Only the pair 8 and 9 is ignored, so layer 0 still collides with the floor's layer 9.
    ball->object().setLayer(0);
    engine.runFor(0.5);
    // At rest the centre is one radius above the floor.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ContactTest, KinematicBodiesReportOnlyAgainstDynamicOnes) {
    floor()->addComponent<PhysicsRecorder>(&log, "Floor");
    SceneObject* k = createObject("Kin");
    k->transform().setPosition({0, 0.4f, 0}); // overlapping the floor
    k->addComponent<BoxCollider>();
    k->addComponent<RigidBody>()->setIsKinematic(true);
    k->addComponent<PhysicsRecorder>(&log, "Kin");
    engine.runFor(0.3);
    EXPECT_TRUE(log.empty()) << "kinematic against static is no contact";

    sphereBody("Ball", {0, 1.5f, 0});
    engine.runFor(1.0);
    // The same kinematic body does report once a dynamic one lands on it.
    EXPECT_EQ(countOf(log, "Kin.contact:Ball"), 1);
}

TEST_F(ContactTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
    floor();
    SceneObject* root = createObject("Root");
    root->transform().setPosition({0, 2, 0});
    auto* rb = root->addComponent<RigidBody>();
    root->addComponent<PhysicsRecorder>(&log, "Root");
    // The root has no collider of its own. The two child spheres form the shape of its body, and
    // Foot is the lower one.
    SceneObject* foot = createObject("Foot", root);
    foot->transform().setLocalPosition({0, -0.5f, 0});
    auto* footCollider = foot->addComponent<SphereCollider>(0.25f);
    auto* footRec = foot->addComponent<PhysicsRecorder>(&log, "Foot");
    SceneObject* head = createObject("Head", root);
    head->transform().setLocalPosition({0, 0.5f, 0});
    head->addComponent<SphereCollider>(0.25f);
    engine.runFor(1.5);

    // The object holding the collider hears first, then the object holding the body. Head touches
    // nothing and has no part in this.
    EXPECT_EQ(log, (Strings{"Foot.contact:Floor", "Root.contact:Floor"}));
    ASSERT_EQ(footRec->contacts.size(), 1u);
    EXPECT_EQ(footRec->contacts[0].thisCollider, footCollider);
    EXPECT_EQ(footCollider->attachedRigidBody(), rb);
    EXPECT_NEAR(rb->worldCenterOfMass().y, rb->position().y, 1e-4f) << "two equal spheres balance at the root";
}

TEST_F(ContactTest, CallbacksMayDestroyOrDisableWhatTheyTouch) {
    SceneObject* f = floor();
    f->addComponent<PhysicsRecorder>(&log, "Floor");
    RigidBody* a = sphereBody("A", {-2, 0.6f, 0});
    // Destroys the other object, the floor, while contacts are still being delivered.
    a->object().addComponent<OnContact>([](const Contact& c) { destroyImmediate(c.object); });
    RigidBody* b = sphereBody("B", {2, 0.6f, 0});
    b->object().addComponent<PhysicsRecorder>(&log, "B");
    engine.runFor(0.5);
    // The floor's own callback for A came first; then A's handler destroyed the floor.
    EXPECT_EQ(log, (Strings{"Floor.contact:A"}));
    // The colliders of A and B remain.
    EXPECT_EQ(physics().colliderCount(), 2);
    engine.runFor(0.5);
    EXPECT_LT(b->transform().position().y, 0.0f) << "nothing left to stand on";

    // Floor2 registers first, so its handler runs before C hears of the touch.
    floor("Floor2")->addComponent<OnContact>([](const Contact& contact) {
        // Here thisCollider belongs to Floor2 and contact.object is C, so both sides of the touch
        // are gone before C's turn.
        contact.thisCollider->setEnabled(false);
        destroyImmediate(contact.object);
    });
    RigidBody* c = sphereBody("C", {0, 0.6f, 0});
    c->object().addComponent<PhysicsRecorder>(&log, "C");
    engine.runFor(0.5);
    EXPECT_EQ(countOf(log, "C.contact:Floor2"), 0);
    // A and B are still registered although they are falling; C was destroyed by the handler.
    EXPECT_EQ(physics().bodyCount(), 2);
}

TEST_F(ContactTest, ExceptionInACallbackIsLoggedAndOthersStillRun) {
    LogCapture capture;
    // The floor is registered first, so this throws before the ball's recorder has its turn. The
    // ball's entry below therefore proves that delivery went on.
    floor()->addComponent<OnContact>([](const Contact&) { throw std::runtime_error("boom"); });
    RigidBody* ball = sphereBody("Ball", {0, 0.6f, 0});
    ball->object().addComponent<PhysicsRecorder>(&log, "Ball");
    engine.runFor(0.5);
    EXPECT_TRUE(capture.contains("onContactBegin"));
    EXPECT_TRUE(capture.contains("boom"));
    EXPECT_EQ(log, (Strings{"Ball.contact:Floor"}));
}
