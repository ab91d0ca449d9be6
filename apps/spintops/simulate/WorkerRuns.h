#pragma once
// Simulated matches spread over worker processes. Worker w plays matches
// w, w + jobs, w + 2·jobs, … as a player of its own (save and preferences
// in "player-w" under the data folder) and hands each summary back through
// a pipe; the summaries are printed in match order as they complete, each
// with its `player`. With a trace file, each worker writes its own part and
// the parts are merged in match order at the end. The same seed and number
// of jobs give the same summaries.

#include <iosfwd>
#include <vector>

#include "simulate/MatchSimulation.h"

namespace simulate {

// False (logged) when a worker could not start or failed.
bool runInWorkers(const SimulationOptions& options, std::ostream& out, std::vector<MatchResult>& results);

} // namespace simulate
