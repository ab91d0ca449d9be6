#pragma once
// A transform-based follow rig: eases towards its target every physics step,
// shakes its camera, eases the field of view and jumps to a victory view.

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/WeakRef.h"

namespace engine {
class Camera;
}

namespace match {

class CameraFollow : public engine::Component {
public:
    engine::WeakRef<engine::SceneObject> PlayerTarget;
    float SmoothDamp = 10;
    engine::vec3 targetOffset{0};
    engine::vec3 BasePosition{0};
    engine::vec3 GameWinView{0};
    float shakeDuration = 0;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1;
    engine::vec3 originalPos{0};
    bool zoomEnabled = true;
    float zoomMin = 3;
    float zoomMax = 10;
    float zoomSpeed = 1;
    bool ShakeActive = false;
    engine::WeakRef<engine::SceneObject> Self;
    engine::WeakRef<engine::SceneObject> Camera_T;
    engine::WeakRef<engine::Camera> cam;
    engine::WeakRef<engine::SceneObject> Target;
    float zoomIncrement = 0;
    float targetZoom = 3;

    void SetTarget(engine::SceneObject* t);
    void ShakeCamera(float duration);
    void GameWinState();
    void ZoomCamera();
    void SetBasePosition();
    void ReInit();

    void awake() override;
    void fixedUpdate() override;
};

} // namespace match
