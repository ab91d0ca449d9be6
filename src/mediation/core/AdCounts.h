#pragma once
// How many full-screen ads the facade has put on screen in this process, so
// a run can report its ad load (per level, per minute), and what the
// networks' paid events were worth.

#include <cstdint>

namespace mediation {

struct AdCounts {
    int appOpenShown = 0;
    int interstitialShown = 0;
    int rewardedShown = 0;
    // Reward moments paid through OnRewardedVideoCompleteEvent.
    int rewardedCompleted = 0;
    // Paid events of every format, and their sum in micros of their currency
    // (the stand-ins all pay in one currency, the profile's).
    int paidEvents = 0;
    std::int64_t paidMicros = 0;
};

} // namespace mediation
