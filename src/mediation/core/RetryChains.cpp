/*
 * Bookkeeping alone: no timer runs here, so whoever begins an entry must also wait and end it.
 */
#include "mediation/core/RetryChains.h"

#include <algorithm>
#include <cmath>

namespace mediation {

const char* ToString(AdFormat format) {
    switch (format) {
    case AdFormat::AppOpen: return "app open";
    case AdFormat::Banner: return "banner";
    case AdFormat::MREC: return "MREC banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    }
    return "ad";
}

// An attempt of 3 gives 8 seconds and 9 is held at 64; zero or a negative attempt gives 1.
float RetryChains::DelayFor(int attempt) { return std::ldexp(1.0f, std::clamp(attempt, 0, 6)); }

// A map insert leaves an existing entry as it is, so a refused begin does not move its due time.
bool RetryChains::begin(AdFormat format, shared::Networks network, double due, bool realTime) {
    return m_pending.insert({{format, network}, Pending{format, network, due, realTime}}).second;
}

std::vector<RetryChains::Pending> RetryChains::list() const {
    std::vector<Pending> out;
    for (const auto& [key, p] : m_pending) out.push_back(p);
    return out;
}

void RetryChains::end(AdFormat format, shared::Networks network) { m_pending.erase({format, network}); }

bool RetryChains::isPending(AdFormat format, shared::Networks network) const {
    return m_pending.count({format, network}) != 0;
}

} // namespace mediation
