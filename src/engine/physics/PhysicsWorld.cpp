// The Bullet side of the physics: every Bullet type of the engine lives in
// this file. Components keep their own state (settings, velocities, pushes);
// this file mirrors it into Bullet right before each step and back right after.
//
// Layout:
// - A body with colliders is one btRigidBody whose origin is its centre of
//   mass; one collider centred there is used as the shape directly, more make
//   a btCompoundShape whose child i is solids[i] (sorted by registration id).
// - Static colliders and triggers are plain collision objects in the dynamics
//   world. Triggers have no contact response, so Bullet keeps their manifolds
//   (overlaps) without pushing anything. They rest like static colliders (so
//   Bullet refreshes no bounds but those of awake bodies, and ours when game
//   code moves a collider), and the dispatcher pairs them with sleeping bodies
//   too, so a trigger also sees bodies that sleep inside it.
// - Probe-only colliders live in a second, collision-only world with a null
//   pair cache: they never take part in pair finding, and a probe ray whose
//   mask selects only probe layers never walks the crowded dynamics tree.
// - Which pairs exist is decided by one overlap filter (layer matrix, and at
//   least one dynamic body, or a body on one side of a trigger pair).

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsCallbacks.h"
#include "engine/physics/RayCast.h"
#include "engine/physics/SphereCollision.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"

namespace engine {
namespace detail {

enum class Role { Detached, Solid, Static, Trigger, Probe };

struct BodySlot;

struct ColliderSlot {
    Collider* collider = nullptr;
    const SceneObject* sceneObject = nullptr; // the collider's, kept here: the per-step checks go to it first
    std::uint64_t id = 0;
    Role role = Role::Detached;
    BodySlot* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // static, trigger and probe colliders
    bool needsResolve = true;
    bool needsRebuild = true;
    std::vector<const SceneObject*> ancestors;
    vec3 scale{1};
    int layer = 0;
    // Solid: placement in the owner's frame. Derived from local transforms only,
    // so the owner's own motion never reads as a change.
    glm::mat4 chain{1};
    vec3 ownerScale{1};
    vec3 relPos{0};
    quat relRot{1, 0, 0, 0};
    // Standalone: the world pose Bullet has, and the transform's stamp it was read at.
    vec3 pos{0};
    quat rot{1, 0, 0, 0};
    std::uint64_t poseStamp = 0;
};

struct BodySlot {
    RigidBody* rb = nullptr;
    std::uint64_t id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderSlot*> solids;
    bool inWorld = false;
    bool needsRebuild = true;
    bool settingsDirty = true;
    bool kinematic = false;
    bool movedKinematic = false;
    int layer = 0;
    vec3 syncedPos{0};
    quat syncedRot{1, 0, 0, 0};
    vec3 preStepVelocity{0};
    float dampingDt = -1;
};

} // namespace detail

using detail::BodySlot;
using detail::ColliderSlot;
using detail::Role;

namespace {

constexpr int kBodyTag = 1;
constexpr int kColliderTag = 2;
constexpr vec3 kDefaultGravity{0, -9.81f, 0};
// Mass-normalised speeds below which a body may fall asleep (Bullet's defaults
// of 0.8 and 1.0 would stop slowly drifting bodies).
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Bullet needs some extent; smaller shapes are raised to this.
constexpr float kMinExtent = 1e-4f;

btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(quat q) { return {q.x, q.y, q.z, q.w}; }
vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
quat gl(const btQuaternion& q) { return glm::normalize(quat(q.w(), q.x(), q.y(), q.z())); }
btTransform bt(vec3 p, quat q) { return btTransform(bt(q), bt(p)); }

btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) / 2;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) / 2;
}

// Damping per step that matches v /= 1 + drag·dt under Bullet's v *= (1 − d)^dt.
float bulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderGeometry& g) {
    const float r = std::max(g.radius, kMinExtent);
    switch (g.kind) {
    case ShapeKind::Box:
        return std::make_unique<btBoxShape>(bt(glm::max(g.size * 0.5f, vec3(kMinExtent))));
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(r);
    case ShapeKind::Cylinder:
        return std::make_unique<btCylinderShape>(btVector3(r, std::max(g.height * 0.5f, kMinExtent), r));
    case ShapeKind::Capsule: {
        const float cyl = std::max(g.height - 2 * r, 0.0f);
        switch (g.axis) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(r, cyl);
        case Axis::Y: return std::make_unique<btCapsuleShape>(r, cyl);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, cyl);
        }
    }
    }
    return std::make_unique<btSphereShape>(r);
}

