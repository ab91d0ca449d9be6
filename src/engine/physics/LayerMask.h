#pragma once
// A set of the 32 object layers, as ray casts take it. Built from layer
// indices or names (see Layers.h); never from a bare int, because passing a
// layer index where a mask is expected is a classic bug.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

class LayerMask {
public:
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t bits) : m_bits(bits) {}

    static constexpr LayerMask everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask nothing() { return LayerMask(0u); }
    // Empty for an index outside 0..31.
    static constexpr LayerMask layer(int index) {
        return index >= 0 && index < 32 ? LayerMask(1u << index) : LayerMask();
    }
    // Unknown names are skipped with a warning.
    static LayerMask named(std::initializer_list<std::string_view> names);
    // Every layer but "IgnoreRaycast".
    static LayerMask defaultRaycastLayers();

    constexpr std::uint32_t value() const { return m_bits; }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (m_bits >> layer) & 1u; }
    constexpr bool intersects(LayerMask other) const { return (m_bits & other.m_bits) != 0; }

    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(m_bits | o.m_bits); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(m_bits & o.m_bits); }
    constexpr LayerMask operator~() const { return LayerMask(~m_bits); }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;

private:
    std::uint32_t m_bits = 0;
};

} // namespace engine
