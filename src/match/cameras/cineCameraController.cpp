/*
 * Shakes the follow camera through its noise gain and swaps it for the victory camera. awake has
 * to come first, since it publishes the instance and takes the noise pointer that shakeCamera sets
 * and update winds down. That pointer reaches into the camera, so the camera reference is checked
 * before each write.
 */
#include "match/cameras/cineCameraController.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"

namespace match {

using namespace engine;

namespace {
WeakRef<cineCameraController>& current() { return instanceRef<cineCameraController>(); }
} // namespace

cineCameraController* cineCameraController::instance() { return current().get(); }

void cineCameraController::awake() {
    current() = this;
    virtualCamera = followCamera;
    if (VirtualCamera* v = virtualCamera.get()) noiseStage = &v->noise();
}

void cineCameraController::shakeCamera(float intensity, float time) {
    startIntensity = intensity;
    startShake = true;
    shakeTimerTotal = time;
    if (virtualCamera && noiseStage) {
        noiseStage->amplitudeGain = intensity;
    }
}

void cineCameraController::update() {
    if (!startShake) return;
    const float dt = Time::deltaTime();
    if (virtualCamera && noiseStage && shakeTimerTotal > 0) {
        // The divisor is the time left, so the gain stays high until late: intensity 4 over 0.5 s
        // with 0.1 s frames gives about 3.2, 3, 2.7, 2, then 0.
        noiseStage->amplitudeGain =
            startIntensity * (1 - std::min(1.0f, std::max(0.0f, dt / shakeTimerTotal)));
    }
    shakeTimerTotal -= dt;
    if (shakeTimerTotal <= 0) {
        startShake = false;
        // The gain collapses with the last frame of the shake.
        if (virtualCamera && noiseStage) noiseStage->amplitudeGain = 0;
    }
}

void cineCameraController::GameWinState() {
    if (VirtualCamera* f = followCamera.get()) f->object().setActive(false);
    if (VirtualCamera* w = GameWinCamera.get()) w->object().setActive(true);
}

} // namespace match
