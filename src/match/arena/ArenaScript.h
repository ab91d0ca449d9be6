#pragma once
// An arena model's spawn points (under its first child) and waypoints (under
// its second child), collected when the model starts. Spawn point 0 is the player's.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"

namespace match {

class ArenaScript : public engine::Component {
public:
    engine::WeakRef<engine::SceneObject> spawnpointsParent;
    engine::WeakRef<engine::SceneObject> waypointsParent;
    std::vector<engine::WeakRef<engine::SceneObject>> _transformsSpawning;
    std::vector<engine::WeakRef<engine::SceneObject>> _transformsPositions;
    std::vector<engine::WeakRef<engine::SceneObject>> spawnPositions;
    std::vector<engine::WeakRef<engine::SceneObject>> waypoints;

    void start() override;
};

} // namespace match
