#pragma once
// Complete headless levels of the real gameplay scene on the virtual clock,
// with a summary per level and an aggregate over a run. A level is over once
// its result dialogue is shown. Match i plays on seed + i and, by default,
// starts from the same starting save as every other match, so its summary
// depends on the seed and i alone: not on the number of jobs, on which
// worker played it or on how the run is split into parts. With progression K
// the run is simulated players of K consecutive levels each, every player
// starting from the starting save.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "sdk/sim/SimSystem.h"
#include "simulate/MatchSummary.h"

namespace simulate {

enum class PilotMode { Idle, Wander };

struct SimulationOptions {
    int matches = 1;
    std::uint64_t seed = 1;
    PilotMode player = PilotMode::Wander;
    double maxSeconds = 600;
    std::string traceFile; // empty: no trace
    double tracePoses = 0; // seconds between pose samples in the trace; 0: none
    bool json = false;
    int jobs = 1;          // worker processes; each takes the next match (or player) when free
    int progression = 0;   // levels per simulated player; 0: every match on the starting save
    std::string startSave; // the starting save file's bytes; empty: a fresh save
    Part part;             // which part of the run this process plays
    bool progress = false; // report progress on stderr
    std::string adProfile; // the stand-ins' profile as given, to name the run
    sdk::sim::StandInSettings standIns; // the stand-ins' profile and seed
    // Each level launches the mediation kit on the stand-ins (consent answered
    // by the platform), so its summary counts the ads it showed; off, the
    // levels play without ads and every count is 0.
    bool ads = false;
    // Runs in each process that plays matches, after any worker is forked:
    // whatever starts threads (an embedded service) must start here, since a
    // fork keeps none of them and may catch one holding a lock. False: no run.
    std::function<bool()> prepareProcess;
};

// One level with its own seed; `trace` (may be null) receives the match's events as JSON lines.
MatchResult runMatch(int index, std::uint64_t seed, const SimulationOptions& options, std::ostream* trace);

// What the run's parts must agree on.
RunDescription describeRun(const SimulationOptions& options);

// Runs this part's share of options.matches matches (match i on seed + i),
// printing as it goes; returns the exit code.
int runSimulation(const SimulationOptions& options, std::ostream& out);

} // namespace simulate
