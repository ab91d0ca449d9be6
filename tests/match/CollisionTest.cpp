/*
 * Checks how tops push each other on contact and what follows from a touch, a stop or an exit
 * volume. The tests place their tops either overlapping, so that the physics step reports the
 * contact, or far apart, so that the test can call the contact handler itself. They then run the
 * engine for set times and read back velocities, flags and the list of one-shot sounds.
 */
#include "match/MatchFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/physics/Contact.h"
#include "engine/physics/CylinderCollider.h"
#include "match/characters/CharacterBase.h"
#include "match/characters/CharacterCollision.h"

using namespace engine;
using namespace match;

namespace {

// A bare top without gravity or drag, so velocities show the pushes exactly.
struct Top {
    SceneObject* object;
    CharacterBase* base;
    CharacterCollision* collision;
    RigidBody* body;
};

// Two tops built here touch when their centres are less than 1 unit apart, twice the 0.5 radius.
// Mass defaults to 1, so a test can vary one side only, and the clip names let it tell the sounds
// apart.
Top makeTop(const std::string& name, vec3 position, float mass = 1) {
    World& w = Engine::get().world();
    w.beginConstruction();
    SceneObject* o = createObject(name);
    o->setTag("Player");
    o->transform().setPosition(position);
    auto* rb = o->addComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setDrag(0);
    rb->setMass(mass);
    rb->setConstraints(RigidbodyConstraints::FreezeRotation);
    o->addComponent<CylinderCollider>(0.5f, 0.8f);
    o->addComponent<AudioSource>();
    auto* base = o->addComponent<CharacterBase>();
    base->CollideSound = {std::make_shared<AudioClip>("Click", 0.1f)};
    base->EliminateSound = std::make_shared<AudioClip>("Gone", 0.5f);
    auto* col = o->addComponent<CharacterCollision>();
    w.endConstruction();
    return {o, base, col, rb};
}

} // namespace

class CollisionTest : public matchtest::MatchFixture {
protected:
    // Runs frames until a body moves, then returns its speed along `dir`.
    float speedAfterPush(const Top& t, vec3 dir) {
        // The wait gives up after 1 s; a body that never moved then yields about 0 and fails the
        // caller's check. The result is signed, so a push the wrong way comes out negative.
        engine.runUntil([&] { return glm::length(t.body->velocity()) > 0.01f; }, 1.0);
        return glm::dot(t.body->velocity(), glm::normalize(dir));
    }
};

struct PushCase {
    float massA;
    float expectA; // A is thrown by twice 10 x B's mass
    float expectB; // B is thrown by twice 10 x A's mass
};

class PushbackTest : public CollisionTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushbackTest, BothHandlersPushAndThePushesAddUp) {
    const PushCase c = GetParam();
    // Overlapping slightly so the touch begins on the first physics step; centres 1 unit apart.
    Top a = makeTop("A", {0, 0, 0}, c.massA);
    Top b = makeTop("B", {0.99f, 0, 0});
    EXPECT_NEAR(speedAfterPush(a, {-1, 0, 0}), c.expectA, 0.3f);
    // B can be read after A because, without drag, a pushed top keeps its speed.
    EXPECT_NEAR(speedAfterPush(b, {1, 0, 0}), c.expectB, 0.3f);
    EXPECT_EQ(a.collision->LastCollidedObject.get(), b.object);
    EXPECT_EQ(b.collision->LastCollidedObject.get(), a.object);
    EXPECT_FALSE(a.base->AutoMove) << "each pushed top is stopped";
}

// Mass 1 against mass 1: 10 from each handler, 20 in all; a grown top (1.25) throws 25 % harder.
INSTANTIATE_TEST_SUITE_P(Masses, PushbackTest,
                         ::testing::Values(PushCase{1.0f, 20.0f, 20.0f}, PushCase{1.25f, 20.0f, 25.0f}),
                         [](const auto& info) { return std::string(info.param.massA > 1.0f ? "Grown" : "Equal"); });

TEST_F(CollisionTest, ContactHoldLastsSixTenthsOfASecond) {
    // The tops stand 5 units apart, so they do not touch and only the calls below reach the
    // handler.
    Top a = makeTop("A", {0, 0, 0});
    Top b = makeTop("B", {5, 0, 0});
    engine.step();
    Contact touch;
    touch.object = b.object;
    touch.rigidBody = b.body;
    a.collision->onContactBegin(touch);
    EXPECT_TRUE(a.collision->triggered);

    auto& shots = engine.service<AudioSystem>();
    const auto before = shots.oneShots().size();
    engine.runFor(0.5);
    a.collision->onContactBegin(touch); // still held: no pushes, no sound from A's handler
    EXPECT_EQ(shots.oneShots().size(), before);
    // This is 0.5 + 0.15 = 0.65 s after the first touch, just past the hold. The ignored touch at
    // 0.5 s must not extend it, or it would last until 1.1 s.
    engine.runFor(0.15);
    EXPECT_FALSE(a.collision->triggered);
    a.collision->onContactBegin(touch);
    EXPECT_EQ(shots.oneShots().size(), before + 1);
}

TEST_F(CollisionTest, ContactsWithUntaggedBodiesAreIgnored) {
    Top a = makeTop("A", {0, 0, 0});
    // At 0.99 apart, as in the push test, the two cylinders do overlap, so the tag is what makes
    // the difference.
    Top dead = makeTop("Dead", {0.99f, 0, 0});
    dead.object->setTag("Untagged");
    SceneObject* wall = createObject("Wall");
    wall->transform().setPosition({-0.9f, 0, 0});
    wall->addComponent<BoxCollider>(vec3(0.5f, 2, 4));
    engine.runFor(0.2);
    EXPECT_FALSE(a.collision->LastCollidedObject);
    EXPECT_FALSE(a.collision->triggered);
    EXPECT_FALSE(dead.collision->triggered) << "a live top's tag matters on the other side too";
}

TEST_F(CollisionTest, TwoPushesResumeDrivingHalfASecondAfterTheFirst) {
    Top a = makeTop("A", {0, 0, 0});
    a.base->AutoMove = true;
    engine.step();
    a.base->StopCharacter();
    // With stops at 0 and 0.3 s, the checks fall at 0.48 and 0.52 s, on either side of 0.5.
    // Counting from the second stop would resume only at 0.8 s.
    engine.runFor(0.3);
    a.base->StopCharacter();
    engine.runFor(0.18);
    EXPECT_FALSE(a.base->AutoMove);
    engine.runFor(0.04);
    EXPECT_TRUE(a.base->AutoMove) << "the first stop's resume wins";
}

TEST_F(CollisionTest, StayingInAnExitVolumeEliminatesOnceWithOneSound) {
    Top a = makeTop("A", {0, 0, 0});
    SceneObject* out = createObject("Out");
    out->setTag("Out");
    out->addComponent<BoxCollider>(vec3(4))->setIsTrigger(true);
    // A stays inside the volume for the whole second, so a repeated elimination would show up as a
    // second sound.
    engine.runFor(1.0);
    EXPECT_TRUE(a.base->IsDead);
    EXPECT_TRUE(a.collision->isExit);
    int sounds = 0;
    for (const auto& shot : engine.service<AudioSystem>().oneShots()) sounds += shot.clip->name() == "Gone";
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(a.object->tag(), "Untagged");
}
