/*
 * Forwards static calls to the engine's PhysicsWorld. Queries go through existing() and fall back
 * to a fixed answer when there is no engine or no world; the setters need a running engine and ask
 * it for the service.
 */
#include "engine/physics/Physics.h"

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
PhysicsWorld* existing() {
    Engine* e = Engine::tryGet();
    return e ? e->findService<PhysicsWorld>() : nullptr;
}
// Reported by gravity() while there is no world to ask.
constexpr vec3 kDefaultGravity{0, -9.81f, 0};
} // namespace

vec3 Physics::gravity() {
    PhysicsWorld* w = existing();
    return w ? w->gravity() : kDefaultGravity;
}

void Physics::setGravity(vec3 g) { Engine::get().service<PhysicsWorld>().setGravity(g); }

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    Engine::get().service<PhysicsWorld>().ignoreLayerCollision(a, b, ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = existing();
    // Without a world the answer is false, which matches a new layer matrix, where every pair
    // collides.
    return w && w->getIgnoreLayerCollision(a, b);
}

bool Physics::raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask layerMask, RaycastHit& hit,
                      bool hitTriggers, const SceneObject* ignore) {
    PhysicsWorld* w = existing();
    // With no world this returns false and leaves `hit` untouched.
    return w && w->raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers, ignore);
}

bool Physics::raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask layerMask) {
    // Filled in and dropped, as the caller wants only yes or no; triggers are not hit and no
    // object is ignored.
    RaycastHit hit;
    return raycast(origin, direction, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> Physics::raycastAll(vec3 origin, vec3 direction, float maxDistance, LayerMask layerMask,
                                            bool hitTriggers, const SceneObject* ignore) {
    PhysicsWorld* w = existing();
    return w ? w->raycastAll(origin, direction, maxDistance, layerMask, hitTriggers, ignore) : std::vector<RaycastHit>{};
}

} // namespace engine
