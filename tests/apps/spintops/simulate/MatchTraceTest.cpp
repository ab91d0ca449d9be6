// The event trace of a seeded match, as `simulate --trace` writes it: each
// line comes from the game's own operations, in their order and timing.

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulate/MatchSimulation.h"
#include "apps/spintops/simulate/SimulationFixture.h"
#include "shell/save/SaveData.h"

namespace {

using nlohmann::json;

// Runs a whole match per test and checks its trace as parsed JSON: `trace` produces the events and
// `only` picks out one kind.
class MatchTraceTest : public matchtest::SimulationFixture {
protected:

    // Plays match number 3 with the given seed, capped at 400 seconds, and returns one JSON object
    // per line written. The match's own result goes to `result`, so a test can compare the two
    // accounts. A line that is not valid JSON throws and fails the test. Poses are asked for only
    // when an interval is given.
    std::vector<json> trace(std::uint64_t seed, simulate::MatchResult& result, double poses = 0) {
        simulate::SimulationOptions options;
        options.maxSeconds = 400;
        options.tracePoses = poses;
        std::ostringstream out;
        result = simulate::runMatch(3, seed, options, &out);
        std::vector<json> events;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) events.push_back(json::parse(line));
        return events;
    }
    // Keeps the trace's order, which lets the tests use front, back and neighbouring entries as
    // first, last and consecutive events. Each line needs an "event" key, because looking up an
    // absent key on a const json is undefined.
    static std::vector<json> only(const std::vector<json>& events, const std::string& name) {
        std::vector<json> out;
        std::copy_if(events.begin(), events.end(), std::back_inserter(out), [&](const json& e) { return e["event"] == name; });
        return out;
    }

};

