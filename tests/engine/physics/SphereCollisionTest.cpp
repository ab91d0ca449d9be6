// Spheres meet boxes and cylinders through a closed-form collision of ours,
// not Bullet's GJK: resting, side-on contact, edges, deep overlap, either order.

#include <gtest/gtest.h>

#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;
using enginetest::PhysicsFixture;

class SphereCollisionTest : public PhysicsFixture {
protected:
    // A static cylinder standing on y = `base`.
    SceneObject* post(float radius, float height, float base = 0) {
        SceneObject* o = createObject("Post");
        // A cylinder is centred on its object, so the centre goes half a height above the base:
        // post(5, 1, -1) is centred at y = -0.5 and ends at 0. No body is added, which makes it
        // static.
        o->transform().setPosition({0, base + height / 2, 0});
        o->addComponent<CylinderCollider>(radius, height);
        return o;
    }
};

TEST_F(SphereCollisionTest, SphereRestsOnTheCapAndLeavesPastTheRim) {
    post(5, 1, -1); // a round floor whose top face is at y = 0
    RigidBody* inside = sphereBody("Inside", {2, 2, 1});
    // The rim is at x = 5, so the centre is 0.3 outside it, but a radius of 0.5 still reaches back
    // over the edge. The ball drops about 0.2, touches the edge at a height of 0.4 and has to roll
    // outwards.
    RigidBody* overRim = sphereBody("OverRim", {5.3f, 0.6f, 0});
    engine.runFor(2.0);
    EXPECT_NEAR(inside->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(inside->transform().position().x, 2, 0.01f) << "a level cap pushes straight up";
    EXPECT_LT(overRim->transform().position().y, -3) << "the rim's edge rolls it off outwards";
    EXPECT_GT(overRim->transform().position().x, 5.3f);
}

TEST_F(SphereCollisionTest, SideContactHoldsAndDeepOverlapPushesOutSideways) {
    post(1, 4);
    floor();
    RigidBody* driven = sphereBody("Driven", {-4, 0.5f, 0});
    // The centre is 0.3 inside the side wall but 2 away from both caps.
    RigidBody* buried = sphereBody("Buried", {0, 2, 0.7f}); // nearer the side than either cap
    for (int i = 0; i < 100; ++i) {
        // X is driven anew before each step, while Y is passed through so that gravity and the
        // floor keep working.
        driven->setVelocity({3, driven->velocity().y, 0});
        physicsStep();
    }
    // Without the post, 2 s at speed 3 would carry the ball from -4 to 2. It stops at -(1 + 0.5).
    EXPECT_NEAR(driven->transform().position().x, -1.5f, 0.03f) << "stopped at the post's side, one radius off";
    EXPECT_NEAR(driven->transform().position().z, 0, 0.01f);
    const vec3 out = buried->transform().position();
    // Fully out means z = 1 + 0.5; its height is not checked, since it falls once it is free.
    EXPECT_GT(out.z, 1.4f) << "out through the side";
    EXPECT_NEAR(out.x, 0, 0.05f);
}

TEST_F(SphereCollisionTest, CylinderBodyRestsOnAStaticSphere) {
    SceneObject* ball = createObject("Ball");
    ball->addComponent<SphereCollider>(1.0f);
    SceneObject* drum = createObject("Drum");
    drum->transform().setPosition({0, 2, 0});
    drum->addComponent<CylinderCollider>(0.5f, 0.6f);
    auto* rb = drum->addComponent<RigidBody>();
    // Balancing on a sphere is unstable, so rotation is frozen to keep the drum from tipping off.
    rb->setConstraints(RigidbodyConstraints::FreezeRotation);
    engine.runFor(2.0);
    // The sphere's top is at y = 1, and half the drum's height of 0.6 comes on top.
    EXPECT_NEAR(drum->transform().position().y, 1.3f, 0.02f) << "its bottom face on the sphere's top";
}

TEST_F(SphereCollisionTest, BoxEdgesAndDeepOverlapInABox) {
    SceneObject* slab = createObject("Slab");
    slab->transform().setPosition({0, -0.5f, 0});
    slab->transform().setRotation(math::euler({0, 30, 0})); // the box's own frame is not the world's
    slab->addComponent<BoxCollider>(vec3(4, 1, 4));
    // Not a corner of the slab but a point 0.3 beyond the middle of its +X edge, which lies 2 from
    // the centre in the slab's own frame.
    const vec3 corner = math::euler({0, 30, 0}) * vec3(2.3f, 0, 0);
    RigidBody* overEdge = sphereBody("OverEdge", corner + vec3(0, 0.6f, 0));
    RigidBody* resting = sphereBody("Resting", {0.5f, 1, 0.5f});
    SceneObject* block = createObject("Block");
    block->transform().setPosition({10, 2, 0});
    block->addComponent<BoxCollider>(vec3(2, 4, 2));
    // The +X face at x = 11 is 0.3 away, the +Z face 0.9 and the top 2, so the way out is
    // unambiguous and ends near 11.5.
    RigidBody* buried = sphereBody("Buried", {10.7f, 2, 0.1f}); // nearest the +X face
    buried->setUseGravity(false);
    engine.runFor(2.0);
    EXPECT_NEAR(resting->transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(overEdge->transform().position().y, -3) << "the edge rolls it off outwards";
    // Compares positions along the direction of the edge's outward normal: the ball must end
    // farther out than the 2.3 it started at.
    EXPECT_GT(glm::dot(overEdge->transform().position(), corner), glm::dot(corner, corner));
    const vec3 out = buried->transform().position();
    EXPECT_GT(out.x, 11.4f) << "out through the nearest face";
    EXPECT_NEAR(out.z, 0.1f, 0.05f);
}
