// The save file and the legacy file as the player's disk may hold them:
// entries that are no file of ours, fields of the wrong type, values no play
// can produce. Nothing crashes or hangs, every case is logged, the original
// is kept byte for byte (or entry for entry), and nothing outside the data
// folder is read or written.

#include "SaveFixture.h"

#include "engine/platform/HostileEntries.h"
#include "engine/platform/Log.h"
#include "shell/settings/PFMSettings.h"
#include "shell/tools/SaveTool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace savetest {
namespace {

namespace fs = std::filesystem;
using engine::LogSeverity;
using shell::PFM_SaveSystem;
using shell::SaveData;

// Adds to the shared fixture a log capture and helpers that read and write the save through its
// scrambling, so tests can state contents as plain JSON.
class HostileSaveTest : public SaveFixture {
protected:
    engine::LogCapture capture;

    // A file that doesn't decode gives a marker text, so the comparison fails with something
    // readable instead of reading an empty optional.
    std::string storedJson() { return PFM_SaveSystem::Unscramble(fileBytes(savePath())).value_or("<undecodable>"); }
    // Scrambles with the project id set at the time of the call, so the id must be the same when
    // the file is loaded.
    void store(const std::string& json) { writeBytes(savePath(), *PFM_SaveSystem::Scramble(json)); }
    // The first name tried for a damaged file. Once it is taken, later ones get ".corrupt.2" and
    // so on, which is why the loops below free it between rounds.
    fs::path corrupt() const { return savePath().string() + ".corrupt"; }
};

// Plants each entry where the save belongs and loads. The entry must end up under the ".corrupt"
// name unchanged, and a real file holding the record's values must take its place.
TEST_F(HostileSaveTest, EntriesThatAreNoSaveFileAreKeptAsideAndReplaced) {
    for (const engine::test::HostileEntry& entry : engine::test::hostileEntries()) {
        SCOPED_TRACE(entry.name);
        // A new folder for each entry, standing for places beyond the data folder. kept() gets its
        // path too, so changes there can be noticed.
        engine::test::TempFolder outside;
        fs::remove(savePath());
        entry.plant(savePath(), outside.path());
        SaveData::Instance = std::make_shared<SaveData>();
        // Differs from the default of 100, so the check can tell a record that kept its values
        // from one that was reset.
        data().Coins = 555;
        capture.clear();

        PFM_SaveSystem::LoadProgress();

        EXPECT_TRUE(capture.has(LogSeverity::Error, "Playframe: Game save file is invalid or has been modified !"));
        EXPECT_TRUE(entry.kept(corrupt(), outside.path()));
        EXPECT_EQ(data().Coins, 555);
        SaveData expected;
        expected.Coins = 555;
        EXPECT_EQ(storedJson(), PFM_SaveSystem::ToJson(expected)) << "a real file in its place";
        // remove_all, since what was set aside need not be a plain file.
        fs::remove_all(corrupt());
    }
}

// The counterpart of the test above: a link whose target lies in the data folder is an ordinary
// save and loads without an error.
TEST_F(HostileSaveTest, ALinkInsideTheFolderLoads) {
    data().Coins = 321;
    ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
    fs::rename(savePath(), folder / "elsewhere.sav");
    fs::create_symlink(folder / "elsewhere.sav", savePath());
    SaveData::Instance = std::make_shared<SaveData>();
    PFM_SaveSystem::LoadProgress();
    EXPECT_EQ(data().Coins, 321);
    EXPECT_EQ(capture.count(LogSeverity::Error), 0);
}

// A field that can't be read is skipped on its own. With Level "7" and Coins 80 over a record of
// level 4 and 50 coins, the result is level 4 and 80 coins. The file is then written anew from
// that record, and the original stays as a copy.
TEST_F(HostileSaveTest, FieldsThatCannotBeReadKeepTheirValuesAndTheFileIsKept) {
    struct Case {
        const char* json;
        // Each text is looked for twice: in the log after the load and in the output of saveShow.
        std::vector<std::string> unread;
        int level, coins, highScore; // after the load, over a record of level 4, 50 coins, high score 6
    };
    // Level starts at 1, the other whole numbers tested here at 0. 2147483648 is one more than a
    // 32-bit int holds, so it is refused as out of range and not wrapped.
    const Case cases[] = {
        {R"({"Level":"7","Coins":80})", {"Level: expects an integer, got string"}, 4, 80, 6},
        {R"({"Level":null,"Coins":null})", {"Level: null", "Coins: null"}, 4, 50, 6},
        {R"({"Level":0})", {"Level: 0 is below 1"}, 4, 50, 6},
        {R"({"Level":-2147483648,"Coins":-1,"HighScore":-5})",
         {"Level: -2147483648 is below 1", "Coins: -1 is below 0", "HighScore: -5 is below 0"}, 4, 50, 6},
        {R"({"Coins":70,"OtherCurrency":-3})", {"OtherCurrency: -3 is below 0"}, 4, 70, 6},
        {R"({"Level":2147483648,"Coins":1e10})",
         {"Level: expects an integer in range, got number", "Coins: expects an integer in range, got number"}, 4, 50, 6},
        {R"({"MusicVolume":"loud","PlayersData":{"0":true}})",
         {"MusicVolume: expects a number, got string", "PlayersData: expects an array, got object"}, 4, 50, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        store(c.json);
        // Read before the load, which replaces the file at this path.
        const std::string original = fileBytes(savePath());
        fs::remove(corrupt());
        SaveData::Instance = std::make_shared<SaveData>();
        data().Level = 4;
        data().Coins = 50;
        data().HighScore = 6;
        capture.clear();

        PFM_SaveSystem::LoadProgress();

        EXPECT_EQ(data().Level, c.level);
        EXPECT_EQ(data().Coins, c.coins);
        EXPECT_EQ(data().HighScore, c.highScore);
        for (const std::string& field : c.unread) EXPECT_TRUE(capture.contains(field)) << field;
        EXPECT_TRUE(capture.contains("Game save file fields couldn't be read"));
        EXPECT_EQ(fileBytes(corrupt()), original) << "a copy of the file as it was";
        EXPECT_EQ(storedJson(), PFM_SaveSystem::ToJson(data()));

        std::ostringstream shown;
        shell::PFMSettings::ReplaceInstance(nullptr);
        // Noted before saveShow runs and put back after it, so that the next case scrambles and
        // loads with the same id.
        const int id = shared::SharedUtils::ProjectID;
        // The load has left a readable save here, so the kept original is copied back for saveShow
        // to find the same unread fields.
        fs::copy_file(corrupt(), savePath(), fs::copy_options::overwrite_existing);
        EXPECT_EQ(shell::saveShow(shown), 2);
        shared::SharedUtils::ProjectID = id;
        for (const std::string& field : c.unread) EXPECT_NE(shown.str().find("  " + field + "\n"), std::string::npos);
    }
}

// The upper edge of the range: 2147483647 still fits, one more is refused in the test above.
// Nothing is set aside and no warning is logged.
TEST_F(HostileSaveTest, TheLargestValuesAFieldHoldsLoad) {
    store(R"({"Level":2147483647,"Coins":2147483647,"HighScore":2147483647})");
    PFM_SaveSystem::LoadProgress();
    EXPECT_EQ(data().Level, 2147483647);
    EXPECT_EQ(data().Coins, 2147483647);
    EXPECT_FALSE(engine::Files::exists(corrupt()));
    EXPECT_EQ(capture.count(LogSeverity::Warning), 0);
}

// Entries 0 and 2 can't be read and become locked players, but they keep their index. Dropping
// them would move the unlock of player 1 to player 0.
TEST_F(HostileSaveTest, ADamagedPlayerEntryKeepsItsPlace) {
    store(R"({"PlayersData":[null,{"isUnlocked":true},{"isUnlocked":"yes"},{"isUnlocked":true}]})");
    PFM_SaveSystem::LoadProgress();
    ASSERT_EQ(data().PlayersData.size(), 4u);
    EXPECT_FALSE(data().PlayersData[0].isUnlocked);
    EXPECT_TRUE(data().PlayersData[1].isUnlocked) << "player 1's unlock stays player 1's";
    EXPECT_FALSE(data().PlayersData[2].isUnlocked);
    EXPECT_TRUE(data().PlayersData[3].isUnlocked);
    // The file written back must hold the four entries in the same places, or the shift would
    // merely come one launch later.
    EXPECT_NE(storedJson().find(R"("PlayersData":[{"isUnlocked":false},{"isUnlocked":true},{"isUnlocked":false},)"
                                R"({"isUnlocked":true}])"),
              std::string::npos);
    EXPECT_TRUE(capture.contains("PlayersData[0]: null"));
}

// The legacy path is looked at even though a current save exists. A bad entry there is moved aside
// and the load goes on to the current file.
TEST_F(HostileSaveTest, ALegacyFileThatIsNoFileIsKeptAsideAndTheCurrentSaveLoads) {
    for (const engine::test::HostileEntry& entry : engine::test::hostileEntries()) {
        SCOPED_TRACE(entry.name);
        data().Coins = 42;
        ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
        engine::test::TempFolder outside;
        entry.plant(legacyPath(), outside.path());
        // A fresh record has 100 coins, so the 42 expected below can only come from the file.
        SaveData::Instance = std::make_shared<SaveData>();
        capture.clear();

        PFM_SaveSystem::LoadProgress();

        EXPECT_EQ(data().Coins, 42);
        EXPECT_TRUE(capture.contains("Playframe: Legacy save file is invalid: " + legacyPath().string()));
        const fs::path aside = legacyPath().string() + ".corrupt";
        EXPECT_TRUE(entry.kept(aside, outside.path()));
        // That name is for a current save that a valid legacy file replaces, which must not happen
        // here.
        EXPECT_FALSE(engine::Files::exists(savePath().string() + ".replaced")) << "the current save stays in place";
        fs::remove_all(aside);
    }
}

// Legacy files are plain JSON, so the bytes are written unscrambled. Level "9" can't be read and
// stays at the default 1, while the 700 coins are taken. The file isn't deleted as after a full
// conversion but kept under the ".corrupt" name.
TEST_F(HostileSaveTest, ALegacyFileWithUnreadableFieldsIsConvertedAndKept) {
    writeBytes(legacyPath(), R"({"Level":"9","Coins":700})");
    PFM_SaveSystem::LoadProgress();
    EXPECT_EQ(data().Level, 1);
    EXPECT_EQ(data().Coins, 700);
    EXPECT_FALSE(engine::Files::exists(legacyPath()));
    EXPECT_EQ(fileBytes(legacyPath().string() + ".corrupt"), R"({"Level":"9","Coins":700})");
    EXPECT_TRUE(capture.contains("Level: expects an integer, got string"));
}

TEST_F(HostileSaveTest, ADamagedFileThatCannotBeKeptAsideIsNeverSavedOver) {
    std::ofstream(corrupt()) << "old";
    // Together with the plain name this fills 1000 names, which leaves none for the damaged file.
    for (int n = 2; n <= 1000; ++n) std::ofstream(corrupt().string() + "." + std::to_string(n)) << "old";
    for (const char* json : {"damaged", R"({"Level":"x"})"}) {
        SCOPED_TRACE(json);
        // The first character decides: JSON is scrambled so that just its field is unreadable, the
        // other text is written raw so that it doesn't decode at all.
        const std::string bytes = json[0] == '{' ? *PFM_SaveSystem::Scramble(json) : std::string(json);
        writeBytes(savePath(), bytes);
        PFM_SaveSystem::LoadProgress();
        data().Coins = 9999;
        // The damaged file is the player's only copy, so neither a save nor a reset may write over
        // it, even when called well after the load.
        EXPECT_FALSE(PFM_SaveSystem::SaveProgress()) << "a level's save later in the session";
        EXPECT_FALSE(PFM_SaveSystem::ResetProgress());
        EXPECT_EQ(fileBytes(savePath()), bytes);
        EXPECT_NE(PFM_SaveSystem::LastSaveError().find("couldn't be kept aside"), std::string::npos);
    }
}

TEST_F(HostileSaveTest, LeftoverTemporaryCopiesAreSweptAtLoad) {
    ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
    const fs::path stale = folder / ".SaveData.sav.tmp-2147483646-3-0";
    // The leftover holds a valid save, so it is its name and not its content that gets it removed.
    writeBytes(stale, fileBytes(savePath()));
    PFM_SaveSystem::LoadProgress();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(engine::Files::exists(savePath()));
}

// Reset and show as the command line runs them.
class SaveToolFailureTest : public HostileSaveTest {
protected:
    // The base sets the project id to 4217, so the id from the settings has to be assigned after
    // it. The saves written here and the tool, which works from the settings, then agree on the
    // id.
    void SetUp() override {
        HostileSaveTest::SetUp();
        shell::PFMSettings::ReplaceInstance(nullptr);
        shared::SharedUtils::ProjectID = shell::PFMSettings::Instance().ProjectID;
    }
    // The settings are dropped first, while the base's data folder is still in place.
    void TearDown() override {
        shell::PFMSettings::ReplaceInstance(nullptr);
        HostileSaveTest::TearDown();
    }
    std::ostringstream out;
};

TEST_F(SaveToolFailureTest, AResetThatCannotWriteFailsAndLeavesThePreviousSave) {
    data().Level = 15;
    ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
    const std::string before = fileBytes(savePath());
    // Both steps come before the rename, when the old save is still the file on disk. AfterRename
    // is left out because the new file would already be there.
    for (engine::WriteStep step : {engine::WriteStep::AfterTempWrite, engine::WriteStep::AfterFsync}) {
        SCOPED_TRACE(int(step));
        engine::Files::setCrashHook([step](engine::WriteStep at) { return at == step; });
        out.str("");
        EXPECT_EQ(shell::saveReset(out), 1);
        // Cleared before the checks, so that the hook can't touch the next round.
        engine::Files::setCrashHook({});
        EXPECT_EQ(out.str().find("Progress reset"), std::string::npos);
        EXPECT_NE(out.str().find("couldn't be reset"), std::string::npos);
        EXPECT_NE(out.str().find("simulated crash"), std::string::npos) << "says why";
        EXPECT_EQ(fileBytes(savePath()), before);
    }
}

// With a folder in the save's place, the reset has to report failure and not clear the way by
// deleting what is inside.
TEST_F(SaveToolFailureTest, AResetOverAFolderFailsAndLeavesIt) {
    fs::create_directory(savePath());
    std::ofstream(savePath() / "inside") << "kept";
    EXPECT_EQ(shell::saveReset(out), 1);
    EXPECT_EQ(fileBytes(savePath() / "inside"), "kept");
}

// Showing a bad entry yields a short message and the result 2. The 400-character limit catches a
// dump of a large entry, and the search for the outside text catches a link that was followed.
TEST_F(SaveToolFailureTest, ShowReadsNothingOutsideTheFolderAndNothingHuge) {
    for (const engine::test::HostileEntry& entry : engine::test::hostileEntries()) {
        SCOPED_TRACE(entry.name);
        engine::test::TempFolder outside;
        entry.plant(savePath(), outside.path());
        out.str("");
        EXPECT_EQ(shell::saveShow(out), 2);
        EXPECT_NE(out.str().find("is damaged ("), std::string::npos);
        EXPECT_LT(out.str().size(), 400u);
        EXPECT_EQ(out.str().find(engine::test::hostile::kOutsideText), std::string::npos);
        EXPECT_TRUE(entry.kept(savePath(), outside.path())) << "showing changes nothing";
        // Show leaves the entry where it is, unlike a load, so the round must clear the path for
        // the next one.
        fs::remove_all(savePath());
    }
}

} // namespace
} // namespace savetest
