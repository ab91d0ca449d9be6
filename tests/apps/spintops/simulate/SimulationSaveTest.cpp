// `spintops simulate --json`: the levels of one run play on one save record,
// and the summaries account for every coin and level it gains.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulate/MatchSimulation.h"
#include "apps/spintops/simulate/SimulationFixture.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"
#include "shell/settings/PFMSettings.h"
#include "shared/SharedUtils.h"

namespace {

using SimulationSaveTest = matchtest::SimulationFixture;

TEST_F(SimulationSaveTest, SavedCoinsAndLevelMoveExactlyByTheReportedRewards) {
    simulate::SimulationOptions options;
    options.matches = 4;
    // Wins and losses, each match played out to a winner, and no loss in which
    // the player was the second-to-last top (that match ends before the
    // dialogue shows), with the current content: tops on their tips, exits
    // past the rim.
    options.seed = 19;
    options.player = simulate::PilotMode::Wander;
    options.json = true;
    std::ostringstream out;
    ASSERT_EQ(simulate::runSimulation(options, out), 0);

    std::vector<nlohmann::json> levels;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) levels.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_TRUE(levels.back().value("aggregate", false));
    levels.pop_back();

    // A fresh data folder starts on the defaults: level 1, 100 coins.
    int level = 1;
    int coins = 100;
    int wins = 0;
    int losses = 0;
    for (const nlohmann::json& l : levels) {
        SCOPED_TRACE(l.dump());
        const std::string result = l.at("result");
        ASSERT_TRUE(result == "win" || result == "loss") << "seeded to finish";
        const int reward = l.at("reward");
        // 10 coins per level number for a win, the base 10 for a loss.
        EXPECT_EQ(reward, result == "win" ? 10 * level : 10);
        level += result == "win" ? 1 : 0;
        coins += reward;
        EXPECT_EQ(l.at("saved_level").get<int>(), level);
        EXPECT_EQ(l.at("saved_coins").get<int>(), coins);
        EXPECT_EQ(l.at("player_place").get<int>() == 1, result == "win");
        // The match is played out behind the dialogue to its last top.
        EXPECT_FALSE(l.at("winner").get<std::string>().empty());
        // A won match ends as its last rival goes, before the dialogue's delay;
        // a lost one goes on behind the dialogue.
        if (result == "win")
            EXPECT_LT(l.at("match_duration").get<double>(), l.at("duration").get<double>());
        else
            EXPECT_GE(l.at("match_duration").get<double>(), l.at("duration").get<double>());
        if (result == "win") {
            EXPECT_EQ(l.at("winner"), "YOU");
            EXPECT_EQ(l.at("winner_spawn"), 0) << "the player starts on the first spawn point";
        }
        (result == "win" ? wins : losses) += 1;
    }
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);

    shell::SaveData stored;
    const auto bytes = engine::Files::readAllText(shell::PFM_SaveSystem::SavePath());
    ASSERT_TRUE(bytes && shell::PFM_SaveSystem::ReadStoredText(*bytes, stored));
    EXPECT_EQ(stored.Level, level);
    EXPECT_EQ(stored.Coins, coins);
}

// Every save of the run refused, as on a full disk or a read-only folder
// (injected: chmod is no obstacle to root): the run fails, says why, and
// reports what the disk really holds, which is the save from before the run.
TEST_F(SimulationSaveTest, ARunWhoseSavesFailExitsNonZeroAndReportsTheStoredProgress) {
    shared::SharedUtils::ProjectID = shell::PFMSettings::Instance().ProjectID; // the key the game saves under
    shell::SaveData::Instance = std::make_shared<shell::SaveData>();
    shell::SaveData::Instance->Level = 3;
    shell::SaveData::Instance->Coins = 700;
    ASSERT_TRUE(shell::PFM_SaveSystem::SaveProgress());
    const std::string before = engine::Files::readAllText(shell::PFM_SaveSystem::SavePath()).value();
    shell::SaveData::Instance.reset();

    simulate::SimulationOptions options;
    options.matches = 2;
    options.seed = 5;
    options.json = true;
    std::ostringstream out;
    engine::LogCapture log;
    engine::Files::setCrashHook([](engine::WriteStep step) { return step == engine::WriteStep::AfterTempWrite; });
    const int status = simulate::runSimulation(options, out);
    engine::Files::setCrashHook({});

    EXPECT_EQ(status, 1);
    EXPECT_TRUE(log.contains("2 of 2 levels were not saved"));
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json l = nlohmann::json::parse(line);
        if (l.value("aggregate", false)) continue;
        SCOPED_TRACE(line);
        EXPECT_EQ(l.at("saved_level"), 3) << "what the disk holds";
        EXPECT_EQ(l.at("saved_coins"), 700);
        EXPECT_EQ(l.at("save_error"), "simulated crash after writing the temporary file");
    }
    EXPECT_EQ(engine::Files::readAllText(shell::PFM_SaveSystem::SavePath()), before) << "the previous save is intact";
}

} // namespace
