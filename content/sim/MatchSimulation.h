#pragma once
// Complete headless matches of the real gameplay scene on the virtual clock,
// with a summary per match and an aggregate over a run.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace content {

enum class PilotMode { Idle, Wander };

struct SimulationOptions {
    int matches = 1;
    std::uint64_t seed = 1;
    PilotMode player = PilotMode::Idle;
    double maxSeconds = 600;
    std::string traceFile; // empty: no trace
    bool json = false;
};

struct Elimination {
    double t;
    std::string killed;
    std::string attacker;
};

struct MatchResult {
    int match = 0;
    std::uint64_t seed = 0;
    int arena = 0;
    double duration = 0;
    std::string winner;       // empty on a timeout
    std::string result;       // "finished" or "timeout"
    int playerPlace = 0;      // 1 = won
    int playerKills = 0;
    int winnerSpawn = -1;     // spawn index of the winner, -1 on a timeout
    std::vector<Elimination> eliminations;
};

// One match with its own seed; `trace` (may be null) receives CSV rows.
MatchResult runMatch(int index, std::uint64_t seed, const SimulationOptions& options, std::ostream* trace);

std::string summaryLine(const MatchResult& r);
std::string summaryJson(const MatchResult& r);
std::string aggregateLine(const std::vector<MatchResult>& results, int spawnPoints, bool json);

// Runs options.matches matches (seeds seed, seed + 1, ...), printing as it goes; returns the exit code.
int runSimulation(const SimulationOptions& options, std::ostream& out);

} // namespace content
