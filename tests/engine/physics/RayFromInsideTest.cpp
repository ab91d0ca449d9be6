// A ray that starts inside a box or an upright cylinder is answered by
// engine::physics::rayTest exactly as by Bullet's own GJK ray test (seeded
// matches depend on every probe's answer), though ours remembers the start
// point's query between rays. Bullet's rayTestSingle is the oracle; starts lie
// all over the inside, a third of them close to the surface, with several rays
// from each, in turn with a start in another shape between them.

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/RayCast.h"

namespace {

struct ShapeCase {
    const char* name;
    bool cylinder;
    btVector3 half; // with the margin
};

std::unique_ptr<btConvexShape> makeShape(const ShapeCase& c) {
    if (c.cylinder) return std::make_unique<btCylinderShape>(c.half);
    return std::make_unique<btBoxShape>(c.half);
}

// One shape in a collision world of its own.
struct OneShape {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::unique_ptr<btConvexShape> shape;
    btCollisionObject object;

    OneShape(const ShapeCase& c, const btTransform& pose) : shape(makeShape(c)) {
        object.setCollisionShape(shape.get());
        object.setWorldTransform(pose);
        world.addCollisionObject(&object);
    }
    ~OneShape() { world.removeCollisionObject(&object); }
};

struct Answer {
    bool hit;
    btScalar fraction;
    btVector3 normal;
};

Answer ours(OneShape& s, const btVector3& from, const btVector3& to) {
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    engine::physics::rayTest(s.world, from, to, cb);
    return {cb.hasHit(), cb.m_closestHitFraction, cb.m_hitNormalWorld};
}

Answer bullets(OneShape& s, const btVector3& from, const btVector3& to) {
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    btCollisionWorld::rayTestSingle(a, b, &s.object, s.shape.get(), s.object.getWorldTransform(), cb);
    return {cb.hasHit(), cb.m_closestHitFraction, cb.m_hitNormalWorld};
}

class RayFromInside : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RayFromInside, IsAnsweredAsBulletAnswersIt) {
    const ShapeCase& c = GetParam();
    const btTransform pose(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(0.3f, 0.5f, -0.2f));
    OneShape shape(c, pose);
    // Another shape whose starts come between, so a remembered query must be told apart.
    OneShape other(ShapeCase{"other", !c.cylinder, btVector3(1, 1, 1)}, btTransform::getIdentity());
    const btScalar margin = shape.shape->getMargin();

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    int starts = 0, hits = 0;
    for (int k = 0; k < 6000; ++k) {
        btVector3 local(u(rng) * c.half.x(), u(rng) * c.half.y(), u(rng) * c.half.z());
        if (k % 3 == 0) {
            const int axis = c.cylinder ? 0 : k % 9 / 3;
            local[axis] = std::copysign(c.half[axis] - std::abs(u(rng)) * 3 * margin, local[axis]);
            if (c.cylinder) local.setZ(0);
        }
        const bool inside = c.cylinder ? local.x() * local.x() + local.z() * local.z() < c.half.x() * c.half.x() &&
                                             std::abs(local.y()) < c.half.y()
                                       : std::abs(local.x()) < c.half.x() && std::abs(local.y()) < c.half.y() &&
                                             std::abs(local.z()) < c.half.z();
        if (!inside) continue;
        ++starts;
        const btVector3 from = pose * local;
        for (int ray = 0; ray < 4; ++ray) {
            const float yaw = u(rng) * SIMD_PI;
            const btVector3 dir(std::sin(yaw), ray == 3 ? u(rng) * 0.5f : 0.0f, std::cos(yaw));
            const btVector3 to = from + pose.getBasis() * dir * (3 * c.half.length());
            const Answer a = ours(shape, from, to);
            const Answer b = bullets(shape, from, to);
            ASSERT_EQ(a.hit, b.hit) << c.name << ": start " << k << ", ray " << ray;
            hits += a.hit;
            if (!a.hit) continue;
            EXPECT_EQ(a.fraction, b.fraction) << c.name << ": start " << k << ", ray " << ray;
            EXPECT_EQ(a.normal.x(), b.normal.x()) << c.name << ": start " << k << ", ray " << ray;
            EXPECT_EQ(a.normal.y(), b.normal.y()) << c.name << ": start " << k << ", ray " << ray;
            EXPECT_EQ(a.normal.z(), b.normal.z()) << c.name << ": start " << k << ", ray " << ray;
        }
        if (k % 2 == 0) {
            const btVector3 between(u(rng) * 0.5f, u(rng) * 0.5f, u(rng) * 0.5f);
            const Answer a = ours(other, between, between + btVector3(3, 0, 0));
            const Answer b = bullets(other, between, between + btVector3(3, 0, 0));
            ASSERT_EQ(a.hit, b.hit) << c.name << ": the start between, after " << k;
        }
    }
    // Bullet hits from inside now and then; the sample must hold both answers.
    EXPECT_GT(starts, 3000) << c.name;
    EXPECT_GT(hits, 20) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, RayFromInside,
                         ::testing::Values(ShapeCase{"post marker", true, btVector3(1.8f, 1.0f, 1.8f)},
                                           ShapeCase{"thin cylinder", true, btVector3(0.3f, 2.0f, 0.3f)},
                                           ShapeCase{"edge marker", false, btVector3(1.6f, 1.0f, 0.15f)},
                                           ShapeCase{"floor", false, btVector3(10.0f, 0.5f, 10.0f)}),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

} // namespace
