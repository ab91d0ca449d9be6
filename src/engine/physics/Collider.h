#pragma once
// Base of the collider components. A collider belongs to the enabled
// RigidBody on its own object or its nearest ancestor (several colliders make
// one compound body); without one it is static, and game code may still move
// it. The object's scale applies to it, and its layer (SceneObject::layer())
// decides what rays see it; whom it touches goes by the layer of its body's
// object when it has a body (one body, one entry in the layer matrix).
// Enabled and active means in the simulation; disabling removes it at once.

#include "engine/core/Component.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/ColliderGeometry.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
public:
    // Overlap reports only (onTriggerEnter/Stay); never pushes bodies.
    bool isTrigger() const { return m_isTrigger; }
    void setIsTrigger(bool trigger);
    // Static and hit by ray casts only, never by bodies (arenas mark their edges this way).
    bool probeOnly() const { return m_probeOnly; }
    void setProbeOnly(bool probeOnly);
    // Coefficients of the surface; a touching pair uses the average of both.
    // On a body with several colliders, the first enabled collider's values apply.
    float friction() const { return m_friction; }
    void setFriction(float friction);
    float bounciness() const { return m_bounciness; }
    void setBounciness(float bounciness);

    // The enabled RigidBody on this object or the nearest ancestor; null when static.
    RigidBody* attachedRigidBody() const;
    bool inSimulation() const { return m_state.slot != nullptr; }

    virtual ColliderGeometry geometry() const = 0;

    void onEnable() final;
    void onDisable() final;

protected:
    // Subclasses call this after changing their geometry.
    void geometryChanged();
    // Non-negative copy of a dimension, with a warning for a negative one.
    static float checkedDimension(float value, const char* what);

private:
    void changed();

    bool m_isTrigger = false;
    bool m_probeOnly = false;
    float m_friction = 0.6f;
    float m_bounciness = 0.0f;
    detail::ColliderState m_state;
    PhysicsWorld* m_world = nullptr;
};

} // namespace engine
