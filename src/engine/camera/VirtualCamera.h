#pragma once
// Virtual cameras: each describes a shot (follow and look-at targets, a body
// offset with damping, a noise stage); the camera brain puts the main camera
// at the pose of the live virtual camera with the highest priority, blending
// briefly when that changes.

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/WeakRef.h"

namespace engine {

// Procedural shake; deterministic in time so it never consumes game random draws.
struct CameraNoise {
    float amplitudeGain = 0; // 0: no shake
    float frequencyGain = 1;
    float positionAmplitude = 0.12f; // world units at gain 1
    float rotationAmplitude = 0.8f;  // degrees at gain 1
    float frequency = 2.0f;          // cycles per second at gain 1
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    WeakRef<SceneObject> follow;
    WeakRef<SceneObject> lookAt;
    // From the follow target to the camera, in world axes.
    vec3 bodyOffset{0, 8, -8};
    // Seconds to close most of the gap to the desired position, per axis; 0 snaps.
    vec3 damping{0.5f, 0.5f, 0.5f};
    float lookAtDamping = 0.2f;
    float fieldOfView = 60;

    CameraNoise& noise() { return m_noise; }
    const CameraNoise& noise() const { return m_noise; }

    void onEnable() override;
    void onDisable() override;

    // The brain's bookkeeping: when this camera last went live (later wins ties).
    std::uint64_t activationStamp() const { return m_stamp; }
    // Advances this camera's own pose by `dt` (moves its object) and returns it with noise applied.
    void step(float dt, double time, vec3& position, quat& rotation);
    // Jumps to the desired pose on the next step (no damping), e.g. after a teleport.
    void snapNextStep() { m_snap = true; }

private:
    CameraNoise m_noise;
    std::uint64_t m_stamp = 0;
    bool m_snap = true;
};

} // namespace engine
