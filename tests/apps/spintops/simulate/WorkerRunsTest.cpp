// `simulate --jobs N`: matches spread over worker processes, each a player
// with its own save, merged back in match order.

#include <filesystem>
#include <fstream>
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

class WorkerRunsTest : public matchtest::SimulationFixture {
protected:

    std::vector<json> run(int jobs, const std::string& trace = "") {
        simulate::SimulationOptions options;
        options.matches = 5;
        options.seed = 40;
        options.json = true;
        options.jobs = jobs;
        options.traceFile = trace;
        std::ostringstream out;
        EXPECT_EQ(simulate::runSimulation(options, out), 0);
        std::vector<json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }

};

TEST_F(WorkerRunsTest, WorkersPlayTheSameMatchesAsOnePlayerEachOnItsOwnSave) {
    const auto single = run(1);
    const std::string trace = (folder.path() / "trace.jsonl").string();
    const auto parallel = run(2, trace);
    ASSERT_EQ(parallel.size(), 6u);
    ASSERT_EQ(single.size(), 6u);
    EXPECT_EQ(parallel.back()["matches"], 5);

    std::map<int, int> coins; // per player, from the 100 of a fresh save
    for (int i = 0; i < 5; ++i) {
        json p = parallel[std::size_t(i)], s = single[std::size_t(i)];
        SCOPED_TRACE(p.dump());
        EXPECT_EQ(p["match"], i) << "printed in match order";
        EXPECT_EQ(p["player"], i % 2);
        const int player = p["player"];
        coins.try_emplace(player, 100);
        coins[player] += p["reward"].get<int>();
        EXPECT_EQ(p["saved_coins"], coins[player]) << "each worker keeps a save of its own";
        // The match itself does not depend on who plays it.
        for (json* j : {&p, &s})
            for (const char* key : {"player", "reward", "saved_level", "saved_coins"}) j->erase(key);
        EXPECT_EQ(p, s);
    }
    for (int w = 0; w < 2; ++w) EXPECT_TRUE(std::filesystem::exists(folder.path() / ("player-" + std::to_string(w)) / "SaveData.sav"));

    std::ifstream in(trace);
    int lastMatch = -1, lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        const int match = json::parse(line)["match"];
        EXPECT_GE(match, lastMatch) << "merged in match order";
        lastMatch = match;
    }
    EXPECT_GT(lines, 0);
    EXPECT_EQ(lastMatch, 4);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "player-0" / "trace-part.jsonl")) << "the parts are merged away";
}

TEST_F(WorkerRunsTest, APlayerFolderLinkedOutOfTheDataFolderIsSetAsideNotWrittenThrough) {
    namespace fs = std::filesystem;
    engine::test::TempFolder outside;
    fs::create_symlink(outside.path(), folder.path() / "player-0");
    ASSERT_EQ(run(2).size(), 6u);
    EXPECT_TRUE(fs::is_empty(outside.path())) << "nothing written through the link";
    EXPECT_TRUE(fs::is_symlink(folder.path() / "player-0.corrupt")) << "the link itself is kept";
    EXPECT_FALSE(fs::is_symlink(folder.path() / "player-0"));
    EXPECT_TRUE(fs::exists(folder.path() / "player-0" / "SaveData.sav"));
}

TEST_F(WorkerRunsTest, SummariesReadBackExactly) {
    simulate::MatchResult played = simulate::runMatch(0, 40, simulate::SimulationOptions{}, nullptr);
    played.player = 3;
    const std::string line = simulate::summaryJson(played);
    const auto back = simulate::summaryFromJson(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(simulate::summaryJson(*back), line);
    EXPECT_EQ(back->winnerSpawn, played.winnerSpawn) << "the aggregate's win rates need it";
    for (const char* bad : {"", "{", "[]", R"({"aggregate":true,"matches":1})", R"({"match":1,"seed":"x"})"})
        EXPECT_FALSE(simulate::summaryFromJson(bad)) << bad;
}

} // namespace
