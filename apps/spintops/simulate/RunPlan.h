#pragma once
// Which matches a run, or one part of it, plays, in the units handed to
// workers: one match on the starting save, or one simulated player's
// consecutive levels. A part takes a contiguous block of the run's units, so
// the parts of a run hold every match once, in index order.

#include <vector>

#include "simulate/MatchSummary.h"

namespace simulate {

struct Unit {
    int firstMatch = 0;
    int matches = 1;
    int player = -1; // the simulated player; -1 for a match on the starting save
};

struct RunPlan {
    RunPlan(int totalMatches, int progression, Part part);
    std::vector<Unit> units;
    int firstMatch = 0; // of this part
    int matchCount = 0; // in this part
};

} // namespace simulate
