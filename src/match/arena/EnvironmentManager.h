#pragma once
// Picks one arena model and one scenery variant at random when created;
// arena 0 also gets a random floor texture.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "engine/render/Material.h"

namespace match {

class ArenaScript;

inline constexpr const char* kAlbedoMap = "_AlbedoMap";

class EnvironmentManager : public engine::Component {
public:
    // The last manager created.
    static EnvironmentManager* instance();

    std::vector<std::shared_ptr<engine::Texture>> Textures;
    std::vector<engine::WeakRef<engine::SceneObject>> SurroundingEnvironments;
    std::vector<engine::WeakRef<engine::SceneObject>> arenaModels;
    std::shared_ptr<engine::Material> ArenaMaterial;
    int arenaIndex = 0;

    void RandomizeEnvironment();
    // The ArenaScript of arenaModels[arenaIndex], or null.
    ArenaScript* activeArena() const;

    void awake() override;
};

} // namespace match
