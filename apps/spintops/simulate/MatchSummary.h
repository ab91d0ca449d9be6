#pragma once
// What one simulated level leaves behind, and its text and JSON forms. The
// JSON form reads back, so worker processes can hand their levels over.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace simulate {

struct Elimination {
    double t;
    std::string killed;
    std::string attacker;
};

// The full-screen ads the mediation kit put on screen during one level.
struct AdLoad {
    int appOpenShown = 0;
    int interstitialShown = 0;
    int rewardedShown = 0;
    int rewardedCompleted = 0; // videos that paid their reward
    int paidEvents = 0;        // the networks' paid events (every format)
    double revenue = 0;        // their worth, in the profile's currency
};

struct MatchResult {
    int match = 0;
    std::uint64_t seed = 0;
    int player = -1;          // which simulated player (worker) played it; -1 in a single-player run
    int arena = 0;
    double duration = 0;      // game seconds until the level's result dialogue
    double matchDuration = 0; // game seconds until the last top stood (or the time ran out)
    std::string winner;       // the last top standing; empty while more than one was left
    std::string result;       // the player's level: "win", "loss" or "timeout"
    int playerPlace = 0;      // 1 = won
    int playerKills = 0;
    int winnerSpawn = -1;     // spawn index of the winner, -1 without one
    int reward = 0;           // coins the level paid
    bool saved = false;       // a readable save file held the two values below once the level was over
    int savedLevel = 0;       // as read back from that file, not from memory
    int savedCoins = 0;
    std::string saveError;    // why a save of the level failed; empty when every one was stored
    std::vector<Elimination> eliminations;
    std::vector<double> blasts; // game times of the hazard's blasts
    AdLoad ads;
};

// The run a set of summaries belongs to: everything the parts of one run
// must agree on before they can be joined.
struct RunDescription {
    std::string version;   // of the game that played it
    std::uint64_t seed = 0;
    int matches = 0;       // in the whole run, over all its parts
    std::string player;    // how the player's top was steered: "wander" or "idle"
    int progression = 0;   // levels per simulated player; 0: every match on the starting save
    double maxSeconds = 0;
    std::string adProfile; // empty: no ads
    std::string save;      // SHA-256 of the starting save; empty: a fresh one
    bool operator==(const RunDescription&) const = default;
};

// Which of a run's parts a set of summaries is; count 1: the whole run.
struct Part {
    int index = 0;
    int count = 1;
};

std::string summaryLine(const MatchResult& r);
std::string summaryJson(const MatchResult& r);
// Null when the text is not a level summary.
std::optional<MatchResult> summaryFromJson(const std::string& line);
// What the aggregate needs of a run's matches, gathered one match at a time,
// so a run of any size keeps only these and not its summaries.
struct RunTally {
    explicit RunTally(int spawnPoints);
    void add(const MatchResult& r);

    int matches = 0;
    int timeouts = 0;
    double kills = 0;
    AdLoad ads;
    double seconds = 0; // game seconds of every level
    std::vector<double> durations, matchDurations;
    std::vector<int> wins; // by spawn point
    int unsaved = 0;       // levels whose save failed; the first of them:
    int firstUnsavedMatch = -1;
    std::string firstSaveError;
};

// With `run`, the JSON form names the run (and the part, when it is one of several).
std::string aggregateLine(const RunTally& tally, bool json, const RunDescription* run = nullptr, Part part = {});
std::string aggregateLine(const std::vector<MatchResult>& results, int spawnPoints, bool json,
                          const RunDescription* run = nullptr, Part part = {});
// The run and part an aggregate line names; null when it is no aggregate or names no run.
std::optional<std::pair<RunDescription, Part>> runFromAggregate(const std::string& line);

} // namespace simulate