TEST_F(MatchTraceTest, LobbyCountdownAndStartInOrderAndOnTime) {
    simulate::MatchResult result;
    const auto events = trace(7, result);
    ASSERT_FALSE(events.empty());
    double last = 0;
    for (const json& e : events) {
        EXPECT_EQ(e["match"], 3);
        // Times may repeat but never go back, as several events can share one moment.
        EXPECT_GE(e["t"].get<double>(), last) << e.dump();
        last = e["t"];
    }

    const auto log = only(events, "lobby_log");
    // One waiting line, nine joins and one full line.
    ASSERT_EQ(log.size(), 11u);
    EXPECT_EQ(log.front()["text"], "WAITING FOR PLAYERS");
    for (int i = 1; i <= 9; ++i) {
        const std::string text = log[std::size_t(i)]["text"];
        EXPECT_TRUE(text.starts_with("<color=#C2493BFF>")) << text;
        EXPECT_TRUE(text.ends_with("</color> JOINED (" + std::to_string(i) + "/9)")) << text;
    }
    EXPECT_EQ(log.back()["text"], "<color=#C2493BFF>LOBBY FULL !</color>");

    const auto countdown = only(events, "countdown");
    ASSERT_EQ(countdown.size(), 4u);
    const std::vector<std::string> figures = {"3", "2", "1", "GO"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(countdown[i]["text"], figures[i]);
    const auto started = only(events, "movement_started");
    ASSERT_EQ(started.size(), 1u);
    // Measured from the "3" line to the start of movement, not from "GO".
    EXPECT_NEAR(started[0]["t"].get<double>() - countdown[0]["t"].get<double>(), 4.6, 0.02);
    EXPECT_GE(started[0]["count"].get<int>(), 2);

    const auto spawns = only(events, "spawn");
    // The player and the nine who joined in the lobby; the player is listed first.
    ASSERT_EQ(spawns.size(), 10u);
    EXPECT_EQ(spawns[0]["name"], "YOU");
    EXPECT_EQ(spawns[0]["type"], "Player");
    std::vector<int> indices;
    for (const json& s : spawns) {
        indices.push_back(s["spawn_index"]);
        if (s["type"] == "AI") {
            // Opponents may share a skin with each other, but none wears the player's.
            EXPECT_NE(s["skin"], spawns[0]["skin"]) << s.dump();
        }
    }
    // Once sorted, ten indices equal to 0 to 9 prove that each spawn place was used exactly once,
    // in whatever order they were handed out.
    std::sort(indices.begin(), indices.end());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(indices[std::size_t(i)], i);
}

TEST_F(MatchTraceTest, FightEventsCarryTheGameTexts) {
    simulate::MatchResult result;
    const auto events = trace(20, result);
    // The victory checks below hold only for a won match, so another outcome ends the test here. A
    // change of tuning can turn this seed's result.
    ASSERT_EQ(result.result, "win") << "seeded to a win with the current tuning";

    EXPECT_FALSE(only(events, "contact").empty());
    const auto eliminated = only(events, "eliminated");
    ASSERT_EQ(eliminated.size(), result.eliminations.size());
    for (const json& e : eliminated) {
        const std::string killed = e["killed"], attacker = e["attacker"];
        // An empty attacker means the top went out by itself, which has a banner of its own.
        const std::string expected = attacker.empty()
                                         ? "<color=red>" + killed + "</color> ELIMINATED <color=red>ITSELF</color> !"
                                         : "<color=red>" + killed + "</color> GOT ELIMINATED BY <color=red>" + attacker + "</color> !";
        EXPECT_EQ(e["banner"], expected);
    }

    // The hazard repeats on a fixed cycle once started.
    const auto blasts = only(events, "explosion");
    // The first two blasts give the period, and each later gap is held against it; with exactly
    // two there is nothing further to compare.
    ASSERT_GE(blasts.size(), 2u);
    const double period = blasts[1]["t"].get<double>() - blasts[0]["t"].get<double>();
    for (std::size_t i = 2; i < blasts.size(); ++i)
        EXPECT_NEAR(blasts[i]["t"].get<double>() - blasts[i - 1]["t"].get<double>(), period, 0.05);

    const auto players = only(events, "players");
    ASSERT_FALSE(players.empty());
    const auto victory = only(events, "victory");
    ASSERT_EQ(victory.size(), 1u);
    EXPECT_EQ(victory[0]["survivor"], "YOU");
    EXPECT_EQ(only(events, "game_win").size(), 1u);
    EXPECT_EQ(players.back()["amount"], 0);
    // One score line per kill credited to the player, counting up.
    const auto score = only(events, "score");
    ASSERT_EQ(int(score.size()), result.playerKills);
    // Three kills must give 1, 2, 3: no value skipped or repeated.
    for (std::size_t i = 0; i < score.size(); ++i) EXPECT_EQ(score[i]["value"], int(i) + 1);
}

// With a pose interval, every live top's position at that interval; the
// player's loss comes from the level controller itself, as it happened.
TEST_F(MatchTraceTest, PosesOfTheLiveTopsAndTheLevelsOwnLoss) {
    simulate::MatchResult result;
    const auto events = trace(7, result, 0.5);
    ASSERT_EQ(result.result, "loss") << "seeded to a loss with the current content";

    const auto arena = only(events, "arena");
    ASSERT_EQ(arena.size(), 1u);
    EXPECT_EQ(arena[0]["index"], result.arena);
    EXPECT_EQ(arena[0]["floor"], 12.0);

    // Keyed by name: when each top went out, was last seen and appeared. A top missing from `out`
    // survived to the end of the trace, so its poses have no upper limit.
    std::map<std::string, double> out, lastPose, spawned;
    for (const json& e : only(events, "eliminated")) out.emplace(e["killed"], e["t"]);
    for (const json& e : only(events, "spawn")) spawned.emplace(e["name"], e["t"]);
    const auto poses = only(events, "pose");
    ASSERT_FALSE(poses.empty());
    for (const json& p : poses) {
        const std::string name = p["name"];
        const double t = p["t"];
        ASSERT_TRUE(spawned.count(name)) << p.dump();
        // Strictly earlier: a pose at the very moment of elimination already fails.
        if (out.count(name)) EXPECT_LT(t, out[name]) << "only live tops: " << p.dump();
        // Compared with the same top's previous pose, since poses of different tops are mixed in
        // the trace. The first pose of each has nothing to compare with.
        if (lastPose.count(name)) EXPECT_NEAR(t - lastPose[name], 0.5, 0.02) << p.dump();
        lastPose[name] = t;
        // The floor is at 12, so heights from 11 to 13 pass.
        EXPECT_NEAR(p["y"].get<double>(), 12.0, 1.0) << "on the floor: " << p.dump();
    }

    const auto lost = only(events, "level_lost");
    ASSERT_EQ(lost.size(), 1u);
    ASSERT_TRUE(out.count("YOU"));
    // Exact equality, without a tolerance: both lines must carry the same time.
    EXPECT_EQ(lost[0]["t"], out["YOU"]) << "the level is lost as the player goes out";
    EXPECT_TRUE(only(events, "level_won").empty());
}

} // namespace
