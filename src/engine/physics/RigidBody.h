#pragma once
// A simulated body: the physics moves its object's transform after each
// physics step, and a transform that game code changed in between (a
// teleport, a new parent) is taken over before the next one. Its shape is the
// compound of the colliders on its object and on descendants that have no
// body of their own.
//
// Pushes (addForce, addTorque, in any ForceMode) accumulate and are applied
// at the next physics step, on top of whatever velocity the body has then;
// setVelocity does not discard them, so two VelocityChange pushes of 10 given
// in one step, each after setVelocity(0), leave the body at 20.
// Velocities are in units per second, angular velocities in radians per second.

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

class PhysicsWorld;

class RigidBody final : public Component {
public:
    float mass() const { return m_state.mass; }
    // Takes effect at the next step; values below 1e-7 are raised to it.
    void setMass(float mass);
    // Linear and angular damping: each step v /= 1 + drag·dt.
    float drag() const { return m_state.drag; }
    void setDrag(float drag);
    float angularDrag() const { return m_state.angularDrag; }
    void setAngularDrag(float drag);
    bool useGravity() const { return m_state.useGravity; }
    void setUseGravity(bool use);
    // A kinematic body follows its transform (or movePosition/moveRotation),
    // pushes dynamic bodies and is not moved by forces or contacts.
    bool isKinematic() const { return m_state.isKinematic; }
    void setIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return m_state.constraints; }
    void setConstraints(RigidbodyConstraints constraints);
    // |angular velocity| is clamped to this (radians per second, default 7).
    float maxAngularVelocity() const { return m_state.maxAngularVelocity; }
    void setMaxAngularVelocity(float radiansPerSecond);

    vec3 velocity() const { return m_state.velocity; }
    void setVelocity(vec3 velocity);
    vec3 angularVelocity() const { return m_state.angularVelocity; }
    void setAngularVelocity(vec3 radiansPerSecond);

    void addForce(vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(vec3 localForce, ForceMode mode = ForceMode::Force);
    // A force at a world point also turns the body about its centre of mass.
    void addForceAtPosition(vec3 force, vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(vec3 localTorque, ForceMode mode = ForceMode::Force);

    // The body's pose as the physics last saw it (the transform's pose until the first step).
    vec3 position() const;
    quat rotation() const;
    // Teleports at once through the transform.
    void setPosition(vec3 position);
    void setRotation(quat rotation);
    // Moves to the pose during the next step: a kinematic body sweeps there
    // (and pushes what it meets), a dynamic body is placed there.
    void movePosition(vec3 position);
    void moveRotation(quat rotation);

    vec3 worldCenterOfMass() const;
    // Diagonal inertia in the body's frame, from its colliders and mass.
    vec3 inertiaTensor() const;

    void sleep();
    void wakeUp();
    bool isSleeping() const { return m_state.sleeping; }

    bool inSimulation() const { return m_state.slot != nullptr; }

    void onEnable() override;
    void onDisable() override;

private:
    void settingsChanged(bool rebuild);
    PhysicsWorld* world() const;

    detail::BodyState m_state;
    PhysicsWorld* m_world = nullptr;
};

} // namespace engine
