/*
 * Prepares and undoes the process-wide state that the save code reads: data folder path, project
 * id, log switch and current record. Tests change the record through data(), save or load through
 * PFM_SaveSystem, and compare the raw file bytes.
 */
#pragma once
// A save-system test: its own data folder, a known project id, a fresh record.

#include "support/ProcessStateGuard.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/TempFolder.h"
#include "shared/SharedUtils.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace savetest {

// The defaults in the file's key order, as the game writes them.
inline constexpr const char* kDefaultJson =
    R"({"MusicVolume":1.0,"SFXVolume":1.0,"Level":1,"Coins":100,"HighScore":0,"LastPlayer":0,"PlayersData":[],)"
    R"("VeltoAdsCounter":0,"VeltoAdsConditionalCounter":0,"hashOfSaveData":"","OtherCurrency":0})";

class SaveFixture : public testing::Test {
protected:
    void SetUp() override {
        engine::DataFolder::setPath(folder.path());
        // The scrambling key depends on this id. Tests that want another key set it after SetUp
        // and before they save.
        shared::SharedUtils::ProjectID = 4217;
        shared::SharedUtils::EnableLogs = true;
        shell::SaveData::Instance = std::make_shared<shell::SaveData>();
    }
    void TearDown() override {
        // Runs after a failed assertion too, so a write hook left in place cannot break the saves
        // of the next test.
        engine::Files::setCrashHook({});
        shell::SaveData::Instance.reset();
        engine::DataFolder::setPath({});
    }

    static std::filesystem::path savePath() { return shell::PFM_SaveSystem::SavePath(); }
    static std::filesystem::path legacyPath() { return shell::PFM_SaveSystem::LegacySavePath(); }
    static std::string fileBytes(const std::filesystem::path& path) {
        // A missing file yields a marker text, so a comparison fails with a readable message
        // instead of an exception.
        return engine::Files::readAllText(path, UINTMAX_MAX).value_or("<missing>"); // also files past any limit
    }
    static void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
        ASSERT_TRUE(engine::Files::writeAllText(path, bytes));
    }
    static shell::SaveData& data() { return *shell::SaveData::Instance; }

    // Members are destroyed in reverse order, so the folder goes first and the guard last.
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;
};

} // namespace savetest
