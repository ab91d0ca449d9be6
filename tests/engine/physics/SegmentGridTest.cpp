// The map of where a world's objects are may only say "no" to a segment that
// meets no object's bounds: every "no" is checked against each object's
// bounds and against a real ray, for objects all over and segments of every
// length and direction, across rebuilds as objects come and move.

#include <memory>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/RayCast.h"
#include "engine/physics/world/SegmentGrid.h"

namespace {

struct Markers {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    ~Markers() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void add(const btVector3& half, const btTransform& pose) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(shapes.back().get());
        objects.back()->setWorldTransform(pose);
        world.addCollisionObject(objects.back().get());
    }
};

bool meetsSomeBounds(const btCollisionWorld& world, const btVector3& a, const btVector3& b) {
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btBroadphaseProxy* p = objects[i]->getBroadphaseHandle();
        btScalar param = 1;
        btVector3 normal;
        if (btRayAabb(a, b, p->m_aabbMin, p->m_aabbMax, param, normal)) return true;
        // btRayAabb misses segments that start inside the box.
        if (a.x() >= p->m_aabbMin.x() && a.x() <= p->m_aabbMax.x() && a.y() >= p->m_aabbMin.y() &&
            a.y() <= p->m_aabbMax.y() && a.z() >= p->m_aabbMin.z() && a.z() <= p->m_aabbMax.z())
            return true;
    }
    return false;
}

TEST(SegmentGrid, SaysNoOnlyToSegmentsThatMeetNoBounds) {
    Markers m;
    engine::physics::SegmentGrid grid;
    grid.rebuild(m.world);
    EXPECT_FALSE(grid.mayMeet(btVector3(0, 0, 0), btVector3(5, 0, 0))) << "an empty world";

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1, 1);
    int refused = 0, met = 0;
    for (int round = 0; round < 4; ++round) {
        // A ring of thin markers as an arena's rim has, plus a few anywhere; each round adds more.
        for (int i = 0; i < 12; ++i) {
            const float a = 6.2831853f * (float(i) + 0.5f * float(round)) / 12;
            btTransform pose(btQuaternion(btVector3(0, 1, 0), -a), btVector3(15 * std::cos(a), 1, 15 * std::sin(a)));
            m.add(btVector3(4, 1, 0.15f), pose);
        }
        m.add(btVector3(1, 1, 1), btTransform(btQuaternion::getIdentity(), btVector3(u(rng) * 30, 1, u(rng) * 30)));
        grid.rebuild(m.world);
        for (int k = 0; k < 20000; ++k) {
            const btVector3 a(u(rng) * 25, u(rng) * 3, u(rng) * 25);
            const float length = k % 10 == 0 ? 40 * std::abs(u(rng)) : 4 * std::abs(u(rng));
            const btVector3 dir = btVector3(u(rng), k % 3 == 0 ? u(rng) : 0, u(rng)).normalized();
            const btVector3 b = a + dir * length;
            if (grid.mayMeet(a, b)) {
                ++met;
                continue;
            }
            ++refused;
            ASSERT_FALSE(meetsSomeBounds(m.world, a, b)) << "round " << round << ", segment " << k;
            btCollisionWorld::ClosestRayResultCallback ray(a, b);
            engine::physics::rayTest(m.world, a, b, ray);
            ASSERT_FALSE(ray.hasHit()) << "round " << round << ", segment " << k;
        }
    }
    // Most short segments meet nothing, and the ring is met often enough to matter.
    EXPECT_GT(refused, 40000);
    EXPECT_GT(met, 5000);
}

} // namespace
