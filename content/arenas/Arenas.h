#pragma once
// The arena models and the scenery around them. Each model keeps its spawn
// points under its first child and its waypoints under its second.

#include <memory>
#include <vector>

#include "engine/core/Objects.h"
#include "engine/render/Material.h"

namespace content {

inline constexpr int kArenaCount = 3;
inline constexpr int kSpawnPoints = 10;

// The shared floor material of arena 0, whose texture the environment draws.
std::shared_ptr<engine::Material> arenaZeroMaterial();
std::vector<std::shared_ptr<engine::Texture>> arenaZeroTextures();

// The floor each arena model stands on: a disc of `extent` radius or a square
// of `extent` half side, its surface at `floorY`.
struct ArenaOutline {
    bool round = true;
    float extent = 0;
    float floorY = 0;
};
ArenaOutline arenaOutline(int index);

engine::SceneObject* buildArena(int index, engine::SceneObject* parent);
engine::SceneObject* buildScenery(int index, engine::SceneObject* parent);
inline constexpr int kSceneryCount = 3;

} // namespace content