vec3 linearFactor(RigidbodyConstraints c) {
    using C = RigidbodyConstraints;
    return {hasAny(c, C::FreezePositionX) ? 0.f : 1.f, hasAny(c, C::FreezePositionY) ? 0.f : 1.f,
            hasAny(c, C::FreezePositionZ) ? 0.f : 1.f};
}

vec3 angularFactor(RigidbodyConstraints c) {
    using C = RigidbodyConstraints;
    return {hasAny(c, C::FreezeRotationX) ? 0.f : 1.f, hasAny(c, C::FreezeRotationY) ? 0.f : 1.f,
            hasAny(c, C::FreezeRotationZ) ? 0.f : 1.f};
}

vec3 clampLength(vec3 v, float max) {
    const float len = glm::length(v);
    return len > max && len > 0 ? v * (max / len) : v;
}

bool sameAncestors(const SceneObject& o, const std::vector<const SceneObject*>& cached) {
    std::size_t i = 0;
    for (const SceneObject* p = o.parent(); p; p = p->parent(), ++i) {
        if (i >= cached.size() || cached[i] != p) return false;
    }
    return i == cached.size();
}

ColliderSlot* colliderAt(const btCollisionObject* obj, int childIndex) {
    if (obj->getUserIndex() == kColliderTag) return static_cast<ColliderSlot*>(obj->getUserPointer());
    if (obj->getUserIndex() != kBodyTag) return nullptr;
    auto* b = static_cast<BodySlot*>(obj->getUserPointer());
    if (b->solids.empty()) return nullptr;
    if (!b->compound) return b->solids.front();
    if (childIndex < 0 || std::size_t(childIndex) >= b->solids.size()) return nullptr;
    return b->solids[std::size_t(childIndex)];
}

// What the pair filter needs to know of one side.
struct Side {
    const BodySlot* body = nullptr; // the body it belongs to
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
    bool solid = true;
};

Side sideOf(const btCollisionObject* obj) {
    Side s;
    if (obj->getUserIndex() == kBodyTag) {
        auto* b = static_cast<const BodySlot*>(obj->getUserPointer());
        s.body = b;
        s.layer = b->layer;
        s.dynamic = !b->kinematic;
        s.solid = !b->solids.empty();
    } else if (obj->getUserIndex() == kColliderTag) {
        auto* c = static_cast<const ColliderSlot*>(obj->getUserPointer());
        s.body = c->owner;
        s.layer = c->layer;
        s.trigger = c->role == Role::Trigger;
    } else {
        s.solid = false;
    }
    return s;
}

struct PairFilter final : btOverlapFilterCallback {
    const LayerCollisionMatrix* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Side a = sideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Side b = sideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.solid || !b.solid) return false;
        if (a.body && a.body == b.body) return false;
        if (!matrix->collides(a.layer, b.layer)) return false;
        if (a.trigger || b.trigger) return a.body || b.body;
        return a.dynamic || b.dynamic;
    }
};

bool isTrigger(const btCollisionObject* obj) {
    return obj->getUserIndex() == kColliderTag && static_cast<const ColliderSlot*>(obj->getUserPointer())->role == Role::Trigger;
}

// Triggers rest like static colliders, so Bullet never refreshes their bounds
// on its own; yet they must see bodies that have fallen asleep inside them,
// which Bullet skips for a pair of resting objects.
struct Dispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (isTrigger(a) || isTrigger(b)) return a->checkCollideWith(b) && b->checkCollideWith(a);
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

struct RayCollector final : btCollisionWorld::RayResultCallback {
    struct Found {
        ColliderSlot* slot;
        float fraction;
        btVector3 normal;
    };
    LayerMask mask;
    bool hitTriggers = false;
    const SceneObject* ignore = nullptr;
    bool collectAll = false;
    Found best{nullptr, 1, btVector3(0, 0, 0)};
    std::vector<Found> all;

    // The object is kept in the slot: the collider itself is one more hop away.
    bool accepts(const ColliderSlot& s) const {
        if (!mask.contains(s.sceneObject->layer())) return false;
        if (!hitTriggers && s.collider->isTrigger()) return false;
        if (ignore && (s.sceneObject == ignore || (s.owner && &s.owner->rb->object() == ignore))) return false;
        return true;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kColliderTag) return accepts(*static_cast<const ColliderSlot*>(obj->getUserPointer()));
        if (obj->getUserIndex() != kBodyTag) return false;
        auto* b = static_cast<const BodySlot*>(obj->getUserPointer());
        return !b->solids.empty() && !(ignore && &b->rb->object() == ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* s = colliderAt(r.m_collisionObject, child);
        if (!s || !accepts(*s)) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const Found f{s, float(r.m_hitFraction), n};
        if (collectAll) {
            all.push_back(f);
            return m_closestHitFraction;
        }
        best = f;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

} // namespace

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    physics::SphereCollision::CreateFuncs sphereCollisions;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btNullPairCache probePairs;
    btDbvtBroadphase probeBroadphase{&probePairs};
    btCollisionDispatcher probeDispatcher{&config};
    btCollisionWorld probeWorld{&probeDispatcher, &probeBroadphase, &config};
    btEmptyShape emptyShape;
    PairFilter filter;

