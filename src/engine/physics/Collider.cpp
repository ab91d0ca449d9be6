/*
 * Links a collider component to the physics world: enabling registers it together with m_state,
 * disabling removes it, and setters in between report changes through changed(). Outside the
 * simulation a setter only stores its value.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"

namespace engine {

void Collider::onEnable() {
    m_world = &Engine::get().service<PhysicsWorld>();
    m_world->addCollider(*this, m_state);
}

void Collider::onDisable() {
    // The world's destructor nulls the slot, so testing it first keeps m_world from being used
    // once the world is gone.
    if (m_state.slot && m_world) m_world->removeCollider(m_state);
}

void Collider::changed() {
    if (m_state.slot && m_world) m_world->colliderChanged(m_state);
}

void Collider::geometryChanged() { changed(); }

float Collider::checkedDimension(float value, const char* what) {
    // NaN fails this comparison too, so it also ends up as 0 with a warning.
    if (value >= 0) return value;
    Log::warning(std::string("Collider: negative ") + what + " " + std::to_string(value) + " taken as 0");
    return 0;
}

void Collider::setIsTrigger(bool trigger) {
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    changed();
}

void Collider::setProbeOnly(bool probeOnly) {
    if (m_probeOnly == probeOnly) return;
    m_probeOnly = probeOnly;
    changed();
}

void Collider::setFriction(float friction) {
    m_friction = checkedDimension(friction, "friction");
    changed();
}

void Collider::setBounciness(float bounciness) {
    // Kept within 0..1: 1.5 becomes 1 silently, -0.2 becomes 0 with a warning.
    m_bounciness = std::min(1.0f, checkedDimension(bounciness, "bounciness"));
    changed();
}

RigidBody* Collider::attachedRigidBody() const {
    for (SceneObject* o = &object(); o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* body = dynamic_cast<RigidBody*>(c.get());
            // A disabled body is passed over and the search goes on to the parents.
            if (body && body->isActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

} // namespace engine
