// `simulate --jobs N` and `--shard i/n`: a match's summary follows from the
// seed and its index alone, however the run is spread over workers and parts.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulate/MatchSimulation.h"
#include "simulate/RunMerge.h"
#include "apps/spintops/simulate/SimulationFixture.h"
#include "shell/save/SaveData.h"

namespace {

using nlohmann::json;

// Plays one seeded run through simulate::runSimulation with different numbers of jobs and parts
// and compares the JSON lines it prints. options() gives the common settings, run() plays them and
// returns the output, lines() parses it, and sharded() plays a run part by part into files that
// simulate::mergeParts joins. The output of a single job is the reference, compared as a whole
// string, so a field that depended on the worker would show up. Other tests look at what the
// workers leave in the data folder and at reading one summary back.
class WorkerRunsTest : public matchtest::SimulationFixture {
protected:
    simulate::SimulationOptions options(int jobs) const {
        simulate::SimulationOptions o;
        o.matches = 16;
        o.seed = 40;
        o.json = true;
        o.jobs = jobs;
        return o;
    }

    std::string run(const simulate::SimulationOptions& o) {
        std::ostringstream out;
        // EXPECT and not ASSERT: gtest's fatal checks return without a value, so they do not
        // compile in a function that returns a string.
        EXPECT_EQ(simulate::runSimulation(o, out), 0);
        return out.str();
    }

    static std::vector<json> lines(const std::string& text) {
        std::vector<json> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }

    // The run as n parts, each written to a file, joined by merge.
    std::string sharded(simulate::SimulationOptions o, int n) {
        std::vector<std::string> files;
        for (int i = 0; i < n; ++i) {
            o.part = {i, n};
            files.push_back((folder.path() / ("part-" + std::to_string(i) + ".jsonl")).string());
            // The temporary stream is destroyed at the end of this statement, so the part is
            // flushed and closed before the merge opens it.
            std::ofstream(files.back()) << run(o);
        }
        // With four parts the merge gets them as 3, 1, 2, 0.
        std::swap(files.front(), files.back()); // the order given does not matter
        std::ostringstream merged, err;
        EXPECT_EQ(simulate::mergeParts(files, merged, err), 0) << err.str();
        return merged.str();
    }
};

TEST_F(WorkerRunsTest, AnyNumberOfJobsAndAMergedSplitGiveTheSameSummaries) {
    const std::string single = run(options(1));
    const std::vector<json> got = lines(single);
    // Sixteen matches and the aggregate line.
    ASSERT_EQ(got.size(), 17u);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(got[std::size_t(i)].dump());
        EXPECT_EQ(got[std::size_t(i)]["match"], i);
        EXPECT_FALSE(got[std::size_t(i)].contains("player")) << "no match belongs to a worker";
        // Every match starts from a fresh save: level 1, 100 coins.
        EXPECT_EQ(got[std::size_t(i)]["saved_coins"], 100 + got[std::size_t(i)]["reward"].get<int>());
    }
    EXPECT_EQ(got.back()["run"]["seed"], 40);
    // The merged output must equal this one further down, so the merge may not leave a part in its
    // aggregate either.
    EXPECT_FALSE(got.back().contains("part"));
    EXPECT_EQ(run(options(4)), single);
    // Fifteen workers cannot share sixteen matches evenly: at least one plays a second match,
    // which has to start from a fresh save again.
    EXPECT_EQ(run(options(15)), single);
    EXPECT_EQ(sharded(options(3), 4), single) << "byte for byte";
}

TEST_F(WorkerRunsTest, SimulatedPlayersKeepTheirSaveAcrossTheirLevelsWhereverTheyPlay) {
    simulate::SimulationOptions o = options(1);
    o.matches = 10;
    o.progression = 4; // players of 4, 4 and 2 levels
    const std::string single = run(o);
    std::map<int, int> coins;
    const std::vector<json> got = lines(single);
    ASSERT_EQ(got.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        const json& l = got[std::size_t(i)];
        SCOPED_TRACE(l.dump());
        EXPECT_EQ(l["player"], i / 4);
        // Inserts the starting 100 only at a player's first level; later the key exists and the
        // running total is kept.
        coins.try_emplace(i / 4, 100);
        coins[i / 4] += l["reward"].get<int>();
        EXPECT_EQ(l["saved_coins"], coins[i / 4]) << "each player's coins carry over its levels, from a fresh save";
    }
    EXPECT_EQ(got.back()["run"]["progression"], 4);
    o.jobs = 3;
    EXPECT_EQ(run(o), single);
    // o still asks for three jobs, so this covers workers inside parts as well.
    EXPECT_EQ(sharded(o, 2), single);
}

TEST_F(WorkerRunsTest, TheTraceOfWorkersIsMergedInMatchOrder) {
    simulate::SimulationOptions o = options(3);
    o.matches = 5;
    o.traceFile = (folder.path() / "trace.jsonl").string();
    run(o);
    std::ifstream in(o.traceFile);
    int lastMatch = -1, count = 0;
    for (std::string line; std::getline(in, line); ++count) {
        const int match = json::parse(line)["match"];
        // Equal numbers are allowed because one match may write several trace lines.
        EXPECT_GE(match, lastMatch) << "merged in match order";
        lastMatch = match;
    }
    EXPECT_GT(count, 0);
    EXPECT_EQ(lastMatch, 4);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "worker-0" / "trace-part.jsonl")) << "the parts are merged away";
}

TEST_F(WorkerRunsTest, AWorkerFolderLinkedOutOfTheDataFolderIsSetAsideNotWrittenThrough) {
    namespace fs = std::filesystem;
    // A second temporary folder, so that whatever a worker wrote through the link would be found
    // here.
    engine::test::TempFolder outside;
    fs::create_symlink(outside.path(), folder.path() / "worker-0");
    simulate::SimulationOptions o = options(2);
    o.matches = 3;
    EXPECT_EQ(lines(run(o)).size(), 4u);
    EXPECT_TRUE(fs::is_empty(outside.path())) << "nothing written through the link";
    EXPECT_TRUE(fs::is_symlink(folder.path() / "worker-0.corrupt")) << "the link itself is kept";
    EXPECT_FALSE(fs::is_symlink(folder.path() / "worker-0"));
}

TEST_F(WorkerRunsTest, SummariesReadBackExactly) {
    simulate::MatchResult played = simulate::runMatch(0, 40, simulate::SimulationOptions{}, nullptr);
    // A run without progression prints no player, so one is set to bring that field into the round
    // trip.
    played.player = 3;
    const std::string line = simulate::summaryJson(played);
    const auto back = simulate::summaryFromJson(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(simulate::summaryJson(*back), line);
    // Checked on its own because the comparison of the two texts would not notice a field that the
    // JSON leaves out.
    EXPECT_EQ(back->winnerSpawn, played.winnerSpawn) << "the aggregate's win rates need it";
    // Empty text, cut-off JSON, an array, an aggregate line and a seed of the wrong type must all
    // give an empty result and not an exception.
    for (const char* bad : {"", "{", "[]", R"({"aggregate":true,"matches":1})", R"({"match":1,"seed":"x"})"})
        EXPECT_FALSE(simulate::summaryFromJson(bad)) << bad;
}

} // namespace