    LayerCollisionMatrix matrix;
    vec3 gravity = kDefaultGravity;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::uint64_t nextId = 1;
    bool structureDirty = false;
    bool reinsertAll = false;
    bool wakeAll = false;
    float lastDt = 0.02f;
    std::uint32_t mainLayers = 0;
    std::uint32_t probeLayers = 0;
    std::uint64_t hierarchySeen = 0;
    bool probeTreeStale = false;
    ContactTracker tracker;

    // Per-step scratch, kept for its capacity.
    struct Sample {
        ColliderPair pair;
        ColliderSlot* lo;
        ColliderSlot* hi;
        int manifold;
    };
    enum class EventKind { ContactBegin, TriggerEnter, TriggerStay };
    struct Event {
        EventKind kind;
        WeakRef<Collider> lo, hi;
        std::vector<ContactPoint> points; // normals towards lo
        vec3 velocityLo{0}, velocityHi{0};
    };
    std::vector<Sample> samples;
    std::vector<ContactTracker::Observation> observations;
    std::vector<std::size_t> groupStarts;
    std::vector<ContactTracker::Outcome> outcomes;
    std::vector<Event> events;

    // Registration.
    BodySlot* resolveOwner(const Collider& c) const;
    void detach(ColliderSlot& s);
    void removeBodyFromWorld(BodySlot& b);
    void eraseBody(BodySlot& b);
    // Step phases.
    void detectChanges();
    void flush();
    void rebuildCollider(ColliderSlot& s);
    void rebuildBody(BodySlot& b);
    void applySettings(BodySlot& b, float dt);
    void setBodyPose(BodySlot& b, vec3 p, quat q, bool teleport);
    void pushStandalonePoses();
    void pushBodies(float dt);
    void pullBodies();
    void collectEvents();
    void deliverEvents();
    void refreshLayerMasks();
    bool castRay(vec3 origin, vec3 direction, float maxDistance, RayCollector& cb, btVector3& from, btVector3& to);
    RaycastHit toHit(const RayCollector::Found& f, const btVector3& from, const btVector3& to) const;
};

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
        b->rb->m_slot = nullptr;
    }
    for (auto& c : colliders) {
        detach(*c);
        c->collider->m_slot = nullptr;
    }
}

