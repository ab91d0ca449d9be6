/*
 * Keeps everything a body knows in m_state, which it shares with the PhysicsWorld while enabled.
 * Setters check a value, store it there and, for most settings, tell the world through
 * settingsChanged; pushes, moves and sleep requests are only noted down for a later step.
 * m_state.slot decides whether the body counts as simulated: it selects the source of the pose and
 * whether the world is called at all. onEnable and onDisable hand the state to the world and take
 * it back.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// setMass spells this number out in its warning, so the two must change together.
constexpr float kMinMass = 1e-7f;

// Guards the velocities and the push sums, where a single NaN would stay in every later sum.
bool finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float nonNegative(float v, const char* what, const std::string& owner) {
    // NaN fails this test too and becomes 0.
    if (v >= 0) return v;
    Log::warning(std::string("RigidBody on '") + owner + "': negative " + what + " taken as 0");
    return 0;
}

} // namespace

namespace detail {

// Each mode has its own sum, so the kind of a push is still known when it is applied. Impulses of
// 3 and 4 along x leave `impulse` at 7 and the other sums alone.
void PendingPushes::add(vec3 v, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force: force += v; break;
    case ForceMode::Acceleration: acceleration += v; break;
    case ForceMode::Impulse: impulse += v; break;
    case ForceMode::VelocityChange: velocityChange += v; break;
    }
}

// Looks at the sums, not at the calls: forces of 5 and -5 cancel and count as empty, while a force
// of 5 and an impulse of -5 do not.
bool PendingPushes::empty() const {
    return force == vec3(0) && acceleration == vec3(0) && impulse == vec3(0) && velocityChange == vec3(0);
}

} // namespace detail

void RigidBody::onEnable() {
    // The pose is copied before the body joins, because position() and rotation() read the state
    // once slot is set.
    m_state.position = transform().position();
    m_state.rotation = transform().rotation();
    m_world = &Engine::get().service<PhysicsWorld>();
    m_world->addBody(*this, m_state);
}

// Motion, pending pushes, moves and sleep requests are cleared; settings such as mass, drag and
// constraints stay for the next enable.
void RigidBody::onDisable() {
    if (m_state.slot && m_world) m_world->removeBody(m_state);
    // Back in the simulation it starts at rest, with nothing left over.
    m_state.velocity = m_state.angularVelocity = vec3(0);
    m_state.linear = m_state.angular = detail::PendingPushes{};
    m_state.hasMovePosition = m_state.hasMoveRotation = false;
    m_state.sleepRequested = m_state.wakeRequested = m_state.sleeping = false;
}

// m_world is kept after a disable, so callers must come through here to respect the slot.
PhysicsWorld* RigidBody::world() const { return m_state.slot ? m_world : nullptr; }

// Outside the simulation there is nobody to tell; the values wait in m_state until addBody passes
// it on.
void RigidBody::settingsChanged(bool rebuild) {
    if (PhysicsWorld* w = world()) w->bodyChanged(m_state, rebuild);
}

void RigidBody::setMass(float mass) {
    // Written as a negation so that NaN is caught along with 0 and negative masses.
    if (!(mass >= kMinMass)) {
        Log::warning("RigidBody on '" + name() + "': mass " + std::to_string(mass) + " raised to 1e-7");
        mass = kMinMass;
    }
    m_state.mass = mass;
    settingsChanged(false);
}

void RigidBody::setDrag(float drag) {
    m_state.drag = nonNegative(drag, "drag", name());
    settingsChanged(false);
}

void RigidBody::setAngularDrag(float drag) {
    m_state.angularDrag = nonNegative(drag, "angular drag", name());
    settingsChanged(false);
}

void RigidBody::setUseGravity(bool use) {
    if (m_state.useGravity == use) return;
    m_state.useGravity = use;
    settingsChanged(false);
}

void RigidBody::setIsKinematic(bool kinematic) {
    if (m_state.isKinematic == kinematic) return;
    m_state.isKinematic = kinematic;
    // Switching between kinematic and dynamic changes the kind of body, hence the rebuild.
    settingsChanged(true);
}

void RigidBody::setConstraints(RigidbodyConstraints constraints) {
    if (m_state.constraints == constraints) return;
    m_state.constraints = constraints;
    settingsChanged(false);
}

void RigidBody::setMaxAngularVelocity(float radiansPerSecond) {
    // Only stored, with no bodyChanged call, unlike the drag setters.
    m_state.maxAngularVelocity = nonNegative(radiansPerSecond, "max angular velocity", name());
}

void RigidBody::setVelocity(vec3 velocity) {
    if (!finite(velocity)) {
        Log::warning("RigidBody on '" + name() + "': non-finite velocity ignored");
        return;
    }
    // Replaces the velocity alone; pushes already collected remain pending.
    m_state.velocity = velocity;
}

void RigidBody::setAngularVelocity(vec3 radiansPerSecond) {
    if (!finite(radiansPerSecond)) {
        Log::warning("RigidBody on '" + name() + "': non-finite angular velocity ignored");
        return;
    }
    m_state.angularVelocity = radiansPerSecond;
}

void RigidBody::addForce(vec3 force, ForceMode mode) {
    if (!finite(force)) {
        Log::warning("RigidBody on '" + name() + "': non-finite force ignored");
        return;
    }
    m_state.linear.add(force, mode);
}

// Uses the rotation at the time of the call; turning the body afterwards doesn't redirect the
// push.
void RigidBody::addRelativeForce(vec3 localForce, ForceMode mode) { addForce(rotation() * localForce, mode); }

void RigidBody::addForceAtPosition(vec3 force, vec3 worldPoint, ForceMode mode) {
    addForce(force, mode);
    // The torque is lever arm cross force. A force of (0, 0, 10) applied 2 units along +x from the
    // centre of mass gives (0, -20, 0); one through the centre gives none.
    addTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void RigidBody::addTorque(vec3 torque, ForceMode mode) {
    if (!finite(torque)) {
        Log::warning("RigidBody on '" + name() + "': non-finite torque ignored");
        return;
    }
    m_state.angular.add(torque, mode);
}

void RigidBody::addRelativeTorque(vec3 localTorque, ForceMode mode) { addTorque(rotation() * localTorque, mode); }

// In the simulation this is the state's pose, so a transform moved directly by game code doesn't
// show here at once.
vec3 RigidBody::position() const { return m_state.slot ? m_state.position : transform().position(); }
quat RigidBody::rotation() const { return m_state.slot ? m_state.rotation : transform().rotation(); }

void RigidBody::setPosition(vec3 position) {
    transform().setPosition(position);
    // Written to the state as well, so that position() returns the new value straight away.
    m_state.position = position;
}

void RigidBody::setRotation(quat rotation) {
    transform().setRotation(rotation);
    // Read back from the transform, so the state holds what the transform reports and not the raw
    // argument.
    m_state.rotation = transform().rotation();
}

// Only notes the target; a second call before the step replaces the first.
void RigidBody::movePosition(vec3 position) {
    m_state.hasMovePosition = true;
    m_state.movePosition = position;
}

void RigidBody::moveRotation(quat rotation) {
    m_state.hasMoveRotation = true;
    m_state.moveRotation = glm::normalize(rotation);
}

vec3 RigidBody::worldCenterOfMass() const {
    // Pending collider changes can shift the centre of mass, so they are applied before it is
    // read.
    if (PhysicsWorld* w = world()) w->flush();
    return position() + rotation() * m_state.localCenterOfMass;
}

vec3 RigidBody::inertiaTensor() const {
    if (PhysicsWorld* w = world()) w->flush();
    // unitInertia is for a mass of 1: 0.4 with mass 5 gives 2. A new mass therefore shows here
    // without waiting for a step.
    return m_state.unitInertia * m_state.mass;
}

// Each request cancels the opposite one, so the last call before the step wins.
void RigidBody::sleep() {
    m_state.sleepRequested = true;
    m_state.wakeRequested = false;
}

void RigidBody::wakeUp() {
    m_state.sleepRequested = false;
    m_state.wakeRequested = true;
}

} // namespace engine
