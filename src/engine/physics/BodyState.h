#pragma once
// The contract between the physics components and the physics world: the
// state a RigidBody or Collider keeps, what the world reads of it and what it
// writes back, and when. The component owns the state and hands the world a
// reference to it as it joins the simulation; the world touches nothing else
// of the component but its public surface.

#include "engine/core/MathUtil.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine::detail {

struct BodySlot;
struct ColliderSlot;

// Pushes of one kind (linear or angular) given since the last step.
struct PendingPushes {
    vec3 force{0}, acceleration{0}, impulse{0}, velocityChange{0};
    void add(vec3 v, ForceMode mode);
    bool empty() const;
};

struct BodyState {
    // Settings. The body writes them and tells the world (bodyChanged); the
    // world applies them before the next step.
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7;

    // Motion. The body's setters write the velocities at any time; the world
    // reads them before each step and writes them back after it.
    vec3 velocity{0};
    vec3 angularVelocity{0};
    // The body adds to these; the world applies and clears them at the next step.
    PendingPushes linear;
    PendingPushes angular;
    // The pose as the physics last saw it; the world writes it after each step
    // and whenever it takes over a transform that game code changed.
    vec3 position{0};
    quat rotation{1, 0, 0, 0};

    // Requests for the next step: the body sets them, the world carries them
    // out and clears them.
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    vec3 movePosition{0};
    quat moveRotation{1, 0, 0, 0};
    bool sleepRequested = false;
    bool wakeRequested = false;

    // Written by the world: asleep after the last step; the centre of mass
    // and unit-mass inertia of the colliders, each time it rebuilds the body.
    bool sleeping = false;
    vec3 localCenterOfMass{0};
    vec3 unitInertia{0.1f};

    // The world's record of the body while it takes part in the simulation;
    // set and cleared by the world only.
    BodySlot* slot = nullptr;
};

struct ColliderState {
    // The world's record of the collider while it takes part in the
    // simulation; set and cleared by the world only.
    ColliderSlot* slot = nullptr;
};

} // namespace engine::detail
