// Our PhysicsWorld against a bare Bullet world holding the same bodies: N
// cylinder tops (radius 0.5, height 0.6, mass 1, upright) on a static 30×30
// floor inside four rim walls, each top driven by a velocity set every step
// and casting three 5-unit probe rays per step, as the bots do. The bare world
// casts its rays through its one broadphase, filtered to the rims; ours casts
// them at probe-only rims on their own layer.
//
// Arguments: N, and whether the probe rays are cast (without them the ratio is
// the pure cost of our layer: syncing, change detection, contact tracking).
// Counters: us_per_step for both; ratio_vs_bare = ours / bare, timed side by
// side in the same benchmark.

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

using engine::vec3;

constexpr float kDt = 0.02f;
constexpr float kHalfFloor = 15;
constexpr float kRadius = 0.5f;
constexpr float kHeight = 0.6f;
constexpr float kProbeLength = 5;
constexpr int kRimLayer = 10;
// At 0.02 s a step this is half a second of simulated time, run before any timing so the tops have
// landed and contacts exist when measuring begins.
constexpr int kSettleSteps = 25;

// Lays the tops out on the smallest square grid that holds n of them, one unit in from the floor's
// edges. For n = 10 the side is 4 and the spacing 28 / 4 = 7, so top 5 (column 1, row 1) starts at
// x = z = -14 + 7 * 1.5 = -3.5. The height is half a top's, which puts its base on the floor's
// surface at y = 0.
vec3 startOf(int i, int n) {
    const int side = int(std::ceil(std::sqrt(float(n))));
    const float spacing = 2 * (kHalfFloor - 1) / float(side);
    return {-kHalfFloor + 1 + spacing * (float(i % side) + 0.5f), kHeight / 2,
            -kHalfFloor + 1 + spacing * (float(i / side) + 0.5f)};
}

// Every top circles at 3 units per second, each with its own phase.
vec3 driveOf(int i, int step) {
    // The angle grows 0.02 per 0.02 s step, so 1 radian per second; at speed 3 the path is a
    // circle of radius 3, closed after about 314 steps.
    const float a = 0.7f * float(i) + 0.02f * float(step);
    return {3 * std::cos(a), 0, 3 * std::sin(a)};
}

// Ahead, and 40 degrees to either side, from just outside the top.
void probeRays(vec3 pos, vec3 drive, vec3 (&from)[3], vec3 (&dir)[3]) {
    // The drive must not be zero here, or the normalisation divides by zero; driveOf gives a
    // vector of length 3.
    const vec3 ahead = glm::normalize(drive);
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    dir[0] = ahead;
    // The two side rays are the same rotation about Y with the sign of s flipped, 0.7 radians
    // being about 40 degrees. The rotation keeps the length, so each direction stays a unit vector
    // and the probe length holds for all three.
    dir[1] = {ahead.x * c - ahead.z * s, 0, ahead.x * s + ahead.z * c};
    dir[2] = {ahead.x * c + ahead.z * s, 0, -ahead.x * s + ahead.z * c};
    for (int k = 0; k < 3; ++k) from[k] = pos + dir[k] * (kRadius + 0.05f);
}

btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }

