#pragma once
// What Component::onContactBegin receives: the other side of a touch that
// just started, seen from the receiving collider. Pointers are valid for the
// duration of the callback only.

#include <vector>

#include "engine/core/MathUtil.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
    vec3 point{0};
    vec3 normal{0};       // points from the other collider towards the receiver
    float separation = 0; // negative when the shapes overlap
};

struct Contact {
    Collider* collider = nullptr;     // the other collider
    SceneObject* object = nullptr;    // the other collider's object
    RigidBody* rigidBody = nullptr;   // the other collider's body; null when static
    Collider* thisCollider = nullptr; // the receiver's own collider of this touch
    std::vector<ContactPoint> points;
    // The other body's velocity minus the receiver's, before the step resolved the touch.
    vec3 relativeVelocity{0};
};

} // namespace engine
