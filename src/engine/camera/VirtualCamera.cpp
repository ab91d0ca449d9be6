/*
 * Moves a virtual camera's own object towards its follow and look-at targets, then returns that
 * pose with shake added. Enabling the camera stamps it, requests a snap and registers it with the
 * brain, which calls step() from then on until the camera is disabled.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraBrain.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {
// Shared by all virtual cameras and incremented before use, so each enable gets a higher stamp
// than any before it.
std::uint64_t g_stamps = 0;

// The exponential makes damping independent of frame rate: two half steps close as much of the gap
// as one full step. With dt 0.1 and damping 0.5 the factor is about 0.6.
float dampFactor(float dt, float damping) {
    if (damping <= 0) return 1;
    return 1 - std::exp(-4.6f * dt / damping); // about 99 % of the gap in `damping` seconds
}
} // namespace

void VirtualCamera::onEnable() {
    m_stamp = ++g_stamps;
    m_snap = true;
    CameraBrain::get().add(*this); // also makes sure something drives the main camera
}

void VirtualCamera::onDisable() {
    // Looks the brain up without creating it, as there is nothing to leave if it doesn't exist.
    if (CameraBrain* brain = Engine::get().findService<CameraBrain>()) brain->remove(*this);
}

void VirtualCamera::step(float dt, double time, vec3& position, quat& rotation) {
    Transform& t = transform();
    if (SceneObject* target = follow.get()) {
        const vec3 desired = target->transform().position() + bodyOffset;
        vec3 p = t.position();
        if (m_snap) {
            p = desired;
        } else {
            p.x += (desired.x - p.x) * dampFactor(dt, damping.x);
            p.y += (desired.y - p.y) * dampFactor(dt, damping.y);
            p.z += (desired.z - p.z) * dampFactor(dt, damping.z);
        }
        t.setPosition(p);
    }
    if (SceneObject* target = lookAt.get()) {
        const vec3 dir = target->transform().position() - t.position();
        // When the camera sits almost on its target there is no usable direction, so the rotation
        // is kept.
        if (glm::dot(dir, dir) > 1e-8f) {
            const quat desired = math::lookRotation(dir);
            t.setRotation(m_snap ? desired : math::slerp(t.rotation(), desired, dampFactor(dt, lookAtDamping)));
        }
    }
    // Cleared only after both position and rotation have used it.
    m_snap = false;

    // Shake goes into the returned copies and not the transform, so it never feeds into the next
    // step's damping.
    position = t.position();
    rotation = t.rotation();
    const float gain = m_noise.amplitudeGain;
    if (gain > 0) {
        const double w = 2.0 * 3.14159265358979 * m_noise.frequency * m_noise.frequencyGain * time;
        // Incommensurate sines read as a random shake but repeat exactly for a given time.
        const vec3 wobble(float(std::sin(w * 1.0) + 0.5 * std::sin(w * 2.3 + 1.1)),
                          float(std::sin(w * 1.3 + 2.0) + 0.5 * std::sin(w * 2.9 + 0.3)),
                          float(std::sin(w * 0.7 + 4.0) + 0.5 * std::sin(w * 3.1 + 2.2)));
        // Each wobble axis stays within 1.5, so the default amplitude at gain 1 shifts the camera
        // by at most 0.18 units per axis.
        position += rotation * (wobble * (m_noise.positionAmplitude * gain));
        rotation = rotation * math::euler(wobble * (m_noise.rotationAmplitude * gain));
    }
}

} // namespace engine