BodySlot* PhysicsWorld::Impl::resolveOwner(const Collider& c) const {
    for (const SceneObject* o = &c.object(); o; o = o->parent()) {
        for (const auto& comp : o->components()) {
            auto* rb = dynamic_cast<RigidBody*>(comp.get());
            if (rb && rb->m_slot) return rb->m_slot;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodySlot& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::detach(ColliderSlot& s) {
    if (s.object) {
        (s.role == Role::Probe ? probeWorld : static_cast<btCollisionWorld&>(world)).removeCollisionObject(s.object.get());
        if (s.role == Role::Probe) probeTreeStale = true;
        s.object.reset();
    }
    if (s.role == Role::Solid && s.owner) {
        removeBodyFromWorld(*s.owner);
        std::erase(s.owner->solids, &s);
        s.owner->needsRebuild = true;
        structureDirty = true;
    }
    if (s.role == Role::Static) wakeAll = true;
    s.role = Role::Detached;
    s.owner = nullptr;
}

void PhysicsWorld::Impl::eraseBody(BodySlot& b) {
    removeBodyFromWorld(b);
    for (auto& c : colliders) {
        if (c->owner != &b) continue;
        // Its colliders become static (or join an ancestor's body) at the next flush.
        if (c->role == Role::Solid) c->role = Role::Detached;
        c->owner = nullptr;
        c->needsResolve = true;
    }
    b.rb->m_slot = nullptr;
    std::erase_if(bodies, [&](const auto& p) { return p.get() == &b; });
    structureDirty = true;
    wakeAll = true;
}

void PhysicsWorld::Impl::detectChanges() {
    for (auto& b : bodies) {
        if (b->rb->object().layer() != b->layer) {
            b->needsRebuild = true;
            structureDirty = true;
        }
    }
    bool layersMoved = false;
    // Ancestors change only when something is reparented.
    const bool reparented = SceneObject::hierarchyVersion() != hierarchySeen;
    hierarchySeen = SceneObject::hierarchyVersion();
    for (auto& sp : colliders) {
        ColliderSlot& s = *sp;
        const SceneObject& o = *s.sceneObject;
        if (reparented && !sameAncestors(o, s.ancestors)) s.needsResolve = s.needsRebuild = true;
        const vec3 scale = o.transform().lossyScale();
        if (scale != s.scale) s.needsRebuild = true;
        if (o.layer() != s.layer) {
            if (s.object) {
                s.needsRebuild = true; // re-enter the broadphase so pairs are filtered afresh
            } else {
                s.layer = o.layer();
                layersMoved = true;
            }
        }
        if (s.role == Role::Solid && s.owner && !s.needsRebuild) {
            const SceneObject& owner = s.owner->rb->object();
            glm::mat4 chain(1);
            for (const SceneObject* p = &o; p && p != &owner; p = p->parent()) chain = p->transform().localMatrix() * chain;
            if (chain != s.chain || owner.transform().lossyScale() != s.ownerScale) s.needsRebuild = true;
        }
        if (s.needsResolve || s.needsRebuild) structureDirty = true;
    }
    if (layersMoved) refreshLayerMasks();
}

void PhysicsWorld::Impl::flush() {
    if (!structureDirty) return;
    structureDirty = false;
    if (reinsertAll) {
        reinsertAll = false;
        for (auto& c : colliders) {
            if (c->object) c->needsRebuild = true;
        }
        for (auto& b : bodies) b->needsRebuild = true;
    }
    for (auto& sp : colliders) {
        ColliderSlot& s = *sp;
        if (s.needsResolve) {
            s.needsResolve = false;
            if (s.role == Role::Detached || resolveOwner(*s.collider) != s.owner) s.needsRebuild = true;
        }
        if (s.needsRebuild) rebuildCollider(s);
    }
    for (auto& b : bodies) {
        if (b->needsRebuild) rebuildBody(*b);
    }
    refreshLayerMasks();
}

void PhysicsWorld::Impl::rebuildCollider(ColliderSlot& s) {
    s.needsRebuild = false;
    detach(s);
    const Collider& c = *s.collider;
    const SceneObject& o = c.object();
    const Transform& t = o.transform();

    s.ancestors.clear();
    for (const SceneObject* p = o.parent(); p; p = p->parent()) s.ancestors.push_back(p);
    s.scale = t.lossyScale();
    s.layer = o.layer();
    const ColliderGeometry g = c.geometry().scaled(s.scale);
    s.shape = makeShape(g);

    BodySlot* owner = resolveOwner(c);
    s.owner = owner;
    s.role = c.probeOnly() ? Role::Probe : c.isTrigger() ? Role::Trigger : owner ? Role::Solid : Role::Static;

    if (s.role == Role::Solid) {
        const SceneObject& ownerObject = owner->rb->object();
        s.chain = glm::mat4(1);
        s.relRot = quat(1, 0, 0, 0);
        for (const SceneObject* p = &o; p && p != &ownerObject; p = p->parent()) {
            s.chain = p->transform().localMatrix() * s.chain;
            s.relRot = p->transform().localRotation() * s.relRot;
        }
        s.relRot = glm::normalize(s.relRot);
        s.ownerScale = ownerObject.transform().lossyScale();
        s.relPos = s.ownerScale * vec3(s.chain[3]);
        removeBodyFromWorld(*owner);
        auto at = std::lower_bound(owner->solids.begin(), owner->solids.end(), &s,
                                   [](const ColliderSlot* a, const ColliderSlot* b) { return a->id < b->id; });
        owner->solids.insert(at, &s);
        owner->needsRebuild = true;
        return;
    }

    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& obj = *s.object;
    obj.setCollisionShape(s.shape.get());
    obj.setUserIndex(kColliderTag);
    obj.setUserPointer(&s);
    obj.setFriction(c.friction());
    obj.setRestitution(c.bounciness());
    s.pos = t.transformPoint(c.geometry().center);
    s.rot = t.rotation();
    s.poseStamp = t.worldStamp();
    obj.setWorldTransform(bt(s.pos, s.rot));
    if (s.role == Role::Trigger) {
        obj.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
        obj.setActivationState(ISLAND_SLEEPING);
    } else {
        obj.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        obj.setActivationState(ISLAND_SLEEPING);
    }
    if (s.role == Role::Probe) {
        probeWorld.addCollisionObject(&obj);
        probeTreeStale = true;
    } else {
        world.addCollisionObject(&obj, -1, -1);
    }
    if (s.role == Role::Static) wakeAll = true;
}

void PhysicsWorld::Impl::rebuildBody(BodySlot& b) {
    b.needsRebuild = false;
    removeBodyFromWorld(b);
    RigidBody& rb = *b.rb;

    std::vector<ShapePart> parts;
    parts.reserve(b.solids.size());
    for (const ColliderSlot* s : b.solids) {
        const ColliderGeometry g = s->collider->geometry().scaled(s->scale);
        parts.push_back({g, s->relPos + s->relRot * g.center, s->relRot});
    }
    const MassProperties mp = massProperties(parts);
    rb.m_localCenterOfMass = mp.centerOfMass;
    rb.m_unitInertia = mp.unitInertia;

    btCollisionShape* shape = &emptyShape;
    b.compound.reset();
    if (parts.size() == 1 && parts[0].rotation == quat(1, 0, 0, 0)) {
        shape = b.solids[0]->shape.get(); // centred on the centre of mass already
    } else if (!parts.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, int(parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i)
            b.compound->addChildShape(bt(parts[i].offset - mp.centerOfMass, parts[i].rotation), b.solids[i]->shape.get());
        shape = b.compound.get();
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kBodyTag);
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(shape);
    }
    btRigidBody& body = *b.body;
    b.kinematic = rb.m_isKinematic;
    b.layer = rb.object().layer();
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const Collider* material = b.solids.empty() ? nullptr : b.solids.front()->collider;
    body.setFriction(material ? material->friction() : 0.6f);
    body.setRestitution(material ? material->bounciness() : 0.0f);

    applySettings(b, lastDt);
    const Transform& t = rb.transform();
    setBodyPose(b, t.position(), t.rotation(), true);
    b.syncedPos = rb.m_position = t.position();
    b.syncedRot = rb.m_rotation = t.rotation();
    if (!b.kinematic) {
        body.setLinearVelocity(bt(rb.m_velocity * linearFactor(rb.m_constraints)));
        body.setAngularVelocity(bt(rb.m_angularVelocity * angularFactor(rb.m_constraints)));
    } else {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    world.addRigidBody(&body, -1, -1);
    if (b.kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    b.inWorld = true;
}

void PhysicsWorld::Impl::applySettings(BodySlot& b, float dt) {
    RigidBody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        body.setMassProps(rb.m_mass, bt(rb.m_unitInertia * rb.m_mass));
    }
    // setMassProps(0) marks the body static; a kinematic body must stay kinematic only.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    body.setLinearFactor(bt(linearFactor(rb.m_constraints)));
    body.setAngularFactor(bt(angularFactor(rb.m_constraints)));
    // A body that may not turn has no angular velocity, so its gyroscopic
    // impulse is exactly zero: skip the solver's work for it.
    const int gyro = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    const bool turns = angularFactor(rb.m_constraints) != vec3(0);
    body.setFlags(turns ? body.getFlags() | gyro : body.getFlags() & ~gyro);
    // After the mass: Bullet stores gravity as a force.
    body.setGravity(bt(rb.m_useGravity && !b.kinematic ? gravity : vec3(0)));
    body.setDamping(bulletDamping(rb.m_drag, dt), bulletDamping(rb.m_angularDrag, dt));
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    body.updateInertiaTensor();
    if (!b.kinematic && b.inWorld) body.activate(true);
    b.settingsDirty = false;
    b.dampingDt = dt;
}

void PhysicsWorld::Impl::setBodyPose(BodySlot& b, vec3 p, quat q, bool teleport) {
    const btTransform tf = bt(p + q * b.rb->m_localCenterOfMass, q);
    b.body->setWorldTransform(tf);
    // Keeping the old interpolation pose lets a kinematic body sweep (Bullet
    // derives its velocity from the two); a teleport gives none.
    if (teleport) b.body->setInterpolationWorldTransform(tf);
    b.body->updateInertiaTensor();
}

void PhysicsWorld::Impl::pushStandalonePoses() {
    for (auto& sp : colliders) {
        ColliderSlot& s = *sp;
        if (!s.object) continue;
        const Transform& t = s.sceneObject->transform();
        if (t.worldStamp() == s.poseStamp) continue;
        s.poseStamp = t.worldStamp();
        const vec3 pos = t.transformPoint(s.collider->geometry().center);
        const quat rot = t.rotation();
        if (pos == s.pos && rot == s.rot) continue;
        s.pos = pos;
        s.rot = rot;
        s.object->setWorldTransform(bt(pos, rot));
        (s.role == Role::Probe ? probeWorld : static_cast<btCollisionWorld&>(world)).updateSingleAabb(s.object.get());
        if (s.role == Role::Static) wakeAll = true;
    }
}

void PhysicsWorld::Impl::pushBodies(float dt) {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.inWorld) continue;
        RigidBody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (b.settingsDirty || b.dampingDt != dt) applySettings(b, dt);

        const Transform& t = rb.transform();
        const vec3 p = t.position();
        const quat q = t.rotation();
        bool wake = wakeAll || rb.m_wakeRequested;
        if (p != b.syncedPos || q != b.syncedRot) {
            setBodyPose(b, p, q, true);
            b.syncedPos = rb.m_position = p;
            b.syncedRot = rb.m_rotation = q;
            wake = true;
        }
        b.movedKinematic = false;
        if (rb.m_hasMovePosition || rb.m_hasMoveRotation) {
            const vec3 mp = rb.m_hasMovePosition ? rb.m_movePosition : rb.m_position;
            const quat mq = rb.m_hasMoveRotation ? rb.m_moveRotation : rb.m_rotation;
            rb.m_hasMovePosition = rb.m_hasMoveRotation = false;
            setBodyPose(b, mp, mq, !b.kinematic);
            b.movedKinematic = b.kinematic;
            wake = true;
        }
        rb.m_wakeRequested = false;
        if (b.kinematic) {
            rb.m_linear = rb.m_angular = RigidBody::Pending{};
            b.preStepVelocity = vec3(0);
            continue;
        }

        const RigidBody::Pending& lin = rb.m_linear;
        const RigidBody::Pending& ang = rb.m_angular;
        const bool pushed = !lin.empty() || !ang.empty();
        vec3 v = rb.m_velocity + (lin.force * dt + lin.impulse) / rb.m_mass + lin.acceleration * dt + lin.velocityChange;
        const vec3 angularImpulse = ang.force * dt + ang.impulse;
        vec3 w = rb.m_angularVelocity + gl(body.getInvInertiaTensorWorld() * bt(angularImpulse)) +
                 ang.acceleration * dt + ang.velocityChange;
        rb.m_linear = rb.m_angular = RigidBody::Pending{};
        v *= linearFactor(rb.m_constraints);
        w = clampLength(w * angularFactor(rb.m_constraints), rb.m_maxAngularVelocity);

        if (rb.m_sleepRequested) {
            rb.m_sleepRequested = false;
            v = w = vec3(0);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setActivationState(ISLAND_SLEEPING);
            b.preStepVelocity = vec3(0);
            continue;
        }
        if (pushed || v != gl(body.getLinearVelocity()) || w != gl(body.getAngularVelocity())) wake = true;
        body.setLinearVelocity(bt(v));
        body.setAngularVelocity(bt(w));
        if (wake) body.activate(true);
        b.preStepVelocity = v;
    }
    wakeAll = false;
}

void PhysicsWorld::Impl::pullBodies() {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.inWorld) continue;
        RigidBody& rb = *b.rb;
        btRigidBody& body = *b.body;
        rb.m_velocity = gl(body.getLinearVelocity());
        rb.m_angularVelocity = gl(body.getAngularVelocity());
        rb.m_sleeping = !b.kinematic && !body.isActive();
        if (b.kinematic ? !b.movedKinematic : !body.isActive()) continue;
        if (!b.kinematic) {
            const vec3 w = clampLength(rb.m_angularVelocity, rb.m_maxAngularVelocity);
            if (w != rb.m_angularVelocity) {
                rb.m_angularVelocity = w;
                body.setAngularVelocity(bt(w));
            }
        }
        const btTransform& tf = body.getWorldTransform();
        // A body that may not turn keeps the rotation it was given (Bullet would
        // only hand it back renormalised).
        const bool turns = b.kinematic || angularFactor(rb.m_constraints) != vec3(0);
        const quat q = turns ? gl(tf.getRotation()) : b.syncedRot;
        const vec3 p = gl(tf.getOrigin()) - q * rb.m_localCenterOfMass;
        Transform& t = rb.transform();
        t.setPosition(p);
        if (turns) t.setRotation(q);
        // Read back: the next step compares against exactly what the transform reports.
        b.syncedPos = rb.m_position = t.position();
        b.syncedRot = rb.m_rotation = t.rotation();
    }
}

