#pragma once
// Making tweens. Each starts at once (or after its delay), captures its start
// value when it starts, and runs on scaled time unless told otherwise.
// Transform tweens are tied to their object: they stop silently once it is destroyed.

#include <functional>

#include "engine/core/MathUtil.h"
#include "engine/tween/Tween.h"

namespace engine {

class SceneObject;

enum class RotateMode {
    Shortest,  // the shortest arc to the target orientation
    Beyond360, // each Euler angle moves numerically, so 0 -> 360 about Y is a full turn
};

namespace tween {

// The getter is read once, when the tween starts.
Tween value(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
Tween value(float from, float to, float duration, std::function<void(float)> setter);
// The pointee must outlive the tween (or tie the tween to its owner with setTarget).
Tween value(float* target, float to, float duration);

Tween position(SceneObject& object, vec3 to, float duration);
Tween localPosition(SceneObject& object, vec3 to, float duration);
Tween localScale(SceneObject& object, vec3 to, float duration);
Tween rotation(SceneObject& object, quat to, float duration);
Tween localRotation(SceneObject& object, quat to, float duration);
// To local Euler angles in degrees.
Tween localRotate(SceneObject& object, vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Shortest);
// Adds `degrees` about `axis` (in the object's own frame) to its local rotation;
// any amount, so 360 is one full turn and 720 two.
Tween localRotateBy(SceneObject& object, vec3 axis, float degrees, float duration);

// Kills every tween tied to `object`; returns how many.
int killAll(SceneObject& object, bool complete = false);

} // namespace tween
} // namespace engine
