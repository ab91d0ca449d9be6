#pragma once
// A walk of the network priority list and its record. Every format's request
// and show walks the list the same way, from an index: past the end it ends
// (a retry or a no-fill), an entry it cannot use is passed over (logged, and
// recorded why), and at a network that serves the format the format's own
// step decides. Each walk's rules say which networks serve the format and
// what is logged and recorded at the others.
//
// PriorityWalks keeps why the latest walk of each format passed over each
// network: for diagnostics and tests. A walk from index 0 starts a new
// record; the record ends where an ad was found or the format's retry began.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mediation/core/RetryChains.h"
#include "shared/SharedEnums.h"

namespace mediation {

// What a walk does at an entry it cannot use.
struct PassOver {
    enum class Then { Next, Stop };
    // The line logged, "{}" standing for the entry; empty: none.
    std::string line{};
    bool warn = false;
    // Recorded among the walk's skips (and logged); empty: not recorded.
    std::string why{};
    Then then = Then::Next;
};

// The rules of one walk: a format's request, show or availability check.
struct WalkRules {
    AdFormat format;
    // The networks that serve the format.
    std::vector<shared::Networks> serving;
    // Logged at every entry, "{}" standing for it; empty: none.
    std::string entered;
    PassOver unsupported; // a network that does not serve the format
    PassOver invalid;     // an entry that is no network
    // A serving network that was never started; none: the step decides.
    std::optional<PassOver> notStarted;

    // What to do at `network`; null when the format's step decides.
    const PassOver* passOver(shared::Networks network, bool started) const;
};

// How a format's step at a serving network leaves the walk.
enum class StepEnd {
    Done,  // the network has the ad, or the walk stops here
    Next,  // passed over: the walk goes on at the next entry
    NoFill // nothing here nor on its way: the walk ends as past the last entry
};

// What one walk does besides its rules.
struct WalkSteps {
    // At every entry, before its line.
    std::function<void(int)> enter;
    std::function<StepEnd(int, shared::Networks)> serve;
    // Past the last entry, or at a step's NoFill.
    std::function<void()> end;
    // Walked instead of the first entry (a placement's own network).
    shared::Networks first = shared::Networks::AUTO;
};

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
