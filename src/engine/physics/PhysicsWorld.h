#pragma once
// The rigid-body simulation of the running engine, on Bullet (kept private
// to the engine library). Created on first use through
// Engine::get().service<PhysicsWorld>() — enabling a body or collider does
// that. Each fixed step it takes over transforms changed by game code, steps
// Bullet once with the fixed dt, writes bodies back to their transforms, and
// then delivers contact-begin and trigger enter/stay callbacks in a fixed
// order (by the colliders' registration order). Same inputs, same results.
// Game code normally goes through the RigidBody, Collider and Physics facades.

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;
namespace detail {
struct BodyState;
struct ColliderState;
} // namespace detail

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physicsStep(float dt) override;

    vec3 gravity() const;
    void setGravity(vec3 gravity);

    // Both take effect at the next step, also for pairs touching now.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;

    // Closest hit within maxDistance on a collider whose object's layer is in
    // `mask`. Triggers only with hitTriggers; colliders of `ignore` (or of the
    // body whose object `ignore` is) are skipped. Probe-only colliders are hit.
    bool raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                 bool hitTriggers = false, const SceneObject* ignore = nullptr);
    // Every hit, nearest first.
    std::vector<RaycastHit> raycastAll(vec3 origin, vec3 direction, float maxDistance, LayerMask mask,
                                       bool hitTriggers = false, const SceneObject* ignore = nullptr);

    // Bodies and colliders taking part in the simulation.
    int bodyCount() const;
    int colliderCount() const;

    // The components' side: a RigidBody or Collider joins and leaves the
    // simulation with the state it owns (engine/physics/BodyState.h), and says
    // when that state changed; the world reads and writes only that state.
    void addBody(RigidBody& body, detail::BodyState& state);
    void removeBody(detail::BodyState& state);
    // `rebuild`: the body's shape or kind changed, not only its settings.
    void bodyChanged(detail::BodyState& state, bool rebuild);
    void addCollider(Collider& collider, detail::ColliderState& state);
    void removeCollider(detail::ColliderState& state);
    void colliderChanged(detail::ColliderState& state);
    // Applies pending additions and shape changes now (before a query).
    void flush();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
