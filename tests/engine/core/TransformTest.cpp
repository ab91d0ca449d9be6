#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"

using namespace engine;

namespace {
void expectNear(vec3 a, vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

class TransformTest : public enginetest::EngineFixture {};

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
    SceneObject* p = createObject("P");
    p->transform().setPosition({10, 0, 0});
    p->transform().setRotation(math::euler({0, 90, 0}));
    p->transform().setLocalScale(vec3(2));
    SceneObject* c = createObject("C", p);
    c->transform().setLocalPosition({0, 0, 1});

    // +Z of a parent turned 90 degrees about Y points along +X; scale 2 doubles the offset.
    expectNear(c->transform().position(), {12, 0, 0});
    expectNear(c->transform().forward(), {1, 0, 0});

    // Setting a world position has to undo the parent: (10, 0, -4) less (10, 0, 0) is (0, 0, -4),
    // turned back by 90 degrees it is (4, 0, 0), and divided by the scale (2, 0, 0).
    c->transform().setPosition({10, 0, -4});
    expectNear(c->transform().localPosition(), {2, 0, 0});
}

TEST_F(TransformTest, ReparentKeepsWorldPoseWhenAsked) {
    SceneObject* a = createObject("A");
    a->transform().setPosition({5, 1, 0});
    SceneObject* c = createObject("C");
    c->transform().setPosition({1, 2, 3});
    // Keeping the world pose makes the local position (1, 2, 3) - (5, 1, 0) = (-4, 1, 3).
    // Detaching without keeping it leaves that local value, which then becomes the world position.
    c->setParent(a, true);
    expectNear(c->transform().position(), {1, 2, 3});
    c->setParent(nullptr, false);
    expectNear(c->transform().position(), {-4, 1, 3});
}

// World values are cached: every change up the chain must reach a descendant
// whose values were read (and so cached) before it.
TEST_F(TransformTest, CachedWorldValuesFollowEveryChangeUpTheChain) {
    SceneObject* root = createObject("Root");
    SceneObject* mid = createObject("Mid", root);
    SceneObject* leaf = createObject("Leaf", mid);
    leaf->transform().setLocalPosition({0, 0, 1});
    Transform& t = leaf->transform();
    expectNear(t.position(), {0, 0, 1});
    const std::uint64_t stamp = t.worldStamp();
    EXPECT_EQ(t.worldStamp(), stamp) << "reading again recomputes nothing";

    root->transform().setLocalPosition({3, 0, 0});
    expectNear(t.position(), {3, 0, 1});
    EXPECT_NE(t.worldStamp(), stamp);

    mid->transform().setLocalRotation(math::euler({0, 90, 0}));
    expectNear(t.position(), {4, 0, 0});
    expectNear(t.forward(), {1, 0, 0});

    // The root's scale stretches the turned offset (1, 0, 0) to (2, 0, 0) but not the root's own
    // position, so x is 3 + 2.
    root->transform().setLocalScale(vec3(2));
    expectNear(t.lossyScale(), vec3(2));
    expectNear(t.position(), {5, 0, 0});

    // The two turns add up to 180 degrees: the leaf's offset now points along -Z, with length 2.
    mid->transform().rotate(vec3(0, 1, 0), 90);
    expectNear(t.position(), {3, 0, -2});

    // Moved without keeping its world pose: its local values now count from the root.
    leaf->setParent(root, false);
    expectNear(t.position(), {3, 0, 2});
    leaf->setParent(nullptr, false);
    expectNear(t.position(), {0, 0, 1});
    expectNear(t.lossyScale(), vec3(1));
}

// A transform marks only the children read since it last changed: each way a
// child comes, goes or changes on its own must keep those it reaches complete.
TEST_F(TransformTest, EveryChildReadSinceAChangeFollowsTheNext) {
    SceneObject* a = createObject("A");
    SceneObject* b = createObject("B");
    b->transform().setPosition({0, 10, 0});
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 4; ++i) {
        kids.push_back(createObject("Kid" + std::to_string(i), a));
        kids.back()->transform().setLocalPosition({float(i), 0, 0});
    }
    for (SceneObject* k : kids) (void)k->transform().position();
    a->transform().setPosition({0, 0, 5});
    // Read in another order than their marking, and one changed on its own in between.
    kids[1]->transform().setLocalPosition({1, 1, 0});
    for (int i = 3; i >= 0; --i) expectNear(kids[std::size_t(i)]->transform().position(), {float(i), i == 1 ? 1.0f : 0.0f, 5});
    kids[2]->transform().setLocalPosition({2, 2, 0});
    (void)kids[2]->transform().position(); // read twice between two changes
    a->transform().setPosition({0, 0, 6});
    expectNear(kids[2]->transform().position(), {2, 2, 6});
    expectNear(kids[0]->transform().position(), {0, 0, 6});

    // A read child moved to another parent follows that one, not the old.
    expectNear(kids[3]->transform().position(), {3, 0, 6});
    kids[3]->setParent(b, false);
    expectNear(kids[3]->transform().position(), {3, 10, 0});
    b->transform().setPosition({0, 20, 0});
    expectNear(kids[3]->transform().position(), {3, 20, 0});
    a->transform().setPosition({0, 0, 7});
    expectNear(kids[3]->transform().position(), {3, 20, 0});

    // A read child destroyed and freed leaves its siblings reached, and nothing dangling.
    destroy(kids[1]);
    engine.step();
    engine.step();
    a->transform().setPosition({0, 0, 8});
    expectNear(kids[0]->transform().position(), {0, 0, 8});
    expectNear(kids[2]->transform().position(), {2, 2, 8});
    a->transform().setPosition({0, 0, 9});
    expectNear(kids[2]->transform().position(), {2, 2, 9});
}

TEST_F(TransformTest, LookRotationAndSlerp) {
    quat q = math::lookRotation({1, 0, 0});
    expectNear(q * math::kForward, {1, 0, 0});
    expectNear(q * math::kUp, {0, 1, 0});
    EXPECT_NEAR(math::angle(math::kIdentity, q), 90.0f, 1e-3f);

    quat half = math::slerp(math::kIdentity, q, 0.5f);
    EXPECT_NEAR(math::angle(math::kIdentity, half), 45.0f, 1e-3f);
    // Factors outside [0, 1] clamp.
    EXPECT_NEAR(math::angle(math::slerp(math::kIdentity, q, 3.0f), q), 0.0f, 1e-3f);
    // A zero forward keeps identity rather than producing NaNs.
    EXPECT_EQ(math::lookRotation(vec3(0)), math::kIdentity);
}

TEST_F(TransformTest, EulerRoundTrip) {
    // The angles must come back as they went in, so 350 has to return as 350 and not as the equal
    // turn -10.
    for (vec3 e : {vec3(10, 20, 30), vec3(0, 270, 0), vec3(350, 45, 5)}) {
        expectNear(math::eulerAngles(math::euler(e)), e, 1e-2f);
    }
}

TEST_F(TransformTest, LookAtAndFindByPath) {
    SceneObject* root = createObject("Root");
    SceneObject* panel = createObject("Panel", root);
    SceneObject* button = createObject("Button", panel);
    // The path starts below the object asked, so Root itself isn't named in it.
    EXPECT_EQ(root->transform().find("Panel/Button"), &button->transform());
    EXPECT_EQ(root->transform().find("Panel/Missing"), nullptr);

    button->transform().lookAt({0, 0, -5});
    expectNear(button->transform().forward(), {0, 0, -1});
}
