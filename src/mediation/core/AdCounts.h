#pragma once
// How many full-screen ads the facade has put on screen in this process, so
// a run can report its ad load (per level, per minute).

namespace mediation {

struct AdCounts {
    int appOpenShown = 0;
    int interstitialShown = 0;
    int rewardedShown = 0;
    // Reward moments paid through OnRewardedVideoCompleteEvent.
    int rewardedCompleted = 0;
};

} // namespace mediation
