#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr float kMinMass = 1e-7f;

bool finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float nonNegative(float v, const char* what, const std::string& owner) {
    if (v >= 0) return v;
    Log::warning(std::string("RigidBody on '") + owner + "': negative " + what + " taken as 0");
    return 0;
}

} // namespace

void RigidBody::Pending::add(vec3 v, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force: force += v; break;
    case ForceMode::Acceleration: acceleration += v; break;
    case ForceMode::Impulse: impulse += v; break;
    case ForceMode::VelocityChange: velocityChange += v; break;
    }
}

bool RigidBody::Pending::empty() const {
    return force == vec3(0) && acceleration == vec3(0) && impulse == vec3(0) && velocityChange == vec3(0);
}

void RigidBody::onEnable() {
    m_position = transform().position();
    m_rotation = transform().rotation();
    m_world = &Engine::get().service<PhysicsWorld>();
    m_world->addBody(*this);
}

void RigidBody::onDisable() {
    if (m_slot && m_world) m_world->removeBody(*this);
    // Back in the simulation it starts at rest, with nothing left over.
    m_velocity = m_angularVelocity = vec3(0);
    m_linear = m_angular = Pending{};
    m_hasMovePosition = m_hasMoveRotation = false;
    m_sleepRequested = m_wakeRequested = m_sleeping = false;
}

PhysicsWorld* RigidBody::world() const { return m_slot ? m_world : nullptr; }

void RigidBody::settingsChanged(bool rebuild) {
    if (PhysicsWorld* w = world()) w->bodyChanged(*this, rebuild);
}

void RigidBody::setMass(float mass) {
    if (!(mass >= kMinMass)) {
        Log::warning("RigidBody on '" + name() + "': mass " + std::to_string(mass) + " raised to 1e-7");
        mass = kMinMass;
    }
    m_mass = mass;
    settingsChanged(false);
}

void RigidBody::setDrag(float drag) {
    m_drag = nonNegative(drag, "drag", name());
    settingsChanged(false);
}

void RigidBody::setAngularDrag(float drag) {
    m_angularDrag = nonNegative(drag, "angular drag", name());
    settingsChanged(false);
}

void RigidBody::setUseGravity(bool use) {
    if (m_useGravity == use) return;
    m_useGravity = use;
    settingsChanged(false);
}

void RigidBody::setIsKinematic(bool kinematic) {
    if (m_isKinematic == kinematic) return;
    m_isKinematic = kinematic;
    settingsChanged(true);
}

void RigidBody::setConstraints(RigidbodyConstraints constraints) {
    if (m_constraints == constraints) return;
    m_constraints = constraints;
    settingsChanged(false);
}

void RigidBody::setMaxAngularVelocity(float radiansPerSecond) {
    m_maxAngularVelocity = nonNegative(radiansPerSecond, "max angular velocity", name());
}

void RigidBody::setVelocity(vec3 velocity) {
    if (!finite(velocity)) {
        Log::warning("RigidBody on '" + name() + "': non-finite velocity ignored");
        return;
    }
    m_velocity = velocity;
}

void RigidBody::setAngularVelocity(vec3 radiansPerSecond) {
    if (!finite(radiansPerSecond)) {
        Log::warning("RigidBody on '" + name() + "': non-finite angular velocity ignored");
        return;
    }
    m_angularVelocity = radiansPerSecond;
}

void RigidBody::addForce(vec3 force, ForceMode mode) {
    if (!finite(force)) {
        Log::warning("RigidBody on '" + name() + "': non-finite force ignored");
        return;
    }
    m_linear.add(force, mode);
}

void RigidBody::addRelativeForce(vec3 localForce, ForceMode mode) { addForce(rotation() * localForce, mode); }

void RigidBody::addForceAtPosition(vec3 force, vec3 worldPoint, ForceMode mode) {
    addForce(force, mode);
    addTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void RigidBody::addTorque(vec3 torque, ForceMode mode) {
    if (!finite(torque)) {
        Log::warning("RigidBody on '" + name() + "': non-finite torque ignored");
        return;
    }
    m_angular.add(torque, mode);
}

void RigidBody::addRelativeTorque(vec3 localTorque, ForceMode mode) { addTorque(rotation() * localTorque, mode); }

vec3 RigidBody::position() const { return m_slot ? m_position : transform().position(); }
quat RigidBody::rotation() const { return m_slot ? m_rotation : transform().rotation(); }

void RigidBody::setPosition(vec3 position) {
    transform().setPosition(position);
    m_position = position;
}

void RigidBody::setRotation(quat rotation) {
    transform().setRotation(rotation);
    m_rotation = transform().rotation();
}

void RigidBody::movePosition(vec3 position) {
    m_hasMovePosition = true;
    m_movePosition = position;
}

void RigidBody::moveRotation(quat rotation) {
    m_hasMoveRotation = true;
    m_moveRotation = glm::normalize(rotation);
}

vec3 RigidBody::worldCenterOfMass() const {
    if (PhysicsWorld* w = world()) w->flush();
    return position() + rotation() * m_localCenterOfMass;
}

vec3 RigidBody::inertiaTensor() const {
    if (PhysicsWorld* w = world()) w->flush();
    return m_unitInertia * m_mass;
}

void RigidBody::sleep() {
    m_sleepRequested = true;
    m_wakeRequested = false;
}

void RigidBody::wakeUp() {
    m_sleepRequested = false;
    m_wakeRequested = true;
}

} // namespace engine
