/*
 * Walks the first two child subtrees at start and appends their active descendants, at any depth,
 * to the matching list.
 */
#include "match/arena/ArenaScript.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

namespace match {

using namespace engine;

namespace {
// Active objects of the subtree in depth-first order, the root first.
void collectActive(SceneObject& o, std::vector<WeakRef<SceneObject>>& out) {
    // An inactive object cuts off its whole subtree.
    if (!o.activeInHierarchy()) return;
    out.emplace_back(&o);
    for (int i = 0; i < o.transform().childCount(); ++i) collectActive(o.transform().child(i)->object(), out);
}

void fill(SceneObject* parent, std::vector<WeakRef<SceneObject>>& work, std::vector<WeakRef<SceneObject>>& out) {
    work.clear();
    if (!parent) return;
    collectActive(*parent, work);
    // Index 0 is the parent itself, so it is skipped; an inactive parent leaves work empty and
    // adds nothing.
    for (std::size_t i = 1; i < work.size(); ++i) out.push_back(work[i]);
}
} // namespace

void ArenaScript::start() {
    Transform& t = transform();
    spawnpointsParent = t.childCount() > 0 ? &t.child(0)->object() : nullptr;
    waypointsParent = t.childCount() > 1 ? &t.child(1)->object() : nullptr;
    if (!spawnpointsParent || !waypointsParent) {
        // Only a warning: the list of a missing parent stays empty while the other is still
        // filled.
        Log::warning("Arena '" + object().name() + "' needs spawn points under its first child and waypoints under its second");
    }
    fill(spawnpointsParent.get(), _transformsSpawning, spawnPositions);
    fill(waypointsParent.get(), _transformsPositions, waypoints);
}

} // namespace match
