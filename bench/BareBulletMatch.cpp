/*
 * Replays a copied MatchLayout in two Bullet worlds: one simulates tops, solids and triggers, the
 * other holds only the probe markers that rays are cast at. A top's yaw links the two rates:
 * frame() turns it after a probe hit, steer() bends it towards a waypoint, and fixedStep() writes
 * it to the body as rotation and velocity before stepping. While turnLeft is not zero the
 * avoidance turn owns the yaw and steer() stands aside. A fixed step ends in scanManifolds(),
 * which compares the touching pairs with those of the step before.
 */
#include "BareBulletMatch.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/RayCast.h"
#include "engine/physics/SphereCollision.h"

namespace bench {

namespace {

constexpr float kPi = 3.14159265f;
// Pair filtering by groups: tops meet everything, statics and triggers only tops.
constexpr int kTopGroup = 1;
constexpr int kStaticGroup = 2;
constexpr int kTriggerGroup = 4;

btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

// Bullet takes half extents, so a box of size (2, 1, 4) becomes (1, 0.5, 2), and a cylinder stands
// along y with half its height. Collision objects keep only a raw pointer, so the caller must hold
// the shape.
std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& s) {
    switch (s.kind) {
    case Shape::Box: return std::make_unique<btBoxShape>(bt(s.size * 0.5f));
    case Shape::Sphere: return std::make_unique<btSphereShape>(s.radius);
    case Shape::Cylinder: return std::make_unique<btCylinderShape>(btVector3(s.radius, s.height / 2, s.radius));
    }
    return nullptr;
}

// Per-step damping that gives v /= 1 + drag·dt under Bullet's v *= (1 − d)^dt.
float damping(float drag, float dt) {
    // With drag 1 and a 0.02 s step the result is 1 - 1.02^-50, about 0.63; Bullet then scales by
    // 0.37^0.02, about 0.98, which is 1 / 1.02.
    if (drag <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Applied to a difference of two yaws this gives the shorter way round: from 3.0 to -3.0 the raw
// -6.0 becomes about 0.28.
float wrapAngle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// Yaw runs from +z towards +x, the convention steer() and fixedStep() share. Any tilt in the
// rotation is dropped.
float yawOf(glm::quat q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return std::atan2(f.x, f.z);
}

// Triggers rest like static objects, so Bullet leaves their bounds alone,
// but still meet bodies that sleep inside them.
struct Dispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    // The base class refuses a pair when neither object is active, so a resting trigger would miss
    // a sleeping body; for triggers only the objects' own collision checks count.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (a->getUserIndex() == int(Role::Trigger) || b->getUserIndex() == int(Role::Trigger))
            return a->checkCollideWith(b) && b->checkCollideWith(a);
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

} // namespace

// Declaration order matters: each world is built from the dispatcher, broadphase and configuration
// above it and is destroyed before them. The shapes and statics go even earlier, which is why the
// destructor takes the objects out of the worlds first.
struct BareBulletMatch::World {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    engine::physics::SphereCollision::CreateFuncs sphereCollisions;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    btNullPairCache probePairs;
    btDbvtBroadphase probeBroadphase{&probePairs};
    btCollisionDispatcher probeDispatcher{&config};
    btCollisionWorld probes{&probeDispatcher, &probeBroadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    // Manifold pairs touching after the previous step, sorted.
    std::vector<std::pair<const void*, const void*>> touching, scratch;
};

// The yaw here is the authority on heading; the body's rotation is only a copy made at the next
// fixed step. A goal of -1 means no waypoint has been drawn yet.
struct BareBulletMatch::Top {
    const TopDesc* desc = nullptr;
    std::unique_ptr<btRigidBody> body;
    btVector3 shapeOffset{0, 0, 0};
    float yaw = 0;
    float turnLeft = 0; // radians still to turn away from a probe hit, signed
    int goal = -1;
};

BareBulletMatch::BareBulletMatch(const MatchLayout& layout) : m_layout(layout), m_world(std::make_unique<World>()) {
    World& w = *m_world;
    engine::physics::SphereCollision::registerWith(w.dispatcher, w.sphereCollisions);
    w.dynamics.setGravity(bt(m_layout.gravity));
    // Only active objects get their bounds refreshed in a step, so a static must have its
    // transform set before it is added.
    w.dynamics.setForceUpdateAllAabbs(false);
    for (const StaticDesc& s : m_layout.statics) {
        auto obj = std::make_unique<btCollisionObject>();
        w.shapes.push_back(makeShape(s.shape));
        obj->setCollisionShape(w.shapes.back().get());
        obj->setWorldTransform(btTransform(bt(s.rotation), bt(s.position)));
        obj->setFriction(s.friction);
        obj->setUserIndex(int(s.role));
        switch (s.role) {
        case Role::Solid:
            obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            obj->setActivationState(ISLAND_SLEEPING);
            w.dynamics.addCollisionObject(obj.get(), kStaticGroup, kTopGroup);
            break;
        case Role::Trigger:
            // Without contact response an overlap still fills a manifold for scanManifolds() to
            // count, but pushes nothing.
            obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
            obj->setActivationState(ISLAND_SLEEPING);
            w.dynamics.addCollisionObject(obj.get(), kTriggerGroup, kTopGroup);
            break;
        case Role::Probe:
            obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            w.probes.addCollisionObject(obj.get());
            break;
        }
        w.statics.push_back(std::move(obj));
    }
    w.probeBroadphase.optimize(); // as the engine does before its first probe ray
    m_tops.reserve(m_layout.tops.size());
    const float dt = m_layout.fixedStep;
    for (const TopDesc& d : m_layout.tops) {
        Top t;
        // Points into m_layout, this object's own copy, so the caller's layout may go away but
        // m_layout.tops must not be resized.
        t.desc = &d;
        w.shapes.push_back(makeShape(d.shape));
        btCollisionShape* shape = w.shapes.back().get();
        btVector3 inertia;
        shape->calculateLocalInertia(d.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(d.mass, nullptr, shape, inertia);
        t.shapeOffset = bt(d.shapeOffset);
        // The body sits at the shape's centre, not at the top's origin: an unrotated top at (1, 0,
        // 2) with offset (0, 0.5, 0) gets its body at (1, 0.5, 2).
        info.m_startWorldTransform = btTransform(bt(d.rotation), bt(d.position + d.rotation * d.shapeOffset));
        info.m_friction = d.friction;
        info.m_linearDamping = damping(d.drag, dt);
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        t.body = std::make_unique<btRigidBody>(info);
        // Contacts cannot spin the body, so the heading changes only through yaw.
        t.body->setAngularFactor(btVector3(0, 0, 0));
        t.body->setFlags(t.body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY); // it never turns
        t.body->setUserIndex(-1);
        t.yaw = yawOf(d.rotation);
        w.dynamics.addRigidBody(t.body.get(), kTopGroup, kTopGroup | kStaticGroup | kTriggerGroup);
        m_tops.push_back(std::move(t));
    }
}

BareBulletMatch::~BareBulletMatch() {
    // Bodies and statics are freed before the worlds, whose destructors still visit the objects
    // they hold.
    for (Top& t : m_tops) m_world->dynamics.removeRigidBody(t.body.get());
    for (auto& s : m_world->statics) {
        if (s->getUserIndex() == int(Role::Probe)) {
            m_world->probes.removeCollisionObject(s.get());
        } else {
            m_world->dynamics.removeCollisionObject(s.get());
        }
    }
}

// With 1/60 s frames and 0.02 s steps the first call runs two frames, as one frame leaves only
// 0.0167 s in the accumulator; the second call needs one, reaching 0.03 s. The 1e-9 absorbs
// rounding when the sum lands just short of a step.
void BareBulletMatch::step() {
    bool stepped = false;
    while (!stepped) {
        m_accumulator += m_layout.frameTime;
        while (m_accumulator + 1e-9 >= m_layout.fixedStep) {
            m_accumulator -= m_layout.fixedStep;
            fixedStep();
            stepped = true;
        }
        frame();
    }
}

void BareBulletMatch::steer(Top& t, float dt) {
    const TopDesc& d = *t.desc;
    if (!d.seeksWaypoints || m_layout.waypoints.empty() || t.turnLeft != 0) return;
    const btVector3 at = t.body->getWorldTransform().getOrigin() - t.shapeOffset;
    const int count = int(m_layout.waypoints.size());
    auto draw = [&] {
        // One generator serves all tops, so their order decides who gets which draw. The high bits
        // are used because the low bits of such a generator repeat quickly; max keeps the divisor
        // at 1 when there is a single waypoint.
        m_rng = m_rng * 6364136223846793005ull + 1442695040888963407ull;
        return int((m_rng >> 33) % std::uint64_t(std::max(1, count - 1)));
    };
    if (t.goal < 0) t.goal = draw();
    glm::vec3 goal = m_layout.waypoints[std::size_t(t.goal)];
    const float dx = goal.x - float(at.x()), dz = goal.z - float(at.z());
    // Within one unit on the ground plane the goal counts as reached; height is ignored.
    if (dx * dx + dz * dz <= 1) {
        t.goal = draw();
        goal = m_layout.waypoints[std::size_t(t.goal)];
    }
    const float want = std::atan2(goal.x - float(at.x()), goal.z - float(at.z()));
    // Turns by a share of the remaining angle: at 0.02 s and turnRate 5 a top 90 degrees off turns
    // 9 degrees. The cap of 1 prevents overshooting.
    t.yaw = wrapAngle(t.yaw + wrapAngle(want - t.yaw) * std::min(1.0f, dt * d.turnRate));
}

void BareBulletMatch::fixedStep() {
    const float dt = m_layout.fixedStep;
    for (Top& t : m_tops) {
        steer(t, dt);
        btRigidBody& body = *t.body;
        const btQuaternion q(btVector3(0, 1, 0), t.yaw);
        btTransform tf = body.getWorldTransform();
        if (tf.getRotation() != q) {
            // Turns the body about the top's origin: the offset is taken off under the old
            // rotation and put back under the new one.
            const btVector3 origin = tf.getOrigin() - tf.getBasis() * t.shapeOffset;
            tf.setRotation(q);
            tf.setOrigin(origin + tf.getBasis() * t.shapeOffset);
            body.setWorldTransform(tf);
            body.setInterpolationWorldTransform(tf);
        }
        const float speed = t.desc->speed;
        // Replaces the whole velocity, so neither contact pushes nor falling speed carry over from
        // the previous step.
        body.setLinearVelocity(btVector3(std::sin(t.yaw) * speed, 0, std::cos(t.yaw) * speed));
        // Setting a velocity does not wake a sleeping body, and a sleeping body would not move.
        body.activate(true);
    }
    // Zero substeps makes Bullet take exactly one step of dt without a clock of its own; step()
    // has already divided the time.
    m_world->dynamics.stepSimulation(dt, 0, dt);
    scanManifolds();
}

void BareBulletMatch::scanManifolds() {
    World& w = *m_world;
    w.scratch.clear();
    const int count = w.dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        // A manifold can outlive contact while the bounds still overlap, so an empty one is not
        // touching.
        if (m->getNumContacts() == 0) continue;
        const void* a = m->getBody0();
        const void* b = m->getBody1();
        // Ordering the two addresses gives a pair the same key whichever body Bullet lists first.
        if (b < a) std::swap(a, b);
        w.scratch.emplace_back(a, b);
        const bool trigger = m->getBody0()->getUserIndex() == int(Role::Trigger) ||
                             m->getBody1()->getUserIndex() == int(Role::Trigger);
        m_triggerStays += trigger;
    }
    std::sort(w.scratch.begin(), w.scratch.end());
    // Begins: pairs touching now that were not touching after the previous step.
    std::size_t j = 0;
    // Both lists are sorted, so one forward walk finds the new pairs: after {A, C}, a current {A,
    // B, C} counts only B.
    for (const auto& p : w.scratch) {
        while (j < w.touching.size() && w.touching[j] < p) ++j;
        if (j == w.touching.size() || w.touching[j] != p) ++m_contactBegins;
    }
    // Swapping keeps both buffers' capacity for later steps.
    std::swap(w.touching, w.scratch);
}

void BareBulletMatch::frame() {
    const float dt = m_layout.frameTime;
    for (Top& t : m_tops) {
        const TopDesc& d = *t.desc;
        if (t.turnLeft != 0) {
            // A quarter turn spread over avoidTurnSeconds: at 0.5 s and 60 frames per second, 3
            // degrees a frame. The clamp makes the last turn end on target.
            const float rate = kPi / 2 / d.avoidTurnSeconds * dt;
            const float turn = std::clamp(t.turnLeft, -rate, rate);
            t.yaw = wrapAngle(t.yaw + turn);
            t.turnLeft -= turn;
            // Both this method and steer() test for exactly zero, so a rounding remainder must not
            // linger.
            if (std::abs(t.turnLeft) < 1e-6f) t.turnLeft = 0;
            continue;
        }
        if (d.probes.empty()) continue;
        const btTransform& tf = t.body->getWorldTransform();
        const btVector3 origin = tf.getOrigin() - tf.getBasis() * t.shapeOffset;
        // Taken from yaw rather than the body, which may not have received the latest turn yet.
        const btQuaternion q(btVector3(0, 1, 0), t.yaw);
        const btMatrix3x3 basis(q);
        // The loop goes on after a hit, so a later probe's hit overrides the turn chosen by an
        // earlier one.
        for (std::size_t i = 0; i < d.probes.size(); ++i) {
            const btVector3 from = origin + basis * bt(d.probes[i].origin);
            const btVector3 to = from + basis * bt(d.probes[i].direction) * d.probeLength;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            engine::physics::rayTest(m_world->probes, from, to, cb);
            if (!cb.hasHit()) continue;
            // Counted before the direction is chosen, because its parity picks the side for probe
            // 0: an odd count turns towards positive yaw.
            ++m_rayHits;
            // Ahead: either way; to one side: away from it.
            const float dir = i == 0 ? ((m_rayHits & 1) ? 1.0f : -1.0f) : (d.probes[i].direction.x > 0 ? -1.0f : 1.0f);
            t.turnLeft = dir * kPi / 2;
        }
    }
}

} // namespace bench
