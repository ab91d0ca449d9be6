#pragma once
// Internal: hands contact and trigger events to the enabled components of
// the objects involved: the collider's object and, when it differs, the
// object of the body the collider belongs to. Delivery stops as soon as either
// collider leaves the simulation (a callback disabled or destroyed it), so no
// component hears of a pair that no longer exists.

#include "engine/physics/Contact.h"

namespace engine {

class Collider;
class SceneObject;

class PhysicsCallbacks {
public:
    // Each returns false when the event went stale during delivery.
    static bool contactBegin(Collider& self, SceneObject* selfBodyObject, Collider& other, Contact& contact);
    static bool triggerEnter(Collider& self, SceneObject* selfBodyObject, Collider& other);
    static bool triggerStay(Collider& self, SceneObject* selfBodyObject, Collider& other);
};

} // namespace engine
