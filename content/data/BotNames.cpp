/*
 * Supplies the bots' display names from one static list.
 */
#include "content/data/BotNames.h"

namespace content {

const std::vector<std::string>& botNames() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and callers share one list.
    static const std::vector<std::string> names = {
        "Whirlwind", "Spinzilla", "Dizzy",     "Torque",   "Orbit",    "Vortex",  "Gyro",     "Twister",
        "Pivot",     "Rotor",     "Cyclone",   "Helix",    "Spiral",   "Momentum", "Zephyr",  "Blitz",
        "Nimbus",    "Quasar",    "Tornado",   "Sprocket", "Wobble",   "Ratchet", "Comet",    "Maelstrom",
        "Eddy",      "Flux",      "Dervish",   "Pirouette", "Revolver", "Top Gun", "Kinetic",  "Spindle",
        "Nova",      "Razor",     "Tempest",   "Bolt",
    };
    return names;
}

} // namespace content
