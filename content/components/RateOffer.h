#pragma once
// When the game offers the kit's star rating: after the player's third won
// level, then after every fifth, until the player has rated or has closed an
// offered dialog twice without rating. Counted in the preferences, so the
// count spans launches. Four or five stars go on to the store's own review.

#include "engine/core/Component.h"

namespace content {

struct RateOfferState {
    int wins = 0;
    int declines = 0;
    bool rated = false;
};

class RateOffer {
public:
    static constexpr int kFirstWin = 3;
    static constexpr int kEveryWins = 5;
    static constexpr int kDeclines = 2;

    // Whether the win that made `state.wins` is one to offer the rating after.
    static bool Due(const RateOfferState& state);
    static RateOfferState Stored();

    // Counts a won level and shows the rating dialog when it is due.
    static void CountWin();
    // The game's answers to the dialog (a good rating, a decline); once per process.
    static void Listen();
};

// On the victory dialogue: each time it opens, a level was won.
class RateOfferOnWin : public engine::Component {
public:
    void onEnable() override { RateOffer::CountWin(); }
};

} // namespace content
