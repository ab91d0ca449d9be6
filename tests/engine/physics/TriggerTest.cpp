/*
 * Runs bodies and trigger volumes through physics steps and checks the lines that PhysicsRecorder
 * components write to the fixture's shared log. A line such as Out.enter:Ball names the listener,
 * the event and the other object, so an object without a recorder appears only after the colon.
 * Tests often clear the log once the scene is set up, and the counts then cover only the steps
 * that follow.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsFixture.h"

using namespace engine;
using enginetest::PhysicsFixture;
using enginetest::PhysicsRecorder;
using enginetest::countOf;
using Strings = std::vector<std::string>;

namespace {


} // namespace

class TriggerTest : public PhysicsFixture {
protected:
    // A static 4×2×4 trigger volume resting on the floor.
    SceneObject* volume(const std::string& name = "Out", vec3 pos = {0, 1, 0}) {
        SceneObject* o = createObject(name);
        o->transform().setPosition(pos);
        o->addComponent<BoxCollider>(vec3(4, 2, 4))->setIsTrigger(true);
        o->addComponent<PhysicsRecorder>(&log, name);
        return o;
    }
};

TEST_F(TriggerTest, EnterOnceAndStayEveryStepOnBothSides) {
    floor();
    volume();
    // The ball's underside starts at 2.5, above the volume's top at 2, so the enter comes from
    // falling in and not from an overlap at the start.
    RigidBody* ball = sphereBody("Ball", {0, 3, 0});
    ball->object().addComponent<PhysicsRecorder>(&log, "Ball");
    engine.runUntil([&] { return !log.empty(); }, 2.0);
    physicsStep(); // the step that began is done; now count whole steps
    // Only the first four lines are compared, because the extra step has added stays of its own.
    EXPECT_EQ(Strings(log.begin(), log.begin() + 4),
              (Strings{"Out.enter:Ball", "Ball.enter:Out", "Out.stay:Ball", "Ball.stay:Out"}))
        << "enter comes with a stay in its own step";
    log.clear();
    physicsSteps(10);
    EXPECT_EQ(countOf(log, "Out.stay:Ball"), 10);
    EXPECT_EQ(countOf(log, "Ball.stay:Out"), 10);
    EXPECT_EQ(countOf(log, "Out.enter:Ball") + countOf(log, "Ball.enter:Out"), 0);

    engine.runFor(1.0);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << "it fell through to the floor";
    EXPECT_EQ(countOf(log, "Out.enter:Ball"), 0) << "still inside: no second enter";
}

// Triggers rest like static colliders; a body that falls asleep inside one,
// or that one is moved onto, must still be seen.
TEST_F(TriggerTest, SleepingBodiesAreSeenByRestingAndMovedTriggers) {
    floor();
    volume();
    RigidBody* ball = sphereBody("Ball", {0, 0.5f, 0});
    engine.runFor(4.0);
    // If the ball were still awake, the checks below would prove nothing about sleeping bodies, so
    // the test stops here.
    ASSERT_TRUE(ball->isSleeping());
    log.clear();
    physicsSteps(5);
    EXPECT_EQ(countOf(log, "Out.stay:Ball"), 5);

    // At x = 10 the volume spans 8 to 12, clear of the ball at 0. Only the trigger moves
    // afterwards, and the first step after the move must report it.
    SceneObject* other = volume("Moved", {10, 1, 0});
    physicsSteps(2);
    EXPECT_EQ(countOf(log, "Moved.enter:Ball"), 0);
    other->transform().setPosition({0, 1, 0});
    physicsStep();
    EXPECT_EQ(countOf(log, "Moved.enter:Ball"), 1);
    EXPECT_TRUE(ball->isSleeping()) << "a trigger wakes nothing";
}

TEST_F(TriggerTest, TriggersDoNotPush) {
    volume();
    RigidBody* ball = sphereBody("Ball", {0, 3, 0});
    engine.runFor(1.5);
    // There is no floor here, so a ball that is not held falls right through; one that was pushed
    // out would stay near y = 2.5.
    EXPECT_LT(ball->transform().position().y, -2.0f);
    EXPECT_EQ(countOf(log, "Out.enter:Ball"), 1);
}

TEST_F(TriggerTest, NothingAfterDisablingAndEnterAgainAfterReEnabling) {
    floor();
    SceneObject* out = volume();
    RigidBody* ball = sphereBody("Ball", {0, 0.5f, 0});
    auto* ballRec = ball->object().addComponent<PhysicsRecorder>(&log, "Ball");
    engine.runFor(0.2);
    ASSERT_EQ(countOf(log, "Out.enter:Ball"), 1);

    // Disabling the listener silences only its own lines; the overlap itself goes on and the
    // volume still hears it.
    ballRec->setEnabled(false);
    log.clear();
    physicsSteps(3);
    EXPECT_EQ(log, (Strings{"Out.stay:Ball", "Out.stay:Ball", "Out.stay:Ball"})) << "only the enabled side hears";

    auto* trigger = out->getComponent<Collider>();
    trigger->setEnabled(false);
    log.clear();
    physicsSteps(3);
    EXPECT_TRUE(log.empty());

    trigger->setEnabled(true);
    physicsStep();
    // The ball never left, yet re-enabling the collider starts a new overlap with a new enter. Two
    // lines come instead of four because the ball's recorder is still disabled.
    EXPECT_EQ(log, (Strings{"Out.enter:Ball", "Out.stay:Ball"}));
}

TEST_F(TriggerTest, StaticTriggerSeesKinematicBodiesButNotStaticColliders) {
    floor(); // overlaps the volume's bottom face: static against static, no report
    volume();
    SceneObject* k = createObject("Kin");
    k->transform().setPosition({10, 1, 0});
    k->addComponent<SphereCollider>();
    k->addComponent<RigidBody>()->setIsKinematic(true);
    engine.runFor(0.2);
    // Up to here the kinematic body is far off, so the empty log shows that the floor touching the
    // volume reports nothing.
    EXPECT_TRUE(log.empty());
    k->transform().setPosition({0, 1, 0});
    engine.runFor(0.2);
    EXPECT_EQ(countOf(log, "Out.enter:Kin"), 1);
    EXPECT_EQ(countOf(log, "Out.enter:Floor"), 0);
}

TEST_F(TriggerTest, MovingTriggerWithoutBodyDetectsBodies) {
    floor();
    RigidBody* ball = sphereBody("Ball", {0, 0.5f, 0});
    ball->object().addComponent<PhysicsRecorder>(&log, "Ball");
    // A blast sphere on a plain object, moved and grown by game code.
    SceneObject* blast = createObject("Blast");
    blast->transform().setPosition({8, 0.5f, 0});
    blast->transform().setLocalScale(vec3(0.1f));
    blast->addComponent<SphereCollider>(3.0f)->setIsTrigger(true);
    blast->addComponent<PhysicsRecorder>(&log, "Blast");
    engine.runFor(0.2);
    log.clear(); // the ball's landing
    // The scaled sphere reaches from x = 1.7 to 2.3 and the ball only to 0.5. At full scale it
    // reaches from -1 to 5 and covers the ball, so growing alone, without a move, must bring the
    // enter.
    blast->transform().setPosition({2, 0.5f, 0});
    engine.runFor(0.2);
    EXPECT_TRUE(log.empty()) << "at scale 0.1 its radius is 0.3";
    blast->transform().setLocalScale(vec3(1));
    physicsStep();
    // The ball was made before the blast and comes first in each pair, as the volume does in the
    // first test, where it is the older one.
    EXPECT_EQ(log, (Strings{"Ball.enter:Blast", "Blast.enter:Ball", "Ball.stay:Blast", "Blast.stay:Ball"}));
}

TEST_F(TriggerTest, TriggerOnAKinematicBodyDetectsDynamicBodies) {
    floor();
    sphereBody("Ball", {0, 0.5f, 0});
    SceneObject* sweeper = createObject("Sweeper");
    sweeper->transform().setPosition({-6, 0.5f, 0});
    sweeper->addComponent<BoxCollider>(vec3(1, 1, 3))->setIsTrigger(true);
    auto* rb = sweeper->addComponent<RigidBody>();
    rb->setIsKinematic(true);
    sweeper->addComponent<PhysicsRecorder>(&log, "Sweeper");
    for (int i = 0; i < 60; ++i) {
        // Each target builds on the position reached in the step before, so the step must follow
        // within the loop. Sixty moves of 0.2 carry the box from x = -6 to 6; it overlaps the ball
        // between about -1 and 1, some ten steps, which makes one enter and several stays.
        rb->movePosition(rb->position() + vec3(0.2f, 0, 0));
        physicsStep();
    }
    EXPECT_EQ(countOf(log, "Sweeper.enter:Ball"), 1);
    EXPECT_EQ(countOf(log, "Sweeper.enter:Floor"), 1) << "a body's trigger meets static colliders too";
    EXPECT_GT(countOf(log, "Sweeper.stay:Ball"), 1);
}
