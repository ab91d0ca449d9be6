#pragma once
// Why the latest walk of the network priority list passed over each network,
// per ad format: for diagnostics and tests. A walk from index 0 starts a new
// record; the record ends where an ad was found or the format's retry began.

#include <map>
#include <string>
#include <vector>

#include "mediation/core/RetryChains.h"
#include "shared/SharedEnums.h"

namespace mediation {

struct WalkSkip {
    shared::Networks network;
    std::string why;
};

class PriorityWalks {
public:
    void start(AdFormat format) { m_last[format].clear(); }
    void skip(AdFormat format, shared::Networks network, std::string why) {
        m_last[format].push_back({network, std::move(why)});
    }
    // A show refused before any network was tried: the record holds the reason alone (network AUTO).
    void refuse(AdFormat format, std::string why) {
        m_last[format] = {{shared::Networks::AUTO, std::move(why)}};
    }
    const std::vector<WalkSkip>& last(AdFormat format) const {
        static const std::vector<WalkSkip> none;
        auto it = m_last.find(format);
        return it == m_last.end() ? none : it->second;
    }

private:
    std::map<AdFormat, std::vector<WalkSkip>> m_last;
};

} // namespace mediation
