/*
 * Keeps one process-wide table of layer names and builds layer masks from it. Lookups are linear
 * scans over the 32 entries, and define() keeps non-empty names unique, so a name leads to one
 * layer at most.
 */
#include "engine/physics/Layers.h"

#include <array>

#include "engine/physics/LayerMask.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

std::array<std::string, Layers::kCount>& names() {
    // Built on first use, so other static initialisers can already look up names.
    static std::array<std::string, Layers::kCount> table = [] {
        std::array<std::string, Layers::kCount> t;
        t[Layers::kDefault] = "Default";
        t[Layers::kIgnoreRaycast] = "IgnoreRaycast";
        return t;
    }();
    return table;
}

bool builtIn(int layer) { return layer == Layers::kDefault || layer == Layers::kIgnoreRaycast; }

} // namespace

int Layers::nameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    const auto& table = names();
    for (int i = 0; i < kCount; ++i) {
        if (table[i] == name) return i;
    }
    return -1;
}

std::string Layers::layerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return names()[layer];
}

bool Layers::define(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Log::warning("Layer index " + std::to_string(layer) + " is outside 0..31");
        return false;
    }
    if (builtIn(layer)) {
        Log::warning("Layer " + std::to_string(layer) + " is built in and keeps its name");
        return false;
    }
    const int owner = nameToLayer(name);
    // Giving a layer the name it already has is allowed. An empty name finds no owner, so several
    // layers can be unnamed.
    if (owner >= 0 && owner != layer) {
        Log::warning("Layer name '" + name + "' is already used by layer " + std::to_string(owner));
        return false;
    }
    names()[layer] = std::move(name);
    return true;
}

LayerMask LayerMask::named(std::initializer_list<std::string_view> layerNames) {
    // Starts empty, so a list of nothing but unknown names gives a mask that contains no layer.
    LayerMask mask;
    for (std::string_view n : layerNames) {
        const int layer = Layers::nameToLayer(n);
        if (layer < 0) {
            Log::warning("LayerMask: no layer is named '" + std::string(n) + "'");
            continue;
        }
        mask = mask | LayerMask::layer(layer);
    }
    return mask;
}

// Clears bit 2 alone, giving 0xFFFFFFFB; unnamed layers stay included.
LayerMask LayerMask::defaultRaycastLayers() { return ~LayerMask::layer(Layers::kIgnoreRaycast); }

} // namespace engine
