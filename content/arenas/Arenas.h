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

engine::SceneObject* buildArena(int index, engine::SceneObject* parent);
engine::SceneObject* buildScenery(int index, engine::SceneObject* parent);
inline constexpr int kSceneryCount = 3;

} // namespace content
