#pragma once
// How one load of a stand-in ends, drawn when the load is made: the scripted
// outcomes first, then the profile's rates. Every load takes the same number
// of draws from the network's stream whatever its outcome, so one format's
// luck does not shift the next load's.

#include <cstddef>

#include "engine/platform/Random.h"
#include "sdk/sim/AdProfile.h"

namespace sdk::sim {

struct LoadDecision {
    LoadOutcome outcome = LoadOutcome::Fill;
    int code = 0;        // LoadOutcome::Error only
    double delay = 0;    // unscaled seconds until the completion
};

// `scriptIndex` is the format's position in its script; advanced when used.
LoadDecision decideLoad(const FormatProfile& format, double timeoutSeconds, engine::RandomSource& random,
                        std::size_t& scriptIndex);

// True with probability `rate` (one draw, always taken).
bool roll(engine::RandomSource& random, double rate);

} // namespace sdk::sim
