/*
 * Delivers one physics event to the components on the collider's object and on its body's object.
 * The three public calls differ only in the hook they pass to deliver(), which gathers the
 * receivers first and checks before each one that both colliders are still in the simulation. The
 * result tells the caller whether the pair outlived the callbacks.
 */
#include "engine/physics/PhysicsCallbacks.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/WeakRef.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

// Covers both ways a collider can go: destroyed, when the handle yields null, and disabled, when
// it exists without a slot.
bool live(const WeakRef<Collider>& c) {
    const Collider* p = c.get();
    return p && p->inSimulation();
}

template <class Call>
bool deliver(Collider& self, SceneObject* bodyObject, Collider& other, const char* hook, Call&& call) {
    const WeakRef<Collider> selfRef(&self), otherRef(&other);
    // Callbacks may destroy objects or add components: walk a snapshot of handles.
    std::vector<WeakRef<Component>> receivers;
    auto collect = [&](SceneObject* o) {
        if (!o) return;
        for (const auto& c : o->components()) receivers.emplace_back(c.get());
    };
    collect(&self.object());
    // When the body sits on the collider's own object, a second pass would call each component
    // twice.
    if (bodyObject != &self.object()) collect(bodyObject);

    for (const auto& ref : receivers) {
        if (!live(selfRef) || !live(otherRef)) return false;
        Component* c = ref.get();
        // An earlier receiver may have destroyed or disabled this one; that skips it without
        // ending the delivery.
        if (!c || !c->isActiveAndEnabled()) continue;
        Lifecycle::guarded(*c, hook, [&] { call(*c); });
    }
    // Checked once more because the last receiver can remove a collider too.
    return live(selfRef) && live(otherRef);
}

} // namespace

bool PhysicsCallbacks::contactBegin(Collider& self, SceneObject* selfBodyObject, Collider& other, Contact& contact) {
    return deliver(self, selfBodyObject, other, "onContactBegin", [&](Component& c) {
        // An earlier receiver may have removed the other body (not its collider).
        contact.rigidBody = other.attachedRigidBody();
        c.onContactBegin(contact);
    });
}

bool PhysicsCallbacks::triggerEnter(Collider& self, SceneObject* selfBodyObject, Collider& other) {
    return deliver(self, selfBodyObject, other, "onTriggerEnter", [&](Component& c) { c.onTriggerEnter(other); });
}

bool PhysicsCallbacks::triggerStay(Collider& self, SceneObject* selfBodyObject, Collider& other) {
    return deliver(self, selfBodyObject, other, "onTriggerStay", [&](Component& c) { c.onTriggerStay(other); });
}

} // namespace engine