// The reference side of the comparison. Bullet's world keeps raw pointers to the bodies and
// shapes, so this class owns them all and takes the bodies out of the world before they are freed.
// Floor, rims, start places and drive must stay equal to those in OurWorld, or the ratio compares
// different work.
class BareWorld {
public:
    BareWorld(int n, bool rays) : m_rays(rays), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config) {
        m_world.setGravity(btVector3(0, -9.81f, 0));
        // The floor is half a unit thick each way, so a centre at -0.5 puts its surface at y = 0,
        // where the tops' bases start.
        addStatic(m_floorShape, btVector3(0, -0.5f, 0), kStatic);
        const btVector3 rims[] = {{kHalfFloor, 1, 0}, {-kHalfFloor, 1, 0}, {0, 1, kHalfFloor}, {0, 1, -kHalfFloor}};
        // The first two rims stand at the ends of the X axis and are thin in X; the other two are
        // thin in Z.
        for (int r = 0; r < 4; ++r) addStatic(r < 2 ? m_rimShapeX : m_rimShapeZ, rims[r], kRim);
        for (int i = 0; i < n; ++i) {
            btVector3 inertia;
            m_topShape.calculateLocalInertia(1, inertia);
            // With no motion state the body takes its pose from m_startWorldTransform, and step
            // reads it straight from the body.
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &m_topShape, inertia);
            info.m_startWorldTransform.setOrigin(bt(startOf(i, n)));
            auto body = std::make_unique<btRigidBody>(info);
            // Only rotation about Y is left, which keeps the cylinders upright; OurWorld gets the
            // same by freezing X and Z.
            body->setAngularFactor(btVector3(0, 1, 0));
            // Tops collide with each other and with the floor. The rims are left out of the mask,
            // so they stop rays but not tops, like the probe-only rims in OurWorld.
            m_world.addRigidBody(body.get(), kTop, kTop | kStatic);
            m_tops.push_back(std::move(body));
        }
    }
    // The bodies must leave the world while both still exist, since the world would otherwise hold
    // pointers to freed objects during its own destruction.
    ~BareWorld() {
        for (auto& t : m_tops) m_world.removeRigidBody(t.get());
        for (auto& s : m_statics) m_world.removeCollisionObject(s.get());
    }

    void step(int s) {
        for (std::size_t i = 0; i < m_tops.size(); ++i) {
            btRigidBody& body = *m_tops[i];
            const vec3 drive = driveOf(int(i), s);
            // Only the horizontal part is replaced. The vertical speed is kept so gravity and the
            // floor contact go on acting from step to step.
            body.setLinearVelocity(btVector3(drive.x, body.getLinearVelocity().y(), drive.z));
            // Setting a velocity doesn't wake a sleeping body, and a sleeping one would be skipped
            // by the solver and make the step too cheap.
            body.activate();
            if (!m_rays) continue;
            // The rays start from the pose before this step's simulation, the same order as in
            // OurWorld::step.
            const btVector3& o = body.getWorldTransform().getOrigin();
            vec3 from[3], dir[3];
            probeRays({o.x(), o.y(), o.z()}, drive, from, dir);
            for (int k = 0; k < 3; ++k) {
                btCollisionWorld::ClosestRayResultCallback cb(bt(from[k]), bt(from[k] + dir[k] * kProbeLength));
                // Bullet needs both sides to agree: the ray's mask names the rims and the rims'
                // mask names kProbe. The floor and the tops don't accept kProbe, so the ray passes
                // them, its own top included.
                cb.m_collisionFilterGroup = kProbe;
                cb.m_collisionFilterMask = kRim;
                m_world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
                m_hits += cb.hasHit();
            }
        }
        // Zero substeps makes Bullet advance by exactly the given time in one step, with no
        // accumulator that could run none or several.
        m_world.stepSimulation(kDt, 0, kDt);
        // The scan contact-begin detection needs.
        for (int m = 0; m < m_dispatcher.getNumManifolds(); ++m)
            m_touching += m_dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0;
    }
    // Exists so the benchmark can consume the ray and contact results, which keeps the compiler
    // from dropping the work behind them.
    long work() const { return m_hits + m_touching; }

private:
    // Each value is its own bit, so groups can be joined into masks.
    enum Group { kTop = 1, kStatic = 2, kRim = 4, kProbe = 8 };
    void addStatic(btCollisionShape& shape, btVector3 at, int group) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->getWorldTransform().setOrigin(at);
        // Rims answer only to probe rays, the floor only to tops.
        m_world.addCollisionObject(o.get(), group, group == kRim ? kProbe : kTop);
        m_statics.push_back(std::move(o));
    }

    bool m_rays;
    // The order of these members matters: the world is given the addresses of the four above it,
    // so they must be built before it and destroyed after it.
    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher{&m_config};
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    btBoxShape m_floorShape{btVector3(kHalfFloor, 0.5f, kHalfFloor)};
    // Bullet boxes take half extents: 0.15 x 1 x 15 here is the 0.3 x 2 x 30 rim of OurWorld.
    btBoxShape m_rimShapeX{btVector3(0.15f, 1, kHalfFloor)};
    btBoxShape m_rimShapeZ{btVector3(kHalfFloor, 1, 0.15f)};
    // Half extents again, with the axis along Y. All tops share this one shape.
    btCylinderShape m_topShape{btVector3(kRadius, kHeight / 2, kRadius)};
    std::vector<std::unique_ptr<btCollisionObject>> m_statics;
    std::vector<std::unique_ptr<btRigidBody>> m_tops;
    long m_hits = 0;
    long m_touching = 0;
};

