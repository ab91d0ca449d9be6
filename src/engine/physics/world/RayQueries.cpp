// Ray casts: the dynamics world for the layers it holds, then the probe-only
// world, with one callback so the closest hit carries over.

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/Physics.h"
#include "engine/physics/RayCast.h"
#include "engine/physics/world/WorldImpl.h"

namespace engine {

using namespace detail;

// True means that the ray was cast, not that it hit; hits are left in cb. The end points are
// handed back because hit fractions mean nothing without them.
bool PhysicsWorld::Impl::castRay(vec3 origin, vec3 direction, float maxDistance, RayCollector& cb, btVector3& from,
                                 btVector3& to) {
    flush();
    const float len = glm::length(direction);
    const bool finiteOrigin = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z);
    // The comparisons are negated so that NaN fails them as well. An infinite maxDistance passes
    // and is capped on the next line.
    if (!(len > 1e-6f) || !(maxDistance > 0) || !std::isfinite(len) || !finiteOrigin) return false;
    const float distance = std::min(maxDistance, Physics::kMaxRayDistance);
    from = bt(origin);
    // The direction need not be unit length: (0, 0, 2) with a distance of 10 ends 10 units away.
    to = bt(origin + direction / len * distance);
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // The probe world goes second: the callback's closest fraction carries over.
    if (cb.mask.intersects(LayerMask(mainLayers))) physics::rayTest(world, from, to, cb);
    if (cb.mask.intersects(LayerMask(probeLayers))) {
        // Markers are added one by one (an arena's rim in order round it), which
        // leaves a lopsided tree; rebuilt whole, rays visit far fewer nodes.
        if (probeTreeStale) probeBroadphase.optimize();
        probeTreeStale = false;
        // Moved probes only mark the grid stale, so many moves between two rays cost one rebuild,
        // and none while no ray's mask reaches the probe layers.
        if (probeGridStale) probeGrid.rebuild(probeWorld);
        probeGridStale = false;
        if (probeGrid.mayMeet(from, to)) physics::rayTest(probeWorld, from, to, cb);
    }
    return true;
}

RaycastHit PhysicsWorld::Impl::toHit(const RayCollector::Found& f, const btVector3& from, const btVector3& to) const {
    RaycastHit hit;
    hit.point = gl(from.lerp(to, f.fraction));
    hit.normal = glm::normalize(gl(f.normal));
    hit.distance = f.fraction * float((to - from).length());
    hit.collider = f.slot->collider;
    hit.object = &f.slot->collider->object();
    hit.rigidBody = f.slot->owner ? f.slot->owner->rb : nullptr;
    return hit;
}

bool PhysicsWorld::raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                           bool hitTriggers, const SceneObject* ignore) {
    RayCollector cb;
    cb.mask = mask;
    cb.hitTriggers = hitTriggers;
    cb.ignore = ignore;
    btVector3 from, to;
    // On a miss or an unusable ray, hit keeps whatever the caller had in it.
    if (!m_impl->castRay(origin, direction, maxDistance, cb, from, to) || !cb.best.slot) return false;
    hit = m_impl->toHit(cb.best, from, to);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(vec3 origin, vec3 direction, float maxDistance, LayerMask mask,
                                                 bool hitTriggers, const SceneObject* ignore) {
    RayCollector cb;
    cb.mask = mask;
    cb.hitTriggers = hitTriggers;
    cb.ignore = ignore;
    // The collector then leaves its closest fraction alone, so a near hit does not cut off those
    // behind it, in either world.
    cb.collectAll = true;
    btVector3 from, to;
    std::vector<RaycastHit> hits;
    if (!m_impl->castRay(origin, direction, maxDistance, cb, from, to)) return hits;
    // Hits arrive in traversal order. Equal fractions are ordered by slot id, which keeps the
    // result independent of how the trees are laid out.
    std::sort(cb.all.begin(), cb.all.end(), [](const RayCollector::Found& a, const RayCollector::Found& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.slot->id < b.slot->id;
    });
    hits.reserve(cb.all.size());
    for (const auto& f : cb.all) hits.push_back(m_impl->toHit(f, from, to));
    return hits;
}

} // namespace engine
