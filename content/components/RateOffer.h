#pragma once
// When the game offers the kit's star rating: after the player's third won
// level, then after every fifth, until the player has rated or has closed an
// offered dialog twice without rating. Counted in the preferences, so the
// count spans launches. Four or five stars go on to the store's own review.

#include "engine/core/Component.h"
#include "engine/routines/Routine.h"

namespace content {

struct RateOfferState {
    int wins = 0;
    int declines = 0;
    bool rated = false;
    // A due offer the player left before it came up: the next victory makes it.
    bool pending = false;
};

class RateOffer {
public:
    static constexpr int kFirstWin = 3;
    static constexpr int kEveryWins = 5;
    static constexpr int kDeclines = 2;
    // The victory is seen first: the offer comes up this long after its dialogue (real seconds).
    static constexpr float kDelay = 1.2f;

    // Whether the win that made `state.wins` is one to offer the rating after.
    static bool Due(const RateOfferState& state);
    static RateOfferState Stored();

    // Counts a won level; true when the rating is to be offered after it
    // (due now, or left pending by an earlier victory).
    static bool CountWin();
    // Shows the rating dialog as the offer (once nothing else holds it).
    static void Offer();
    // The offer due after this victory waits for the next one.
    static void Postpone();
    // The game's answers to the dialog (a good rating, a decline); once per process.
    static void Listen();
};

// On the victory dialogue: each time it opens, a level was won, and when
// the offer is due it comes up over the dialogue a moment later.
class RateOfferOnWin : public engine::Component {
public:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine offerSoon();
    bool m_waiting = false;
};

} // namespace content
