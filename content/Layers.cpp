/*
 * Gives each of the game's four physics layer numbers its name in the engine's layer table.
 */
#include "content/Layers.h"

#include "engine/physics/Layers.h"

namespace content {

void registerLayers() {
    engine::Layers::define(kCharacterLayer, "Character");
    engine::Layers::define(kArenaLayer, "Arena");
    engine::Layers::define(kEdgeLayer, "ArenaEdge");
    engine::Layers::define(kHazardLayer, "Hazard");
}

} // namespace content