// The measured side: the same floor, rims, tops and drive as BareWorld, built from scene objects
// and components.
class OurWorld {
public:
    OurWorld(int n, bool rays) : m_rays(rays), m_engine(std::make_unique<engine::VirtualClock>(kDt)) {
        using namespace engine;
        SceneObject* floor = createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>(vec3(2 * kHalfFloor, 1, 2 * kHalfFloor));
        const vec3 rims[] = {{kHalfFloor, 1, 0}, {-kHalfFloor, 1, 0}, {0, 1, kHalfFloor}, {0, 1, -kHalfFloor}};
        for (int r = 0; r < 4; ++r) {
            SceneObject* rim = createObject("Rim");
            rim->setLayer(kRimLayer);
            rim->transform().setPosition(rims[r]);
            // Box colliders take full sizes here, twice the half extents BareWorld passes.
            const vec3 size = r < 2 ? vec3(0.3f, 2, 2 * kHalfFloor) : vec3(2 * kHalfFloor, 2, 0.3f);
            rim->addComponent<BoxCollider>(size)->setProbeOnly(true);
        }
        for (int i = 0; i < n; ++i) {
            SceneObject* top = createObject("Top");
            top->transform().setPosition(startOf(i, n));
            top->addComponent<CylinderCollider>(kRadius, kHeight);
            auto* rb = top->addComponent<RigidBody>();
            rb->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
            m_tops.push_back(rb);
        }
        // Fetched once, so a step calls the physics directly instead of running a whole engine
        // frame.
        m_physics = &m_engine.service<PhysicsWorld>();
    }

    void step(int s) {
        const auto mask = engine::LayerMask::layer(kRimLayer);
        for (std::size_t i = 0; i < m_tops.size(); ++i) {
            engine::RigidBody& rb = *m_tops[i];
            const vec3 drive = driveOf(int(i), s);
            // As in BareWorld, the vertical speed is carried over.
            rb.setVelocity({drive.x, rb.velocity().y, drive.z});
            if (!m_rays) continue;
            vec3 from[3], dir[3];
            probeRays(rb.position(), drive, from, dir);
            for (int k = 0; k < 3; ++k) {
                engine::RaycastHit hit;
                m_hits += engine::Physics::raycast(from[k], dir[k], kProbeLength, mask, hit, false, &rb.object());
            }
        }
        m_physics->physicsStep(kDt);
    }
    long work() const { return m_hits; }

private:
    bool m_rays;
    engine::Engine m_engine;
    engine::PhysicsWorld* m_physics = nullptr;
    std::vector<engine::RigidBody*> m_tops;
    long m_hits = 0;
};

using Clock = std::chrono::steady_clock;

double nsSince(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

void BM_BareBullet(benchmark::State& state) {
    BareWorld w(int(state.range(0)), state.range(1) != 0);
    int s = 0;
    // The step number runs on from here into the timed loop, so the drive continues without a jump
    // in direction.
    for (int i = 0; i < kSettleSteps; ++i) w.step(s++);
    const auto t0 = Clock::now();
    for (auto _ : state) w.step(s++);
    state.counters["us_per_step"] = nsSince(t0) / 1000 / double(state.iterations());
    benchmark::DoNotOptimize(w.work());
}

// The bare world steps alongside ours in short interleaved runs (outside the
// timed region), so both see the same machine load and the ratio holds still
// even when the machine is busy.
void BM_PhysicsWorld(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool rays = state.range(1) != 0;
    OurWorld ours(n, rays);
    BareWorld bare(n, rays);
    // Each world counts its own steps, because the bare one advances in chunks and the two are
    // rarely at the same step.
    int s = 0, bs = 0;
    for (int i = 0; i < kSettleSteps; ++i) {
        ours.step(s++);
        bare.step(bs++);
    }
    constexpr int kChunk = 16;
    double oursNs = 0, bareNs = 0;
    long bareSteps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours.step(s++);
        oursNs += nsSince(t0);
        // s is already 25 after settling, so the first bare run comes at s = 32, after 7 timed
        // steps, and then one follows every 16.
        if (s % kChunk == 0) {
            state.PauseTiming();
            const auto b0 = Clock::now();
            for (int i = 0; i < kChunk; ++i) bare.step(bs++);
            bareNs += nsSince(b0);
            bareSteps += kChunk;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(ours.work() + bare.work());
    const double oursPerStep = oursNs / double(state.iterations());
    state.counters["us_per_step"] = oursPerStep / 1000;
    // Both sides are nanoseconds per step. A run too short to reach a bare chunk has nothing to
    // divide by and reports no ratio.
    if (bareSteps > 0) state.counters["ratio_vs_bare"] = oursPerStep / (bareNs / double(bareSteps));
}

// Gives four runs: 10 and 100 tops with rays, then 10 and 100 without.
void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"tops", "rays"})->Unit(benchmark::kMicrosecond);
    for (int rays : {1, 0})
        for (int n : {10, 100}) b->Args({n, rays});
}

BENCHMARK(BM_BareBullet)->Apply(sizes);
BENCHMARK(BM_PhysicsWorld)->Apply(sizes);

} // namespace
