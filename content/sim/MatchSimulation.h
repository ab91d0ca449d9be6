#pragma once
// Complete headless levels of the real gameplay scene on the virtual clock,
// with a summary per level and an aggregate over a run. A level is over once
// its result dialogue is shown. The levels of one run play on one save
// record, in the data folder, as one player's consecutive levels would.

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
    PilotMode player = PilotMode::Wander;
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
    std::string winner;       // the last top standing; empty while more than one was left
    std::string result;       // the player's level: "win", "loss" or "timeout"
    int playerPlace = 0;      // 1 = won
    int playerKills = 0;
    int winnerSpawn = -1;     // spawn index of the winner, -1 without one
    int reward = 0;           // coins the level paid
    int savedLevel = 0;       // the save record once the level is over
    int savedCoins = 0;
    std::vector<Elimination> eliminations;
    std::vector<double> blasts; // game times of the hazard's blasts
};

// One level with its own seed; `trace` (may be null) receives CSV rows.
MatchResult runMatch(int index, std::uint64_t seed, const SimulationOptions& options, std::ostream* trace);

std::string summaryLine(const MatchResult& r);
std::string summaryJson(const MatchResult& r);
std::string aggregateLine(const std::vector<MatchResult>& results, int spawnPoints, bool json);

// Runs options.matches matches (seeds seed, seed + 1, ...), printing as it goes; returns the exit code.
int runSimulation(const SimulationOptions& options, std::ostream& out);

} // namespace content
