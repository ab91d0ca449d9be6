#pragma once
// The facade's pending retries: at most one per ad format and network, so a
// show that keeps finding nothing cannot pile up waits. The delay after the
// n-th consecutive failure is 2^min(6, n) seconds: 2, 4, 8, 16, 32, 64, 64 …

#include <map>
#include <utility>
#include <vector>

#include "shared/SharedEnums.h"

namespace mediation {

enum class AdFormat { AppOpen, Banner, MREC, Interstitial, Rewarded };

const char* ToString(AdFormat format);

class RetryChains {
public:
    static float DelayFor(int attempt);

    // A pending retry: when it runs, on the scaled or the real clock.
    struct Pending {
        AdFormat format;
        shared::Networks network;
        double due = 0;
        bool realTime = false;
    };

    // False when a retry of this format and network is already pending.
    bool begin(AdFormat format, shared::Networks network, double due = 0, bool realTime = false);
    void end(AdFormat format, shared::Networks network);
    bool isPending(AdFormat format, shared::Networks network) const;
    int pending() const { return int(m_pending.size()); }
    std::vector<Pending> list() const;
    void clear() { m_pending.clear(); }

private:
    std::map<std::pair<AdFormat, shared::Networks>, Pending> m_pending;
};

} // namespace mediation
