#pragma once
// Internal to the physics world: the adapters between our types and Bullet's.
// Conversions, shapes, mass and damping factors; the pair filter (layer
// matrix, and at least one dynamic body, or a body on one side of a trigger
// pair); a dispatcher that lets triggers see sleeping bodies; and the ray
// callback that maps Bullet's hits back to our colliders.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/world/Slots.h"

namespace engine::detail {

constexpr int kBodyTag = 1;
constexpr int kColliderTag = 2;
constexpr vec3 kDefaultGravity{0, -9.81f, 0};
// Mass-normalised speeds below which a body may fall asleep (Bullet's defaults
// of 0.8 and 1.0 would stop slowly drifting bodies).
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Bullet needs some extent; smaller shapes are raised to this.
constexpr float kMinExtent = 1e-4f;

inline btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(quat q) { return {q.x, q.y, q.z, q.w}; }
inline vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline quat gl(const btQuaternion& q) { return glm::normalize(quat(q.w(), q.x(), q.y(), q.z())); }
inline btTransform bt(vec3 p, quat q) { return btTransform(bt(q), bt(p)); }

inline btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) / 2;
}
inline btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) / 2;
}

// Damping per step that matches v /= 1 + drag·dt under Bullet's v *= (1 − d)^dt.
inline float bulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

inline std::unique_ptr<btCollisionShape> makeShape(const ColliderGeometry& g) {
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

inline vec3 linearFactor(RigidbodyConstraints c) {
    using C = RigidbodyConstraints;
    return {hasAny(c, C::FreezePositionX) ? 0.f : 1.f, hasAny(c, C::FreezePositionY) ? 0.f : 1.f,
            hasAny(c, C::FreezePositionZ) ? 0.f : 1.f};
}

inline vec3 angularFactor(RigidbodyConstraints c) {
    using C = RigidbodyConstraints;
    return {hasAny(c, C::FreezeRotationX) ? 0.f : 1.f, hasAny(c, C::FreezeRotationY) ? 0.f : 1.f,
            hasAny(c, C::FreezeRotationZ) ? 0.f : 1.f};
}

inline vec3 clampLength(vec3 v, float max) {
    const float len = glm::length(v);
    return len > max && len > 0 ? v * (max / len) : v;
}

inline bool sameAncestors(const SceneObject& o, const std::vector<const SceneObject*>& cached) {
    std::size_t i = 0;
    for (const SceneObject* p = o.parent(); p; p = p->parent(), ++i) {
        if (i >= cached.size() || cached[i] != p) return false;
    }
    return i == cached.size();
}

inline ColliderSlot* colliderAt(const btCollisionObject* obj, int childIndex) {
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

inline Side sideOf(const btCollisionObject* obj) {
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

inline bool isTrigger(const btCollisionObject* obj) {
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

} // namespace engine::detail
