/*
 * Draws latency and all three rates first and only then looks at the script, which keeps the
 * number of draws fixed at four.
 */
#include "sdk/sim/LoadDecision.h"

namespace sdk::sim {

// The comparison is strict and the draw stays below 1, so rate 0 never succeeds and rate 1 always
// does.
bool roll(engine::RandomSource& random, double rate) {
    const double draw = double(random.next() >> 11) * (1.0 / 9007199254740992.0); // [0, 1)
    return draw < rate;
}

LoadDecision decideLoad(const FormatProfile& format, double timeoutSeconds, engine::RandomSource& random,
                        std::size_t& scriptIndex) {
    const double latencyDraw = double(random.next() >> 11) * (1.0 / 9007199254740992.0);
    const bool error = roll(random, format.errorRate);
    const bool nullNull = roll(random, format.nullNullRate);
    const bool fill = roll(random, format.fill);

    LoadDecision d;
    d.delay = format.latencyMin + (format.latencyMax - format.latencyMin) * latencyDraw;
    if (scriptIndex < format.script.size()) {
        const ScriptedLoad& s = format.script[scriptIndex++];
        d.outcome = s.outcome;
        d.code = s.code;
    } else if (error) {
        // Each rate applies to what the earlier ones left: with errorRate 0.1, nullNullRate 0.1
        // and fill 0.5, ads fill 0.9 * 0.9 * 0.5 = 40.5% of the time.
        d.outcome = LoadOutcome::NetworkError;
    } else if (nullNull) {
        d.outcome = LoadOutcome::NullNull;
    } else {
        d.outcome = fill ? LoadOutcome::Fill : LoadOutcome::NoFill;
    }
    if (d.outcome == LoadOutcome::Timeout) d.delay = timeoutSeconds;
    return d;
}

} // namespace sdk::sim
