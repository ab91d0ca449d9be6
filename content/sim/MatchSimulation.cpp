/*
 * Plays complete levels without a window and reports each one as a line of text or JSON.
 * runSimulation calls runMatch once per match, prints the result at once and finally passes all
 * results to aggregateLine. In runMatch a single callback given to the engine both gathers the
 * data (event hooks, starting places, trace rows) and decides when the level is over. The managers
 * are reached through global instances, so matches run one after another, and GameManager is reset
 * before each new engine is built.
 */
#include "content/sim/MatchSimulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "backend/null/NullBackend.h"
#include "content/arenas/Arenas.h"
#include "content/components/Autopilot.h"
#include "content/scenes/BootScene.h"
#include "content/scenes/GamePlayScene.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "match/arena/ArenaScript.h"
#include "match/arena/EnvironmentManager.h"
#include "match/characters/CharacterBase.h"
#include "match/flow/CharacterManager.h"
#include "match/flow/GameplayManager.h"
#include "match/hazard/ExplosionManager.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/SaveData.h"

namespace content {

using namespace engine;

namespace {

// Nearest spawn point of the active arena to a position: which start a top had.
int nearestSpawn(vec3 p) {
    // Gives -1 without an environment, an active arena or a live spawn object. The comparison is
    // strict, so of two equally near spawns the lower index wins.
    match::EnvironmentManager* env = match::EnvironmentManager::instance();
    match::ArenaScript* arena = env ? env->activeArena() : nullptr;
    if (!arena) return -1;
    int best = -1;
    float bestD = 1e30f;
    for (std::size_t i = 0; i < arena->spawnPositions.size(); ++i) {
        SceneObject* s = arena->spawnPositions[i].get();
        if (!s) continue;
        const float d = glm::distance(s->transform().position(), p);
        if (d < bestD) {
            bestD = d;
            best = int(i);
        }
    }
    return best;
}

enum class Shown { None, Win, Loss };

// Which result dialogue of the running level is open.
Shown resultShown() {
    shell::PFM_GamePlay* level = shell::GameManager::Instance()->GC.get();
    // No running level counts the same as a level with no dialogue open.
    if (!level) return Shown::None;
    // A dialogue that has been destroyed, or whose parent is inactive, counts as closed.
    auto open = [](const WeakRef<SceneObject>& dialogue) {
        SceneObject* d = dialogue.get();
        return d && d->activeInHierarchy();
    };
    // The win dialogue is tested first, so it decides if both are open.
    if (open(level->GameWinDialogue)) return Shown::Win;
    if (open(level->GameLooseDialogue)) return Shown::Loss;
    return Shown::None;
}

// Formats with a fixed number of decimals: fixed(3.14159) gives "3.14". Text beyond 31 characters
// is cut off by snprintf.
std::string fixed(double v, int decimals = 2) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

} // namespace

MatchResult runMatch(int index, std::uint64_t seed, const SimulationOptions& options, std::ostream* trace) {
    MatchResult r;
    r.match = index;
    r.seed = seed;
    // Stays in place unless the run ends with a result dialogue open.
    r.result = "timeout";

    // Seeded before the engine exists and the scene loads, so random draws made while loading
    // follow the seed too.
    Random::seed(seed);
    shell::GameManager::ResetInstance();
    Engine engine;
    backend::NullBackend presenter(engine);
    registerScenes(engine.scenes());
    engine.scenes().loadScene(kGamePlayScene);
    engine.step();
    // Read after the first step, so all reported times count from here and leave that step out.
    const double start = Time::time();

    if (options.player == PilotMode::Wander) createObject("Autopilot")->addComponent<Autopilot>();
    if (auto* env = match::EnvironmentManager::instance()) r.arena = env->arenaIndex;

    // Keyed by the top's address, which serves only for lookup. An entry is written once and kept
    // after the top has left the character list.
    std::map<const SceneObject*, int> spawnOf;
    bool playerOut = false;
    bool hooked = false;
    bool blastHooked = false;
    double nextTrace = 0;

    // Looked up afresh at each use, so a manager that doesn't exist yet, or no longer does, shows
    // up as null.
    auto cm = [] { return match::CharacterManager::Instance(); };
    const bool finished = engine.runUntil(
        [&] {
            match::CharacterManager* m = cm();
            if (!m) return false;
            // The callback runs many times, so the flag keeps this to one handler. Without it one
            // elimination would be recorded once per handler added.
            if (!hooked) {
                if (auto* gm = match::GameplayManager::Instance()) {
                    hooked = true;
                    gm->OnCharacterEliminated.add([&](const std::string& killed, const std::string& attacker) {
                        r.eliminations.push_back({Time::time() - start, killed, attacker});
                        if (killed == "YOU" && !playerOut) {
                            playerOut = true;
                            // The place is the number of tops listed when the event fires: with
                            // four in the list the player is fourth. Only the player's first
                            // elimination sets it.
                            if (match::CharacterManager* now = cm()) r.playerPlace = int(now->Characters.size());
                        }
                    });
                }
            }
            if (!blastHooked) {
                if (auto* hazard = engine::findFirst<match::ExplosionManager>()) {
                    blastHooked = true;
                    hazard->OnBlast.add([&] { r.blasts.push_back(Time::time() - start); });
                }
            }
            for (auto& ref : m->Characters) {
                // Recorded the first time a top is seen, while it is still near its start. Later
                // positions would name whichever spawn it had wandered to.
                if (match::CharacterBase* c = ref.get(); c && !spawnOf.count(&c->object()))
                    spawnOf[&c->object()] = nearestSpawn(c->transform().position());
            }
            if (trace && Time::time() - start >= nextTrace) {
                // Advances from the previous threshold, not from the current time, so late samples
                // don't add up to a drift. A sample taken at 0.12 s for the 0.1 threshold leaves
                // the next one at 0.2, not 0.22.
                nextTrace += 0.1;
                for (auto& ref : m->Characters) {
                    if (match::CharacterBase* c = ref.get()) {
                        const vec3 p = c->transform().position();
                        *trace << index << ',' << fixed(Time::time() - start) << ',' << c->object().name() << ','
                               << fixed(p.x, 3) << ',' << fixed(p.y, 3) << ',' << fixed(p.z, 3) << ','
                               << (c->AutoMove ? 1 : 0) << '\n';
                    }
                }
            }
            return resultShown() != Shown::None;
        },
        options.maxSeconds);

    r.duration = Time::time() - start;
    match::CharacterManager* m = cm();
    // The level's score counts the player's credited kills; the player's own
    // component is gone two seconds after its elimination.
    r.playerKills = shell::GameManager::Instance()->Score;
    if (finished) r.result = resultShown() == Shown::Win ? "win" : "loss";
    // Only a single remaining top is a winner. With none or several left the name stays empty and
    // the spawn stays -1.
    if (m && m->Characters.size() == 1) {
        match::CharacterBase* winner = m->Characters.front().get();
        r.winner = winner ? winner->object().name() : "";
        // The count check comes first because operator[] would insert a 0 for an unknown top,
        // which would read as a win from spawn 0.
        r.winnerSpawn = winner && spawnOf.count(&winner->object()) ? spawnOf[&winner->object()] : -1;
    }
    // A win means first place whatever was recorded before. A player never recorded as eliminated
    // otherwise gets the number of tops left, so a timeout with three standing gives 3.
    if (r.result == "win") {
        r.playerPlace = 1;
    } else if (!playerOut) {
        r.playerPlace = m ? int(m->Characters.size()) : 0;
    }
    if (shell::PFM_GamePlay* level = shell::GameManager::Instance()->GC.get()) r.reward = level->rewardAmount;
    if (const shell::SaveData* save = shell::SaveData::Instance.get()) {
        r.savedLevel = save->Level;
        r.savedCoins = save->Coins;
    }
    return r;
}

std::string summaryLine(const MatchResult& r) {
    std::ostringstream s;
    s << "match " << r.match << " (seed " << r.seed << ", arena " << r.arena << "): ";
    if (r.result == "timeout") {
        s << "timeout after " << fixed(r.duration) << " s";
    } else {
        s << "player " << (r.result == "win" ? "won" : "lost") << " after " << fixed(r.duration) << " s";
        // The winner is named only after a loss, since a win already says who it was.
        if (!r.winner.empty() && r.result != "win") s << " (" << r.winner << " won)";
    }
    s << "; player place " << r.playerPlace << ", " << r.playerKills << (r.playerKills == 1 ? " kill" : " kills")
      << ", " << r.eliminations.size() << " eliminations; reward " << r.reward << " coins, saved level "
      << r.savedLevel << ", " << r.savedCoins << " coins";
    return s.str();
}

std::string summaryJson(const MatchResult& r) {
    // The ordered variant keeps keys in the order they are assigned, so moving these lines changes
    // the output.
    nlohmann::ordered_json j;
    j["match"] = r.match;
    j["seed"] = r.seed;
    j["arena"] = r.arena;
    // Rounds to milliseconds: 12.34567 becomes 12346 / 1000 = 12.346.
    j["duration"] = std::round(r.duration * 1000) / 1000;
    j["winner"] = r.winner;
    j["result"] = r.result;
    j["player_place"] = r.playerPlace;
    j["player_kills"] = r.playerKills;
    j["reward"] = r.reward;
    j["saved_level"] = r.savedLevel;
    j["saved_coins"] = r.savedCoins;
    // Set to an array up front so that a match without eliminations prints [] and not null. The
    // reference points into j, whose members sit in a vector, so it mustn't be used after another
    // key is added.
    auto& list = j["eliminations"] = nlohmann::ordered_json::array();
    for (const auto& e : r.eliminations) {
        nlohmann::ordered_json item;
        item["t"] = std::round(e.t * 1000) / 1000;
        item["killed"] = e.killed;
        item["attacker"] = e.attacker;
        list.push_back(item);
    }
    auto& blasts = j["blasts"] = nlohmann::ordered_json::array();
    for (double t : r.blasts) blasts.push_back(std::round(t * 1000) / 1000);
    return j.dump();
}

std::string aggregateLine(const std::vector<MatchResult>& results, int spawnPoints, bool json) {
    const int n = int(results.size());
    int timeouts = 0;
    double kills = 0;
    std::vector<double> durations;
    // One counter per spawn, and at least one even if spawnPoints is zero or negative.
    std::vector<int> wins(std::size_t(std::max(spawnPoints, 1)), 0);
    for (const auto& r : results) {
        timeouts += r.result == "timeout";
        kills += r.playerKills;
        durations.push_back(r.duration);
        // Matches without a known winning spawn still count in n, so the rates can add up to less
        // than 1.
        if (r.winnerSpawn >= 0 && r.winnerSpawn < int(wins.size())) ++wins[std::size_t(r.winnerSpawn)];
    }
    std::sort(durations.begin(), durations.end());
    double median = 0;
    if (!durations.empty()) {
        // Needs the sorted list. For 10, 20, 30 and 60, mid is 2 and the median is (20 + 30) / 2 =
        // 25; an odd count takes the middle value.
        const std::size_t mid = durations.size() / 2;
        median = durations.size() % 2 ? durations[mid] : (durations[mid - 1] + durations[mid]) / 2;
    }
    std::vector<double> rates;
    for (int w : wins) rates.push_back(n ? double(w) / n : 0.0);

    if (json) {
        nlohmann::ordered_json j;
        j["aggregate"] = true;
        j["matches"] = n;
        j["timeouts"] = timeouts;
        j["median_duration"] = std::round(median * 1000) / 1000;
        j["mean_player_kills"] = n ? std::round(kills / n * 1000) / 1000 : 0.0;
        // The rates go out unrounded here, while the text form shows two decimals: one win in
        // three matches is printed as 0.33.
        j["win_rate_by_spawn"] = rates;
        return j.dump();
    }
    std::ostringstream s;
    s << "aggregate: " << n << " matches, " << timeouts << " timeouts, median duration " << fixed(median)
      << " s, mean player kills " << fixed(n ? kills / n : 0) << ", win rate by spawn [";
    for (std::size_t i = 0; i < rates.size(); ++i) s << (i ? " " : "") << fixed(rates[i]);
    s << "]";
    return s.str();
}

int runSimulation(const SimulationOptions& options, std::ostream& out) {
    std::ofstream traceFile;
    std::ostream* trace = nullptr;
    if (!options.traceFile.empty()) {
        // Opened once for the whole run, so all matches share one header and the first column
        // tells them apart. A failure ends the run before any match is played.
        traceFile.open(options.traceFile);
        if (!traceFile) {
            Log::error("Trace file " + options.traceFile + " couldn't be opened");
            return 1;
        }
        traceFile << "match,t,name,x,y,z,driving\n";
        trace = &traceFile;
    }
    std::vector<MatchResult> results;
    for (int i = 0; i < options.matches; ++i) {
        MatchResult r = runMatch(i, options.seed + std::uint64_t(i), options, trace);
        // Flushed per match so that finished results can be read while the next one runs. Printing
        // must come before the move below, which empties r.
        out << (options.json ? summaryJson(r) : summaryLine(r)) << '\n' << std::flush;
        results.push_back(std::move(r));
    }
    out << aggregateLine(results, kSpawnPoints, options.json) << '\n';
    // Timeouts and losses don't affect the exit code.
    return 0;
}

} // namespace content
