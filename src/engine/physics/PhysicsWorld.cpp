// The physics world on Bullet; every Bullet type of the engine stays inside
// the engine library. A step: take over changed transforms and settings
// (Registration), mirror the bodies into Bullet (BodySync), step Bullet once,
// read the bodies back, then collect and deliver contact and trigger events
// (ContactEvents). The files under world/ hold one concern each; the state
// shared with the components is engine/physics/BodyState.h.

#include "engine/physics/PhysicsWorld.h"

#include <string>

#include "engine/physics/world/WorldImpl.h"
#include "engine/platform/Log.h"

namespace engine {

using namespace detail;

PhysicsWorld::Impl::Impl() {
    // Process-wide hooks: every world of ours combines surfaces by averaging.
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    filter.matrix = &matrix;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    physics::SphereCollision::registerWith(dispatcher, sphereCollisions);
    // Bounds of resting objects are refreshed when game code moves them (pushStandalonePoses).
    world.setForceUpdateAllAabbs(false);
    world.setGravity(bt(gravity));
    // Static colliders move rarely; their boxes are updated when they do.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Out of the worlds before the worlds go.
    for (auto& b : bodies) {
        removeBodyFromWorld(*b);
        b->state->slot = nullptr;
    }
    for (auto& c : colliders) {
        detach(*c);
        c->state->slot = nullptr;
    }
}

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(float dt) {
    if (!(dt > 0)) return;
    Impl& w = *m_impl;
    w.lastDt = dt;
    w.detectChanges();
    w.flush();
    w.pushStandalonePoses();
    w.pushBodies(dt);
    w.world.stepSimulation(dt, 0, dt);
    w.pullBodies();
    w.collectEvents();
    w.deliverEvents();
}

vec3 PhysicsWorld::gravity() const { return m_impl->gravity; }

void PhysicsWorld::setGravity(vec3 gravity) {
    m_impl->gravity = gravity;
    m_impl->world.setGravity(bt(gravity));
    for (auto& b : m_impl->bodies) b->settingsDirty = true;
    m_impl->wakeAll = true;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::warning("ignoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                     " must be within 0..31");
        return;
    }
    if (m_impl->matrix.collides(a, b) == !ignore) return;
    m_impl->matrix.set(a, b, !ignore);
    m_impl->reinsertAll = true;
    m_impl->structureDirty = true;
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const { return !m_impl->matrix.collides(a, b); }

int PhysicsWorld::bodyCount() const { return int(m_impl->bodies.size()); }
int PhysicsWorld::colliderCount() const { return int(m_impl->colliders.size()); }

} // namespace engine
