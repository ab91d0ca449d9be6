#pragma once
// Names of the 32 object layers (SceneObject::layer()). The names are a
// property of the game, shared by every engine in the process; which layers
// collide is per physics world (see Physics.h).

#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;

    // -1 when no layer has this name.
    static int nameToLayer(std::string_view name);
    // Empty for an unnamed layer or an index outside 0..31.
    static std::string layerToName(int layer);
    // Names (or, with an empty name, unnames) a layer. Fails with a warning for
    // an index outside 0..31, the built-in layers, or a name another layer has.
    static bool define(int layer, std::string name);
};

} // namespace engine
