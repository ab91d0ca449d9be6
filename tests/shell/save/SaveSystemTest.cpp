/*
 * Exercises saving and loading of progress through the real file on disk. Most tests put a file in
 * place, swap in a fresh record to stand for a new launch, call LoadProgress and compare the
 * record, the stored JSON and the log. The record is shared through SaveData::Instance, so a test
 * that wants to prove a value came from disk must replace the record first. The last tests cover
 * the conversion between UTF-16 and bytes on its own, without the fixture.
 */
#include "SaveFixture.h"

#include "engine/platform/Log.h"
#include "shell/save/GeneralisedUtf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace savetest {
namespace {

using engine::LogSeverity;
using shell::PFM_SaveSystem;
using shell::PlayerData;
using shell::SaveData;

// The capture collects log lines for the whole test; tests that count lines after some setup clear
// it first.
class SaveSystemTest : public SaveFixture {
protected:
    engine::LogCapture capture;

    // Undoes the scrambling with the current project id. A file that fails to decode shows up as a
    // marker in the comparison.
    std::string storedJson() { return PFM_SaveSystem::Unscramble(fileBytes(savePath())).value_or("<undecodable>"); }
    // The full line a successful save logs, also used to check that a failed save didn't claim
    // success.
    std::string savedLine() { return "Playframe: Game save file successfully saved at: " + savePath().string(); }
};

// With no file on disk, the load itself writes one, so the defaults exist before the first
// explicit save. Comparing whole strings also fixes the order of the keys.
TEST_F(SaveSystemTest, FirstLaunchStoresTheDefaultsInKeyOrder) {
    PFM_SaveSystem::LoadProgress();
    ASSERT_TRUE(engine::Files::exists(savePath()));
    EXPECT_EQ(storedJson(), kDefaultJson);
    EXPECT_NE(fileBytes(savePath()), kDefaultJson) << "stored scrambled";
    EXPECT_TRUE(capture.has(LogSeverity::Info, savedLine()));
    EXPECT_EQ(capture.count(LogSeverity::Error), 0);
}

TEST_F(SaveSystemTest, ProgressComesBackOnTheNextLaunch) {
    data().Coins = 2500;
    data().Level = 12;
    data().HighScore = 77;
    data().LastPlayer = 2;
    // 0.3 has no exact binary form, so this also checks that the number survives being written as
    // text and read back.
    data().MusicVolume = 0.3f;
    data().SFXVolume = 0.0f;
    data().PlayersData = {PlayerData(true), PlayerData(false), PlayerData(true)};
    data().VeltoAdsCounter = 4;
    data().VeltoAdsConditionalCounter = 5;
    data().hashOfSaveData = "h";
    ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
    // Comparing the two records as JSON covers the written fields in one check.
    const std::string written = PFM_SaveSystem::ToJson(data());

    SaveData::Instance = std::make_shared<SaveData>();
    PFM_SaveSystem::LoadProgress();
    EXPECT_EQ(PFM_SaveSystem::ToJson(data()), written);
    EXPECT_FLOAT_EQ(data().MusicVolume, 0.3f);
    ASSERT_EQ(data().PlayersData.size(), 3u);
    EXPECT_FALSE(data().PlayersData[1].isUnlocked);
    EXPECT_TRUE(capture.has(LogSeverity::Info,
                            "Playframe: Game save file successfully loaded from: " + savePath().string()));
}

// A load lays the file over the record and doesn't reset it first. Level 9 comes from the file,
// while the 321 coins and the high score of 5, absent there, stay.
TEST_F(SaveSystemTest, KeysMissingFromTheFileKeepTheirValuesAndUnknownKeysAreIgnored) {
    writeBytes(savePath(), *PFM_SaveSystem::Scramble(R"({"Level":9,"PlayersData":[{"isUnlocked":true}],"Gems":3})"));
    data().Coins = 321;
    data().HighScore = 5;
    PFM_SaveSystem::LoadProgress();
    EXPECT_EQ(data().Level, 9);
    EXPECT_EQ(data().Coins, 321);
    EXPECT_EQ(data().HighScore, 5);
    ASSERT_EQ(data().PlayersData.size(), 1u);
    EXPECT_TRUE(data().PlayersData[0].isUnlocked);
    EXPECT_EQ(capture.count(LogSeverity::Error), 0);
}

// Runs one expectation over many kinds of damage: the file is kept under the ".corrupt" name, and
// a new one is written from the record in memory.
TEST_F(SaveSystemTest, DamagedFileIsKeptAsideAndReplacedByTheRecordsValues) {
    data().Coins = 900;
    ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
    // Holds 900 coins while the record will hold 555, so a value taken from a half-read file would
    // show.
    const std::string good = fileBytes(savePath());

    struct Case {
        const char* name;
        // A function and not a string, so the bytes are built inside the loop, and the case that
        // changes the project id does so just for that moment.
        std::function<std::string()> damaged;
    };
    const Case cases[] = {
        {"truncated", [&] { return good.substr(0, good.size() / 2); }},
        // The first unit's last byte: the opening brace becomes another letter.
        {"edited", [&] { std::string b = good; b[2] ^= 0x15; return b; }},
        {"empty", [] { return std::string(); }},
        {"not UTF-8", [] { return std::string("\xff\xfe\x80", 3); }},
        {"plain JSON", [] { return std::string(kDefaultJson); }},
        {"another project's key",
         [&] {
             // The scrambling depends on the project id, so text written under the next id doesn't
             // decode under this one. The id is restored before the load, which must run with the
             // right one.
             const int id = shared::SharedUtils::ProjectID;
             shared::SharedUtils::ProjectID = id + 1;
             std::string b = *PFM_SaveSystem::Scramble(kDefaultJson);
             shared::SharedUtils::ProjectID = id;
             return b;
         }},
        {"too large", [] { return std::string(PFM_SaveSystem::kMaxFileBytes + 1, ' '); }},
        {"random", [] {
             std::string b(4096, '\0');
             // A fixed seed, so the 4096 bytes are the same on each run. The arithmetic is
             // unsigned, where overflow wraps and is well defined.
             unsigned x = 12345;
             for (char& c : b) c = char((x = x * 1103515245u + 12345u) >> 16);
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string damaged = c.damaged();
        writeBytes(savePath(), damaged);
        // Frees the first name, or this round's file would be kept as ".corrupt.2" and the check
        // below would read the previous one.
        std::filesystem::remove(savePath().string() + ".corrupt");
        SaveData::Instance = std::make_shared<SaveData>();
        data().Coins = 555;
        capture.clear();

        PFM_SaveSystem::LoadProgress();

        EXPECT_TRUE(capture.has(LogSeverity::Error, "Playframe: Game save file is invalid or has been modified !"));
        EXPECT_TRUE(capture.has(LogSeverity::Error, "Playframe: Deleting current save file and resetting !"));
        EXPECT_EQ(fileBytes(savePath().string() + ".corrupt"), damaged) << "kept, byte for byte";
        EXPECT_EQ(data().Coins, 555) << "the record keeps what it held before the load";
        SaveData expected;
        expected.Coins = 555;
        // The new file holds the record of 555 coins, not the plain defaults with 100.
        EXPECT_EQ(storedJson(), PFM_SaveSystem::ToJson(expected));
    }
}

// Two damaged files in a row: the second must not replace the first. The numbering starts at 2, as
// the name without a number counts as the first.
TEST_F(SaveSystemTest, EachDamagedFileKeepsItsOwnName) {
    writeBytes(savePath(), "first");
    PFM_SaveSystem::LoadProgress();
    writeBytes(savePath(), "second");
    PFM_SaveSystem::LoadProgress();
    EXPECT_EQ(fileBytes(savePath().string() + ".corrupt"), "first");
    EXPECT_EQ(fileBytes(savePath().string() + ".corrupt.2"), "second");
    EXPECT_EQ(storedJson(), kDefaultJson);
}

TEST_F(SaveSystemTest, DamagedFileThatCannotBeKeptIsNotOverwritten) {
    // Every name for keeping it aside is taken.
    std::ofstream(savePath().string() + ".corrupt") << "old";
    // 999 numbered names and the plain one, 1000 in all, so the search for a free name fails.
    for (int n = 2; n <= 1000; ++n) std::ofstream(savePath().string() + ".corrupt." + std::to_string(n)) << "old";
    writeBytes(savePath(), "damaged");
    PFM_SaveSystem::LoadProgress();
    // With no place to keep it, the file stays as it was. Writing the record here would destroy
    // the player's only copy.
    EXPECT_EQ(fileBytes(savePath()), "damaged");
    EXPECT_TRUE(capture.contains("couldn't be moved aside"));
    EXPECT_FALSE(capture.has(LogSeverity::Info, savedLine()));
}

// The first load takes the legacy values, writes them in the current format and removes the old
// file. The second finds just the current file and gives the same record.
TEST_F(SaveSystemTest, LegacyFileIsConvertedOnce) {
    writeBytes(legacyPath(), R"({"Level":7,"Coins":900,"PlayersData":[{"isUnlocked":true}],"MusicVolume":0.5})");
    PFM_SaveSystem::LoadProgress();
    EXPECT_FALSE(engine::Files::exists(legacyPath()));
    EXPECT_TRUE(capture.has(LogSeverity::Info, "Playframe: Legacy save file loaded and converted to new format."));
    EXPECT_TRUE(capture.has(LogSeverity::Info, savedLine()));
    SaveData expected;
    expected.Level = 7;
    expected.Coins = 900;
    expected.MusicVolume = 0.5f;
    expected.PlayersData = {PlayerData(true)};
    EXPECT_EQ(storedJson(), PFM_SaveSystem::ToJson(expected));
    EXPECT_EQ(PFM_SaveSystem::ToJson(data()), PFM_SaveSystem::ToJson(expected));

    // Drops the lines of the first load, which do mention the legacy file.
    capture.clear();
    SaveData::Instance = std::make_shared<SaveData>();
    PFM_SaveSystem::LoadProgress();
    EXPECT_FALSE(capture.contains("Legacy"));
    EXPECT_EQ(PFM_SaveSystem::ToJson(data()), PFM_SaveSystem::ToJson(expected));
}

// The legacy file is taken even though the current save is further on. The two aren't merged:
// Coins is missing from the legacy file and becomes the default 100, not the 1510 of the current
// save.
TEST_F(SaveSystemTest, LegacyFileWinsOverTheCurrentFileWhichIsKeptAsideFirst) {
    data().Level = 15;
    data().Coins = 1510;
    ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
    const std::string current = fileBytes(savePath());
    writeBytes(legacyPath(), R"({"Level":2})");
    SaveData::Instance = std::make_shared<SaveData>();
    PFM_SaveSystem::LoadProgress();
    EXPECT_EQ(data().Level, 2);
    EXPECT_EQ(data().Coins, 100);
    EXPECT_EQ(fileBytes(savePath().string() + ".replaced"), current) << "the newer save is kept";
    EXPECT_TRUE(capture.contains("A legacy save file was found beside the current one"));
    EXPECT_EQ(capture.count(LogSeverity::Warning), 2);
    EXPECT_FALSE(engine::Files::exists(legacyPath()));

    // A second stray file keeps its own copy.
    writeBytes(legacyPath(), R"({"Level":3})");
    // The save written by the first conversion is now the one replaced. It goes to ".replaced.2",
    // so the copy of the original save stays untouched.
    PFM_SaveSystem::LoadProgress();
    EXPECT_EQ(fileBytes(savePath().string() + ".replaced"), current);
    EXPECT_TRUE(engine::Files::exists(savePath().string() + ".replaced.2"));
}

// The JSON breaks off after the colon. A legacy file that can't be parsed must not win, so it is
// set aside and the current save supplies the 42 coins.
TEST_F(SaveSystemTest, InvalidLegacyFileIsKeptAsideAndTheCurrentFileStillLoads) {
    data().Coins = 42;
    ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
    writeBytes(legacyPath(), "{\"Coins\":");
    SaveData::Instance = std::make_shared<SaveData>();

    PFM_SaveSystem::LoadProgress();
    EXPECT_EQ(data().Coins, 42);
    EXPECT_FALSE(engine::Files::exists(legacyPath()));
    EXPECT_EQ(fileBytes(legacyPath().string() + ".corrupt"), "{\"Coins\":");
    EXPECT_TRUE(capture.contains("Playframe: Legacy save file is invalid: " + legacyPath().string()));
}

// With no current save to fall back on, the load ends as a first launch does, with the defaults
// written.
TEST_F(SaveSystemTest, InvalidLegacyFileAloneLeavesAStoredDefaultRecord) {
    writeBytes(legacyPath(), "garbage");
    PFM_SaveSystem::LoadProgress();
    EXPECT_EQ(storedJson(), kDefaultJson);
}

// Until the conversion is written, the legacy file is the only copy on disk. The failed write
// leaves the 900 coins in memory and the file in place, and the next load, with writes working
// again, completes the conversion.
TEST_F(SaveSystemTest, LegacyFileStaysUntilItsValuesAreWritten) {
    writeBytes(legacyPath(), R"({"Coins":900})");
    // True for each step, so a write stops at the first one it reaches.
    engine::Files::setCrashHook([](engine::WriteStep) { return true; });
    PFM_SaveSystem::LoadProgress();
    engine::Files::setCrashHook({});
    EXPECT_EQ(data().Coins, 900);
    EXPECT_TRUE(engine::Files::exists(legacyPath()));
    EXPECT_FALSE(capture.contains("converted to new format"));

    // A fresh record, so the 900 coins below are read from the legacy file again and aren't left
    // over from the failed attempt.
    SaveData::Instance = std::make_shared<SaveData>();
    PFM_SaveSystem::LoadProgress();
    EXPECT_FALSE(engine::Files::exists(legacyPath()));
    EXPECT_EQ(data().Coins, 900);
}

// A failed save returns false and logs the reason, while the record in memory and the earlier file
// both stay as they were. A later save can then still store the 4000 coins.
TEST_F(SaveSystemTest, FailedWriteIsAnErrorAndKeepsProgressAndTheOldFile) {
    ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
    const std::string before = fileBytes(savePath());
    data().Coins = 4000;
    capture.clear();
    engine::Files::setCrashHook([](engine::WriteStep) { return true; });

    EXPECT_FALSE(PFM_SaveSystem::SaveProgress());
    EXPECT_TRUE(capture.has(LogSeverity::Error, "Playframe: Game save file couldn't be saved at: " +
                                                    savePath().string() +
                                                    " (simulated crash after writing the temporary file); the "
                                                    "progress is kept in memory."));
    // The reason alone, the same text that the log line gives in brackets.
    EXPECT_EQ(PFM_SaveSystem::LastSaveError(), "simulated crash after writing the temporary file");
    EXPECT_FALSE(capture.has(LogSeverity::Info, savedLine()));
    EXPECT_EQ(data().Coins, 4000);
    EXPECT_EQ(fileBytes(savePath()), before);
}

TEST_F(SaveSystemTest, DataFolderThatCannotBeCreatedIsAFailedWrite) {
    writeBytes(folder.path() / "plainfile", "x");
    // The parent of this path is a plain file, so no folder can be made beneath it.
    engine::DataFolder::setPath(folder.path() / "plainfile" / "data");
    EXPECT_FALSE(PFM_SaveSystem::SaveProgress());
    EXPECT_TRUE(capture.contains("Game save file couldn't be saved at: "));
}

// Stops a save of 20 coins over a stored 10 at each step in turn. Before the rename the old file
// is still in place, after it the new one is, so either value is right. An error or a third value
// would mean a half-written file was seen.
TEST_F(SaveSystemTest, CrashAtAnyStepOfASaveLeavesALoadableFile) {
    for (engine::WriteStep step :
         {engine::WriteStep::AfterTempWrite, engine::WriteStep::AfterFsync, engine::WriteStep::AfterRename}) {
        SCOPED_TRACE(int(step));
        data().Coins = 10;
        ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
        data().Coins = 20;
        engine::Files::setCrashHook([step](engine::WriteStep at) { return at == step; });
        // The result isn't checked, as this test is about what is left on disk.
        PFM_SaveSystem::SaveProgress();
        engine::Files::setCrashHook({});

        capture.clear();
        SaveData::Instance = std::make_shared<SaveData>();
        // A value no load accepts, since Coins may not go below 0. If it is still there
        // afterwards, nothing was read from the file.
        data().Coins = -1;
        PFM_SaveSystem::LoadProgress();
        EXPECT_EQ(capture.count(LogSeverity::Error), 0);
        EXPECT_TRUE(data().Coins == 10 || data().Coins == 20) << data().Coins;
    }
}

// Without a record there is nothing to write. The save reports one error and creates no file, so
// an empty one can't replace progress.
TEST_F(SaveSystemTest, SaveWithoutARecordIsAnError) {
    SaveData::Instance.reset();
    EXPECT_FALSE(PFM_SaveSystem::SaveProgress());
    EXPECT_EQ(capture.count(LogSeverity::Error), 1);
    EXPECT_FALSE(engine::Files::exists(savePath()));
}

// Unlike a save, a load with no record makes one itself and stores it.
TEST_F(SaveSystemTest, LoadWithoutARecordStartsFromTheDefaults) {
    SaveData::Instance.reset();
    PFM_SaveSystem::LoadProgress();
    ASSERT_TRUE(SaveData::Instance);
    EXPECT_EQ(storedJson(), kDefaultJson);
}

// The second call finds no file and must not log an error: deleting what is already gone counts as
// done.
TEST_F(SaveSystemTest, DeleteRemovesOnlyTheCurrentFile) {
    ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
    writeBytes(legacyPath(), "{}");
    PFM_SaveSystem::DeleteProgress();
    EXPECT_FALSE(engine::Files::exists(savePath()));
    EXPECT_TRUE(engine::Files::exists(legacyPath()));
    PFM_SaveSystem::DeleteProgress();
    EXPECT_EQ(capture.count(LogSeverity::Error), 0);
}

TEST_F(SaveSystemTest, ResetStoresAFreshDefaultRecord) {
    data().Coins = 7;
    ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
    // A second owner of the old record. The reset must put a new object in Instance and not clear
    // the old one in place, or this holder would see its 7 coins change.
    const std::shared_ptr<SaveData> old = SaveData::Instance;

    PFM_SaveSystem::ResetProgress();
    ASSERT_TRUE(SaveData::Instance);
    EXPECT_NE(SaveData::Instance, old);
    EXPECT_EQ(old->Coins, 7) << "a holder of the old record still has it";
    EXPECT_EQ(data().Coins, 100);
    EXPECT_EQ(storedJson(), kDefaultJson);
}

// The same call scrambles and unscrambles, so applying it twice must give the text back. The
// samples include single and reversed surrogates, because it works on UTF-16 units and may not
// assume that they form valid text.
TEST_F(SaveSystemTest, ScramblingIsItsOwnInverseAndKeepsLength) {
    const std::u16string texts[] = {u"", u"{\"Coins\":100}", u"\xD800 lone", u"\U0001F600 pair", u"\xDFFF\xD800"};
    for (const std::u16string& text : texts) {
        const std::u16string once = PFM_SaveSystem::EncryptDecryptData(text);
        EXPECT_EQ(once.size(), text.size());
        EXPECT_EQ(PFM_SaveSystem::EncryptDecryptData(once), text);
        // An empty text has nothing to change and equals its scrambled form, so it is left out of
        // this check.
        if (!text.empty()) {
            EXPECT_NE(once, text);
        }
    }
    EXPECT_EQ(PFM_SaveSystem::EncryptDecryptData(u""), u"");
}

// The id -1 marks a project that hasn't been assigned. Its value from GetIntegerValue must not be
// 0, and the stored bytes must still differ from the plain JSON.
TEST_F(SaveSystemTest, UnassignedProjectStillScrambles) {
    shared::SharedUtils::ProjectID = -1;
    EXPECT_NE(PFM_SaveSystem::GetIntegerValue(), 0);
    ASSERT_TRUE(PFM_SaveSystem::SaveProgress());
    EXPECT_NE(fileBytes(savePath()), kDefaultJson);
    EXPECT_EQ(storedJson(), kDefaultJson);
}

// Scrambled text can contain surrogates without a partner, which strict UTF-8 can't express. The
// generalised form must carry them through bytes and back without loss.
TEST(GeneralisedUtf8, EveryUnitSequenceComesBackExactly) {
    const std::u16string samples[] = {
        u"", u"plain", u"caf\u00e9 \u20ac", u"\U0001F600", u"\xD83D", u"\xDE00", u"\xDE00\xD83D", u"a\xD800\xD800" u"b",
    };
    for (const std::u16string& s : samples) {
        const std::string bytes = shell::EncodeGeneralisedUtf8(s);
        EXPECT_EQ(shell::DecodeGeneralisedUtf8(bytes), s);
    }
    // A lone surrogate is written as an ordinary three-byte sequence: the bits of D800 split into
    // 1101, 100000 and 000000, which gives ED, A0 and 80.
    EXPECT_EQ(shell::EncodeGeneralisedUtf8(u"\xD800"), "\xED\xA0\x80");
    EXPECT_EQ(shell::EncodeGeneralisedUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80") << "pairs stay plain UTF-8";
    // The strict encoder refuses a lone surrogate and returns no value, where the generalised one
    // would encode it.
    EXPECT_FALSE(shell::EncodeUtf8(u"a\xDC00"));
    EXPECT_EQ(shell::EncodeUtf8(u"caf\u00e9"), "caf\xC3\xA9");
}

// The samples are a continuation byte without a lead, sequences cut short after one and two bytes,
// a slash written in two and in three bytes, a value above U+10FFFF, a five-byte form, and a lead
// byte followed by an ordinary character. Each must be refused, not repaired, so a damaged save
// isn't taken for a valid one.
TEST(GeneralisedUtf8, MalformedBytesDoNotDecode) {
    const std::string bad[] = {
        "\x80", "\xC3", "\xE2\x82", "\xC0\xAF", "\xE0\x80\xAF", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "a\xC3(",
    };
    // PrintToString escapes the bytes, so a failure message stays readable.
    for (const std::string& b : bad) EXPECT_FALSE(shell::DecodeGeneralisedUtf8(b)) << testing::PrintToString(b);
}

} // namespace
} // namespace savetest