void PhysicsWorld::Impl::collectEvents() {
    samples.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        // One manifold per pair of convex pieces: the first point names both.
        const btManifoldPoint& pt = m->getContactPoint(0);
        ColliderSlot* a = colliderAt(m->getBody0(), pt.m_index0);
        ColliderSlot* b = colliderAt(m->getBody1(), pt.m_index1);
        if (!a || !b || a == b) continue;
        if (a->id > b->id) std::swap(a, b);
        samples.push_back({{a->id, b->id}, a, b, i});
    }
    std::sort(samples.begin(), samples.end(), [](const Sample& x, const Sample& y) {
        return x.pair != y.pair ? x.pair < y.pair : x.manifold < y.manifold;
    });

    observations.clear();
    groupStarts.clear();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(samples[i].manifold);
        float minSep = m->getContactPoint(0).getDistance();
        for (int j = 1; j < m->getNumContacts(); ++j) minSep = std::min(minSep, float(m->getContactPoint(j).getDistance()));
        if (i > 0 && samples[i].pair == samples[i - 1].pair) {
            observations.back().minSeparation = std::min(observations.back().minSeparation, minSep);
            continue;
        }
        groupStarts.push_back(i);
        observations.push_back({samples[i].pair, minSep});
    }
    tracker.update(observations, outcomes);

    events.clear();
    auto velocityOf = [](const ColliderSlot& s) {
        if (!s.owner || !s.owner->inWorld) return vec3(0);
        return s.owner->kinematic ? gl(s.owner->body->getLinearVelocity()) : s.owner->preStepVelocity;
    };
    for (std::size_t g = 0; g < groupStarts.size(); ++g) {
        if (!outcomes[g].touching) continue;
        const Sample& first = samples[groupStarts[g]];
        const bool trigger = first.lo->role == Role::Trigger || first.hi->role == Role::Trigger;
        if (!trigger && !outcomes[g].began) continue;
        Event e{EventKind::ContactBegin, WeakRef<Collider>(first.lo->collider), WeakRef<Collider>(first.hi->collider),
                {}, velocityOf(*first.lo), velocityOf(*first.hi)};
        if (trigger) {
            if (outcomes[g].began) {
                e.kind = EventKind::TriggerEnter;
                events.push_back(e);
            }
            e.kind = EventKind::TriggerStay;
            events.push_back(std::move(e));
            continue;
        }
        const std::size_t end = g + 1 < groupStarts.size() ? groupStarts[g + 1] : samples.size();
        for (std::size_t i = groupStarts[g]; i < end; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(samples[i].manifold);
            const bool loIsBody0 = colliderAt(m->getBody0(), m->getContactPoint(0).m_index0) == first.lo;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                // Bullet's normal points from body 1 towards body 0.
                const vec3 n = gl(pt.m_normalWorldOnB);
                e.points.push_back({(gl(pt.getPositionWorldOnA()) + gl(pt.getPositionWorldOnB())) * 0.5f,
                                    loIsBody0 ? n : -n, float(pt.getDistance())});
            }
        }
        events.push_back(std::move(e));
    }
}

