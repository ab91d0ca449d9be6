/*
 * Switches on one arena model and one scenery object, drawn independently, and remembers the
 * arena's index so that activeArena() can find its script later.
 */
#include "match/arena/EnvironmentManager.h"

#include "engine/core/InstanceRef.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "match/arena/ArenaScript.h"

namespace match {

using namespace engine;

namespace {
WeakRef<EnvironmentManager>& current() { return instanceRef<EnvironmentManager>(); }
} // namespace

EnvironmentManager* EnvironmentManager::instance() { return current().get(); }

void EnvironmentManager::awake() {
    // A later manager takes the place of an earlier one.
    current() = this;
    RandomizeEnvironment();
}

void EnvironmentManager::RandomizeEnvironment() {
    // Everything goes off first, so models left active in the scene do not stay on beside the
    // chosen one.
    for (auto& m : arenaModels) {
        if (SceneObject* o = m.get()) o->setActive(false);
    }
    if (arenaModels.empty()) {
        Log::warning("EnvironmentManager has no arena models");
        // The scenery is left as it stands in this case.
        return;
    }
    // The result is used directly as an index, so this relies on range() leaving out its upper
    // bound.
    arenaIndex = Random::range(0, int(arenaModels.size()));
    if (arenaIndex == 0 && ArenaMaterial && !Textures.empty()) {
        ArenaMaterial->setTexture(kAlbedoMap, Textures[std::size_t(Random::range(0, int(Textures.size())))]);
    }
    if (SceneObject* chosen = arenaModels[std::size_t(arenaIndex)].get()) chosen->setActive(true);

    for (auto& s : SurroundingEnvironments) {
        if (SceneObject* o = s.get()) o->setActive(false);
    }
    if (!SurroundingEnvironments.empty()) {
        auto& pick = SurroundingEnvironments[std::size_t(Random::range(0, int(SurroundingEnvironments.size())))];
        if (SceneObject* o = pick.get()) o->setActive(true);
    }
}

ArenaScript* EnvironmentManager::activeArena() const {
    // arenaIndex is public and starts at 0 even with no models, so it is checked before use.
    if (arenaIndex < 0 || arenaIndex >= int(arenaModels.size())) return nullptr;
    SceneObject* o = arenaModels[std::size_t(arenaIndex)].get();
    return o ? o->getComponent<ArenaScript>() : nullptr;
}

} // namespace match
