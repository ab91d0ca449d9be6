/*
 * Turns a run's size and a part's index into the block of units that part plays.
 */
#include "simulate/RunPlan.h"

#include <algorithm>
#include <cstdint>

namespace simulate {

RunPlan::RunPlan(int totalMatches, int progression, Part part) {
    const int perUnit = std::max(progression, 1);
    const int unitCount = (totalMatches + perUnit - 1) / perUnit;
    const int count = std::max(part.count, 1);
    // A part ends where the next begins, so no unit is lost or repeated: 10 units in 3 parts split
    // at 0, 3, 6 and 10.
    const auto bound = [&](int i) { return int(std::int64_t(unitCount) * i / count); };
    for (int u = bound(part.index); u < bound(part.index + 1); ++u) {
        Unit unit;
        unit.firstMatch = u * perUnit;
        // The last unit may be shorter: 10 matches in units of 3 leave it one.
        unit.matches = std::min(perUnit, totalMatches - unit.firstMatch);
        unit.player = progression > 0 ? u : -1;
        units.push_back(unit);
    }
    if (!units.empty()) firstMatch = units.front().firstMatch;
    for (const Unit& u : units) matchCount += u.matches;
}

} // namespace simulate
