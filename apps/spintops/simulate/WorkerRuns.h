#pragma once
// Playing a run's units: in this process, or spread over worker processes.
// Each worker takes the next unit from the parent as soon as it is free
// (one pipe from the parent to each worker, one back), so a run of uneven
// matches keeps every worker busy to the end. A worker's home is
// "worker-w" under the data folder (its project service's stores, its
// trace part); each unit plays in "worker-w/unit", made afresh from the
// starting save. Summaries are printed in match order as they complete.
// With a trace file, each worker writes its own part and the parts are
// merged in match order at the end.

#include <filesystem>
#include <functional>
#include <iosfwd>

#include "simulate/MatchSimulation.h"
#include "simulate/Progress.h"
#include "simulate/RunPlan.h"

namespace simulate {

// The home of worker w (0 for a run in this process) under the data folder.
std::filesystem::path workerHome(const std::filesystem::path& dataRoot, int worker);

// Plays one unit's matches in order in `home`'s unit folder, handing each
// summary to `played`; false when the folder could not be had or `played` refused.
bool playUnit(const Unit& unit, const SimulationOptions& options, const std::filesystem::path& home,
              const std::filesystem::path& dataRoot, std::ostream* trace,
              const std::function<bool(MatchResult&)>& played);

// False (logged) when a worker could not start or failed.
bool runInWorkers(const SimulationOptions& options, const RunPlan& plan, std::ostream& out, RunTally& tally,
                  Progress& progress);

} // namespace simulate