void PhysicsWorld::Impl::deliverEvents() {
    auto bodyObject = [](const Collider& c) -> SceneObject* {
        return c.m_slot && c.m_slot->owner ? &c.m_slot->owner->rb->object() : nullptr;
    };
    // Callbacks may add or remove anything: each event re-checks both colliders.
    std::vector<Event> pending;
    pending.swap(events);
    for (Event& e : pending) {
        Collider* lo = e.lo.get();
        Collider* hi = e.hi.get();
        if (!lo || !hi || !lo->inSimulation() || !hi->inSimulation()) continue;
        switch (e.kind) {
        case EventKind::ContactBegin: {
            Contact forLo{hi, &hi->object(), nullptr, lo, e.points, e.velocityHi - e.velocityLo};
            if (!PhysicsCallbacks::contactBegin(*lo, bodyObject(*lo), *hi, forLo)) break;
            for (ContactPoint& p : e.points) p.normal = -p.normal;
            Contact forHi{lo, &lo->object(), nullptr, hi, std::move(e.points), e.velocityLo - e.velocityHi};
            PhysicsCallbacks::contactBegin(*hi, bodyObject(*hi), *lo, forHi);
            break;
        }
        case EventKind::TriggerEnter:
            if (PhysicsCallbacks::triggerEnter(*lo, bodyObject(*lo), *hi))
                PhysicsCallbacks::triggerEnter(*hi, bodyObject(*hi), *lo);
            break;
        case EventKind::TriggerStay:
            if (PhysicsCallbacks::triggerStay(*lo, bodyObject(*lo), *hi))
                PhysicsCallbacks::triggerStay(*hi, bodyObject(*hi), *lo);
            break;
        }
    }
    pending.clear();
    if (events.empty()) events.swap(pending); // keep the capacity
}

