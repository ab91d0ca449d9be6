#pragma once
// The result of a ray cast (see Physics.h). Pointers are valid until the
// hit object changes (destroyed, disabled); do not keep them across frames.

#include "engine/core/MathUtil.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct RaycastHit {
    vec3 point{0};
    vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  // the collider's object
    RigidBody* rigidBody = nullptr; // the body the collider belongs to, if any
};

} // namespace engine
