#pragma once
// How RigidBody::addForce / addTorque interpret their vector. Every mode is
// accumulated and applied once, at the next physics step.

namespace engine {

enum class ForceMode {
    Force,          // Δv = F·dt / m   (torque: Δω = I⁻¹·τ·dt)
    Acceleration,   // Δv = a·dt       (torque: Δω = τ·dt)
    Impulse,        // Δv = F / m      (torque: Δω = I⁻¹·τ)
    VelocityChange, // Δv = F          (torque: Δω = τ)
};

} // namespace engine
