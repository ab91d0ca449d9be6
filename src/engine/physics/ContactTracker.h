#pragma once
// Internal: remembers which collider pairs touched at the previous physics
// step, so that contact-begin and trigger-enter fire once per touch. A pair
// starts touching when its closest points come within kContactOffset, and
// keeps touching for as long as the physics still reports points for it;
// that hysteresis keeps resting bodies from flickering in and out of touch.

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct ColliderPair {
    std::uint64_t lo = 0; // the smaller collider id
    std::uint64_t hi = 0;
    friend auto operator<=>(const ColliderPair&, const ColliderPair&) = default;
};

class ContactTracker {
public:
    static constexpr float kContactOffset = 0.01f;

    struct Observation {
        ColliderPair pair;
        float minSeparation = 0;
    };
    struct Outcome {
        bool touching = false;
        bool began = false;
    };

    // `observed` holds the pairs the physics reports points for this step,
    // sorted and unique. Writes one outcome per observation; pairs not observed stop touching.
    void update(std::span<const Observation> observed, std::vector<Outcome>& out);
    // Ends every touch of this collider (it left the simulation).
    void forget(std::uint64_t colliderId);
    void clear() { m_touching.clear(); }
    std::size_t touchingCount() const { return m_touching.size(); }

private:
    std::vector<ColliderPair> m_touching; // sorted
    std::vector<ColliderPair> m_next;
};

} // namespace engine
