#pragma once
// Which pairs of the 32 layers may touch. Symmetric; every pair collides
// until told otherwise.

#include <array>
#include <cstdint>

namespace engine {

class LayerCollisionMatrix {
public:
    LayerCollisionMatrix() { m_rows.fill(0xFFFFFFFFu); }

    // Out-of-range layers are ignored by set and collide by collides.
    void set(int a, int b, bool collide) {
        if (!valid(a) || !valid(b)) return;
        setBit(a, b, collide);
        setBit(b, a, collide);
    }
    bool collides(int a, int b) const {
        if (!valid(a) || !valid(b)) return true;
        return (m_rows[std::size_t(a)] >> b) & 1u;
    }

private:
    static bool valid(int layer) { return layer >= 0 && layer < 32; }
    void setBit(int row, int bit, bool on) {
        auto& r = m_rows[std::size_t(row)];
        r = on ? (r | (1u << bit)) : (r & ~(1u << bit));
    }
    std::array<std::uint32_t, 32> m_rows;
};

} // namespace engine
