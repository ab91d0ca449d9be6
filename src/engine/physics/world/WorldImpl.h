#pragma once
// Internal to the physics world: its state, and the phases of a step, each in
// the file named after its concern:
//   Registration.cpp  bodies and colliders joining, changing and leaving
//   BodySync.cpp      components mirrored into Bullet before a step and back after
//   ContactEvents.cpp contact and trigger events collected and delivered
//   RayQueries.cpp    ray casts
// Components keep their own state (engine/physics/BodyState.h); the world
// holds a reference to it in each slot.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollision.h"
#include "engine/physics/world/BulletAdapters.h"
#include "engine/physics/world/SegmentGrid.h"

namespace engine {

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    btDefaultCollisionConfiguration config;
    detail::Dispatcher dispatcher{&config};
    physics::SphereCollision::CreateFuncs sphereCollisions;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btNullPairCache probePairs;
    btDbvtBroadphase probeBroadphase{&probePairs};
    btCollisionDispatcher probeDispatcher{&config};
    btCollisionWorld probeWorld{&probeDispatcher, &probeBroadphase, &config};
    btEmptyShape emptyShape;
    detail::PairFilter filter;

    LayerCollisionMatrix matrix;
    vec3 gravity = detail::kDefaultGravity;
    std::vector<std::unique_ptr<detail::BodySlot>> bodies;
    std::vector<std::unique_ptr<detail::ColliderSlot>> colliders;
    std::uint64_t nextId = 1;
    bool structureDirty = false;
    bool reinsertAll = false;
    bool wakeAll = false;
    float lastDt = 0.02f;
    std::uint32_t mainLayers = 0;
    std::uint32_t probeLayers = 0;
    std::uint64_t hierarchySeen = 0;
    // What the per-step check of every collider last saw: while nothing was
    // reparented, relayered or rescaled, and no slot came, went or was rebuilt,
    // only solids placed through transforms below their body can have changed.
    std::uint64_t layersSeen = 0;
    std::uint64_t scalesSeen = 0;
    bool slotsChanged = true;
    std::vector<detail::ColliderSlot*> chainedSolids;
    bool probeTreeStale = false;
    physics::SegmentGrid probeGrid; // most probe rays meet no marker's bounds
    bool probeGridStale = true;
    ContactTracker tracker;
    // For the lookups that start from a component.
    std::unordered_map<const RigidBody*, detail::BodySlot*> bodyOf;
    std::unordered_map<const Collider*, detail::ColliderSlot*> colliderOf;

    // Per-step scratch, kept for its capacity.
    struct Sample {
        ColliderPair pair;
        detail::ColliderSlot* lo;
        detail::ColliderSlot* hi;
        int manifold;
    };
    enum class EventKind { ContactBegin, TriggerEnter, TriggerStay };
    struct Event {
        EventKind kind;
        WeakRef<Collider> lo, hi;
        // The colliders' own state, valid while the colliders live.
        detail::ColliderState* loState;
        detail::ColliderState* hiState;
        std::vector<ContactPoint> points; // normals towards lo
        vec3 velocityLo{0}, velocityHi{0};
    };
    std::vector<Sample> samples;
    std::vector<ContactTracker::Observation> observations;
    std::vector<std::size_t> groupStarts;
    std::vector<ContactTracker::Outcome> outcomes;
    std::vector<Event> events;

    // Registration.
    detail::BodySlot* resolveOwner(const Collider& c) const;
    void detach(detail::ColliderSlot& s);
    void removeBodyFromWorld(detail::BodySlot& b);
    void eraseBody(detail::BodySlot& b);
    // Step phases.
    void detectChanges();
    bool chainMoved(const detail::ColliderSlot& s) const; // its placement below its body
    void flush();
    void rebuildCollider(detail::ColliderSlot& s);
    void rebuildBody(detail::BodySlot& b);
    void applySettings(detail::BodySlot& b, float dt);
    void setBodyPose(detail::BodySlot& b, vec3 p, quat q, bool teleport);
    void pushStandalonePoses();
    void pushBodies(float dt);
    void pullBodies();
    void collectEvents();
    void deliverEvents();
    void refreshLayerMasks();
    bool castRay(vec3 origin, vec3 direction, float maxDistance, detail::RayCollector& cb, btVector3& from, btVector3& to);
    RaycastHit toHit(const detail::RayCollector::Found& f, const btVector3& from, const btVector3& to) const;
};

} // namespace engine
