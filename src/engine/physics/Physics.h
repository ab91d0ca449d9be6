#pragma once
// Static facade over the running engine's PhysicsWorld: gravity, the layer
// collision matrix and ray casts. Queries never create the world; with no
// world they hit nothing.

#include <limits>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class SceneObject;

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Longest distance a ray travels; longer (or infinite) casts are cut here.
    static constexpr float kMaxRayDistance = 10000.0f;

    static vec3 gravity();
    static void setGravity(vec3 gravity);

    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);

    // Closest hit on a collider whose object's layer is in `layerMask`; see PhysicsWorld::raycast.
    static bool raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask layerMask, RaycastHit& hit,
                        bool hitTriggers = false, const SceneObject* ignore = nullptr);
    static bool raycast(vec3 origin, vec3 direction, float maxDistance = kInfinity,
                        LayerMask layerMask = LayerMask::defaultRaycastLayers());
    static std::vector<RaycastHit> raycastAll(vec3 origin, vec3 direction, float maxDistance = kInfinity,
                                              LayerMask layerMask = LayerMask::defaultRaycastLayers(),
                                              bool hitTriggers = false, const SceneObject* ignore = nullptr);
};

} // namespace engine
