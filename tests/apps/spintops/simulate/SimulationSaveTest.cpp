// `spintops simulate --json`: a simulated player's levels play on one save
// record, and the summaries account for every coin and level it gains; every
// match (or player) starts from the starting save, which the run never changes.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulate/MatchSimulation.h"
#include "simulate/StartingSave.h"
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
    options.progression = 4; // one player's four consecutive levels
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
    const auto bytes = engine::Files::readAllText(folder.path() / "worker-0" / "unit" / "SaveData.sav");
    ASSERT_TRUE(bytes && shell::PFM_SaveSystem::ReadStoredText(*bytes, stored));
    EXPECT_EQ(stored.Level, level);
    EXPECT_EQ(stored.Coins, coins);
}

// Every save of the run refused, as on a full disk or a read-only folder
// (injected: chmod is no obstacle to root): the run fails, says why, and
// reports what the disk really holds, which is the starting save.
TEST_F(SimulationSaveTest, ARunWhoseSavesFailExitsNonZeroAndReportsTheStoredProgress) {
    shared::SharedUtils::ProjectID = shell::PFMSettings::Instance().ProjectID; // the key the game saves under
    shell::SaveData::Instance = std::make_shared<shell::SaveData>();
    shell::SaveData::Instance->Level = 3;
    shell::SaveData::Instance->Coins = 700;
    ASSERT_TRUE(shell::PFM_SaveSystem::SaveProgress());
    const std::string before = engine::Files::readAllText(shell::PFM_SaveSystem::SavePath()).value();
    shell::SaveData::Instance.reset();

    simulate::SimulationOptions options;
    options.startSave = before;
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
    EXPECT_EQ(engine::Files::readAllText(shell::PFM_SaveSystem::SavePath()), before) << "the data folder's own save is untouched";
}

// A starting save is where every match begins: the same level and coins for
// each, and the file itself never written.
TEST_F(SimulationSaveTest, EveryMatchStartsFromTheStartingSave) {
    shared::SharedUtils::ProjectID = shell::PFMSettings::Instance().ProjectID;
    shell::SaveData::Instance = std::make_shared<shell::SaveData>();
    shell::SaveData::Instance->Level = 5;
    shell::SaveData::Instance->Coins = 1000;
    ASSERT_TRUE(shell::PFM_SaveSystem::SaveProgress());
    std::string why;
    const auto start = simulate::readStartingSave(shell::PFM_SaveSystem::SavePath(), why);
    ASSERT_TRUE(start) << why;
    shell::SaveData::Instance.reset();

    simulate::SimulationOptions options;
    options.startSave = *start;
    options.matches = 3;
    options.seed = 19;
    options.json = true;
    std::ostringstream out;
    ASSERT_EQ(simulate::runSimulation(options, out), 0);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json l = nlohmann::json::parse(line);
        SCOPED_TRACE(line);
        if (l.value("aggregate", false)) {
            EXPECT_EQ(l["run"]["save"], simulate::startingSaveDigest(*start));
            continue;
        }
        const bool won = l.at("result") == "win";
        EXPECT_EQ(l.at("saved_level"), won ? 6 : 5);
        EXPECT_EQ(l.at("reward"), won ? 50 : 10) << "paid by the starting save's level";
        EXPECT_EQ(l.at("saved_coins"), 1000 + l.at("reward").get<int>());
    }
    EXPECT_EQ(engine::Files::readAllText(shell::PFM_SaveSystem::SavePath()), *start);

    engine::Files::writeAllText(folder.path() / "not-a-save", "plain text");
    EXPECT_FALSE(simulate::readStartingSave(folder.path() / "not-a-save", why));
    EXPECT_EQ(why, "not a save file of this game");
    EXPECT_FALSE(simulate::readStartingSave(folder.path() / "missing", why));
}

} // namespace