void PhysicsWorld::Impl::refreshLayerMasks() {
    mainLayers = probeLayers = 0;
    for (auto& c : colliders) {
        if (c->role == Role::Detached) continue;
        (c->role == Role::Probe ? probeLayers : mainLayers) |= LayerMask::layer(c->layer).value();
    }
}

bool PhysicsWorld::Impl::castRay(vec3 origin, vec3 direction, float maxDistance, RayCollector& cb, btVector3& from,
                                 btVector3& to) {
    flush();
    const float len = glm::length(direction);
    const bool finiteOrigin = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z);
    if (!(len > 1e-6f) || !(maxDistance > 0) || !std::isfinite(len) || !finiteOrigin) return false;
    const float distance = std::min(maxDistance, Physics::kMaxRayDistance);
    from = bt(origin);
    to = bt(origin + direction / len * distance);
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // The probe world goes second: the callback's closest fraction carries over.
    if (cb.mask.intersects(LayerMask(mainLayers))) physics::rayTest(world, from, to, cb);
    if (cb.mask.intersects(LayerMask(probeLayers))) {
        // Markers are added one by one (an arena's rim in order round it), which
        // leaves a lopsided tree; rebuilt whole, rays visit far fewer nodes.
        if (probeTreeStale) probeBroadphase.optimize();
        probeTreeStale = false;
        physics::rayTest(probeWorld, from, to, cb);
    }
    return true;
}

