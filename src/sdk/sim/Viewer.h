#pragma once
// The person in front of the ads, for tests and tools: acts on the full-screen
// ad on screen as a player would (nothing happens when none is up, or when
// the step is not possible yet, e.g. Close during the countdown).

namespace sdk::sim {

class FullScreenOverlay;

class Viewer {
public:
    // The full-screen ad on screen, or null.
    static FullScreenOverlay* current();
    static bool close();   // Close, or Continue on an app-open card
    static bool click();   // click-through on the creative
    static bool skip();    // rewarded: Skip, then confirm the close
};

} // namespace sdk::sim
