/*
 * Eases a camera rig towards its target while the child camera carries shake and fixed views in
 * its local position, so the two movements do not overwrite each other. SetTarget() starts the
 * following and SetBasePosition() ends it. Without a target, fixedUpdate() returns early, so zoom
 * and shake stand still too.
 */
#include "match/cameras/CameraFollow.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"
#include "engine/render/Renderers.h"
#include "engine/time/Time.h"
#include "match/flow/CharacterManager.h"
#include "match/flow/GameplayManager.h"
#include "shell/core/GameManager.h"

namespace match {

using namespace engine;

void CameraFollow::awake() {
    Self = &object();
    if (auto* c = object().getComponentInChildren<engine::Camera>(true); c && &c->object() != &object()) {
        cam = c;
        Camera_T = &c->object();
    }
    targetZoom = zoomMin;
    Target = PlayerTarget;
    // Must be read before SetBasePosition(), whose ReInit() writes it back to the camera.
    if (SceneObject* ct = Camera_T.get()) originalPos = ct->transform().localPosition();
    SetBasePosition();
}

void CameraFollow::SetBasePosition() {
    Target = nullptr;
    transform().setPosition(BasePosition);
    ReInit();
    if (CharacterManager* cm = CharacterManager::Instance()) {
        cm->CleanUpScene();
        shell::GameManager::Instance()->UpdatePlayers(0);
    }
    if (GameplayManager* gm = GameplayManager::Instance()) gm->ResetLog();
}

void CameraFollow::ReInit() {
    if (SceneObject* ct = Camera_T.get()) ct->transform().setLocalPosition(originalPos);
}

void CameraFollow::fixedUpdate() {
    SceneObject* target = Target.get();
    if (!target) return;
    const float dt = Time::deltaTime();
    if (zoomEnabled) {
        // Covers a share of the remaining gap: with zoomSpeed 5 and a step of 0.02, a view of 60
        // heading for 40 moves to 58. The clamp prevents overshooting.
        if (engine::Camera* c = cam.get()) c->fieldOfView += (targetZoom - c->fieldOfView) * math::clamp01(zoomSpeed * dt);
    }
    SceneObject* ct = Camera_T.get();
    if (shakeDuration > 0 && ShakeActive) {
        // Offset from the resting position, not the current one, so the jolts do not add up to a
        // drift.
        if (ct) ct->transform().setLocalPosition(originalPos + Random::insideUnitSphere() * shakeAmount);
        shakeDuration -= dt * decreaseFactor;
    } else if (shakeDuration <= 0 && ShakeActive) {
        shakeDuration = 0;
        ShakeActive = false;
        if (ct) ct->transform().setLocalPosition(originalPos);
    }
    const vec3 rig = transform().position();
    transform().setPosition(rig + ((target->transform().position() - targetOffset) - rig) * math::clamp01(dt * SmoothDamp));
}

void CameraFollow::ShakeCamera(float duration) {
    if (SceneObject* ct = Camera_T.get()) originalPos = ct->transform().localPosition();
    ShakeActive = true;
    shakeDuration = duration;
}

void CameraFollow::SetTarget(SceneObject* t) {
    PlayerTarget = t;
    ReInit();
    Target = t;
}

void CameraFollow::GameWinState() {
    // originalPos is left alone, so the next ReInit() brings the camera back from this view.
    if (SceneObject* ct = Camera_T.get()) ct->transform().setLocalPosition(GameWinView);
}

void CameraFollow::ZoomCamera() {
    // A tenth of the range per call: from 40 to 60 the target moves by 2, and fixedUpdate() eases
    // the view after it.
    zoomIncrement = (zoomMax - zoomMin) / 10;
    if (targetZoom < zoomMax) targetZoom += zoomIncrement;
}

} // namespace match