RaycastHit PhysicsWorld::Impl::toHit(const RayCollector::Found& f, const btVector3& from, const btVector3& to) const {
    RaycastHit hit;
    hit.point = gl(from.lerp(to, f.fraction));
    hit.normal = glm::normalize(gl(f.normal));
    hit.distance = f.fraction * float((to - from).length());
    hit.collider = f.slot->collider;
    hit.object = &f.slot->collider->object();
    hit.rigidBody = f.slot->owner ? f.slot->owner->rb : nullptr;
    return hit;
}

// ---------------------------------------------------------------------------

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

bool PhysicsWorld::raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                           bool hitTriggers, const SceneObject* ignore) {
    RayCollector cb;
    cb.mask = mask;
    cb.hitTriggers = hitTriggers;
    cb.ignore = ignore;
    btVector3 from, to;
    if (!m_impl->castRay(origin, direction, maxDistance, cb, from, to) || !cb.best.slot) return false;
    hit = m_impl->toHit(cb.best, from, to);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(vec3 origin, vec3 direction, float maxDistance, LayerMask mask,
                                                 bool hitTriggers, const SceneObject* ignore) {
    RayCollector cb;
    cb.mask = mask;
    cb.hitTriggers = hitTriggers;
    cb.ignore = ignore;
    cb.collectAll = true;
    btVector3 from, to;
    std::vector<RaycastHit> hits;
    if (!m_impl->castRay(origin, direction, maxDistance, cb, from, to)) return hits;
    std::sort(cb.all.begin(), cb.all.end(), [](const RayCollector::Found& a, const RayCollector::Found& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.slot->id < b.slot->id;
    });
    hits.reserve(cb.all.size());
    for (const auto& f : cb.all) hits.push_back(m_impl->toHit(f, from, to));
    return hits;
}

int PhysicsWorld::bodyCount() const { return int(m_impl->bodies.size()); }
int PhysicsWorld::colliderCount() const { return int(m_impl->colliders.size()); }

void PhysicsWorld::addBody(RigidBody& rb) {
    if (rb.m_slot) return;
    auto slot = std::make_unique<BodySlot>();
    slot->rb = &rb;
    slot->id = m_impl->nextId++;
    rb.m_slot = slot.get();
    m_impl->bodies.push_back(std::move(slot));
    // Colliders below may now belong to this body.
    for (Collider* c : rb.object().getComponentsInChildren<Collider>(true)) {
        if (c->m_slot) c->m_slot->needsResolve = true;
    }
    m_impl->structureDirty = true;
}

void PhysicsWorld::removeBody(RigidBody& rb) {
    if (rb.m_slot) m_impl->eraseBody(*rb.m_slot);
}

void PhysicsWorld::bodyChanged(RigidBody& rb, bool rebuild) {
    BodySlot* b = rb.m_slot;
    if (!b) return;
    b->settingsDirty = true;
    if (rebuild) {
        b->needsRebuild = true;
        m_impl->structureDirty = true;
    }
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.m_slot) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &c;
    slot->sceneObject = &c.object();
    slot->id = m_impl->nextId++;
    c.m_slot = slot.get();
    m_impl->colliders.push_back(std::move(slot));
    m_impl->structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderSlot* s = c.m_slot;
    if (!s) return;
    m_impl->detach(*s);
    m_impl->tracker.forget(s->id);
    c.m_slot = nullptr;
    std::erase_if(m_impl->colliders, [&](const auto& p) { return p.get() == s; });
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (!c.m_slot) return;
    c.m_slot->needsRebuild = true;
    m_impl->structureDirty = true;
}

void PhysicsWorld::flush() { m_impl->flush(); }

} // namespace engine
