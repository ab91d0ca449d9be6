#pragma once
// Complete headless levels of the real gameplay scene on the virtual clock,
// with a summary per level and an aggregate over a run. A level is over once
// its result dialogue is shown. The levels of one run play on one save
// record, in the data folder, as one player's consecutive levels would;
// with several jobs, each worker process is a player of its own.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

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
    int jobs = 1;          // worker processes; each plays every jobs-th match on its own save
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

// Runs options.matches matches (seeds seed, seed + 1, ...), printing as it goes; returns the exit code.
int runSimulation(const SimulationOptions& options, std::ostream& out);

} // namespace simulate
