/*
 * Compares this step's sorted pairs with those touching at the previous step, in one pass without
 * lookups.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

namespace engine {

void ContactTracker::update(std::span<const Observation> observed, std::vector<Outcome>& out) {
    out.clear();
    out.reserve(observed.size());
    m_next.clear();
    // Both lists are sorted: one merge walk.
    auto prev = m_touching.begin();
    for (const Observation& o : observed) {
        while (prev != m_touching.end() && *prev < o.pair) ++prev;
        const bool was = prev != m_touching.end() && *prev == o.pair;
        // A new pair at 0.015 is not touching yet; one that began at 0.005 still is at 0.015.
        const bool now = was || o.minSeparation <= kContactOffset;
        out.push_back({now, now && !was});
        if (now) m_next.push_back(o.pair);
    }
    // Pairs not observed were never copied, so they end here.
    m_touching.swap(m_next);
}

void ContactTracker::forget(std::uint64_t colliderId) {
    std::erase_if(m_touching, [&](const ColliderPair& p) { return p.lo == colliderId || p.hi == colliderId; });
}

} // namespace engine
