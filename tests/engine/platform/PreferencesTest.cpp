/*
 * Exercises the Preferences store against a real folder: typed values, saving, deleting, damaged
 * files and the engine's automatic flush. The store is shared by the whole process, so the fixture
 * points DataFolder at a fresh folder and reloads before each of its tests. A test then sets
 * values or plants a file, and reload() discards what is in memory so that later reads show what
 * the disk held. Unusable files are expected beside the original under a ".damaged" name, with the
 * store empty but still usable.
 */
#include "HostileEntries.h"
#include "TempFolder.h"

#include "engine/Engine.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test gets an empty data folder; reload() stands in for a restart.
class PreferencesTest : public testing::Test {
protected:
    // The path has to be set first, because reload() reads from whichever folder is current.
    void SetUp() override {
        DataFolder::setPath(m_dir.path());
        Preferences::reload();
    }
    // Runs before m_dir is destroyed, so the shared setting doesn't go on naming this test's
    // folder.
    void TearDown() override { DataFolder::setPath({}); }

    fs::path file() const { return m_dir / "preferences.json"; }
    fs::path damaged() const { return m_dir / "preferences.json.damaged"; }

    test::TempFolder m_dir;
};

// Floats are compared exactly, so the saved text must carry enough digits to restore the same
// bits, even for 0.1f, which has no exact binary form, and for the smallest denormal. Note that
// lowest() is the most negative finite float, not the smallest positive one.
TEST_F(PreferencesTest, ValuesAndTheirTypesSurviveARestart) {
    Preferences::setInt("Rating", 4);
    Preferences::setInt("Lowest", std::numeric_limits<int>::min());
    Preferences::setFloat("Volume", 0.1f);
    Preferences::setFloat("Tiny", std::numeric_limits<float>::denorm_min());
    Preferences::setFloat("Largest", std::numeric_limits<float>::lowest());
    Preferences::setString("UserId", "aB3 \"quoted\" ünï 🎯");
    Preferences::setString("Empty", "");
    EXPECT_TRUE(Preferences::isDirty());
    ASSERT_TRUE(Preferences::save());
    EXPECT_FALSE(Preferences::isDirty());

    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("Rating"), 4);
    EXPECT_EQ(Preferences::getInt("Lowest"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::getFloat("Volume"), 0.1f);
    EXPECT_EQ(Preferences::getFloat("Tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(Preferences::getFloat("Largest"), std::numeric_limits<float>::lowest());
    EXPECT_EQ(Preferences::getString("UserId"), "aB3 \"quoted\" ünï 🎯");
    EXPECT_TRUE(Preferences::hasKey("Empty"));
    // A stored empty string is a value, so the default must not replace it.
    EXPECT_EQ(Preferences::getString("Empty", "default"), "");
    // "Rating" comes back as an int: reading it as a float gives the default -1, not 4.0.
    EXPECT_EQ(Preferences::getFloat("Rating", -1.0f), -1.0f);
    EXPECT_FALSE(Preferences::isDirty());
}

TEST_F(PreferencesTest, ReadingAsAnotherTypeGivesTheDefault) {
    Preferences::setFloat("f", 2.5f);
    EXPECT_EQ(Preferences::getInt("f", 7), 7);
    EXPECT_EQ(Preferences::getString("f", "d"), "d");
    EXPECT_EQ(Preferences::getFloat("f", 1.0f), 2.5f);
    EXPECT_EQ(Preferences::getInt("missing"), 0);
    EXPECT_EQ(Preferences::getString("missing"), "");

    // A key has one type at a time. Setting an int drops the float 2.5, and the save and reload
    // below check that the float isn't left behind in the file.
    Preferences::setInt("f", 3);
    EXPECT_EQ(Preferences::getFloat("f", 1.0f), 1.0f);
    EXPECT_EQ(Preferences::getInt("f"), 3);
    ASSERT_TRUE(Preferences::save());
    Preferences::reload();
    EXPECT_EQ(Preferences::getFloat("f", 1.0f), 1.0f);
    EXPECT_EQ(Preferences::getInt("f"), 3);
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAllPersist) {
    Preferences::setInt("a", 1);
    Preferences::setString("b", "two");
    Preferences::setFloat("c", 3.0f);
    ASSERT_TRUE(Preferences::save());

    Preferences::deleteKey("a");
    // Deleting an unknown key is harmless.
    Preferences::deleteKey("never-set");
    EXPECT_FALSE(Preferences::hasKey("a"));
    ASSERT_TRUE(Preferences::save());
    Preferences::reload();
    EXPECT_FALSE(Preferences::hasKey("a"));
    EXPECT_TRUE(Preferences::hasKey("b"));

    Preferences::deleteAll();
    // Without this save, the reload would bring "b" and "c" back from the file.
    ASSERT_TRUE(Preferences::save());
    Preferences::reload();
    EXPECT_FALSE(Preferences::hasKey("b"));
    EXPECT_FALSE(Preferences::hasKey("c"));
}

TEST_F(PreferencesTest, SaveWritesOnlyWhenSomethingChanged) {
    ASSERT_TRUE(Preferences::save());
    EXPECT_FALSE(Files::exists(file())) << "nothing to save on a first launch";

    Preferences::setInt("a", 1);
    ASSERT_TRUE(Preferences::save());
    // Replace the file behind the store's back: a save without changes must not overwrite it.
    ASSERT_TRUE(Files::writeAllText(file(), R"({"int": {"a": 99}})"));
    // Memory still holds 1 while the file now says 99. Setting the value already held and deleting
    // an absent key are not changes, so the store stays clean and save() succeeds without touching
    // the file.
    Preferences::setInt("a", 1);
    Preferences::deleteKey("not-there");
    EXPECT_FALSE(Preferences::isDirty());
    ASSERT_TRUE(Preferences::save());
    EXPECT_EQ(Files::readAllText(file()), R"({"int": {"a": 99}})");
}

TEST_F(PreferencesTest, DamagedFileIsMovedAsideAndTheStoreStartsEmptyAndWritable) {
    // Valid, but past the size a preferences file may have: never read whole.
    const std::string huge = R"({"string": {"a": ")" + std::string(1 << 20, 'x') + R"("}})";
    // Many of these are valid JSON with unusable content: a section or root of the wrong kind, 1.5
    // for an int, 4294967296 (2^32, too large for an int), 1e39 (above the float maximum of about
    // 3.4e38), or one key in two sections. One bad value condemns the whole file. In the last case
    // the string alone is 1,048,576 characters.
    const std::string cases[] = {
        "",
        "not json {",
        "[1, 2]",
        R"({"int": 5})",
        R"({"int": {"a": "text"}})",
        R"({"int": {"a": 1.5}})",
        R"({"int": {"a": 4294967296}})",
        R"({"float": {"a": 1e39}})",
        R"({"string": {"a": null}})",
        R"({"int": {"a": 1}, "string": {"a": "again"}})",
        huge,
    };
    for (const std::string& text : cases) {
        const std::string shown = text.size() > 80 ? text.substr(0, 40) + "... (" + std::to_string(text.size()) + " bytes)" : text;
        SCOPED_TRACE(shown);
        // Frees the name used by the previous round. Since ".damaged" is filled again below, each
        // round's copy must land in ".damaged.2"; otherwise it would move on to ".damaged.3".
        fs::remove(m_dir / "preferences.json.damaged.2");
        ASSERT_TRUE(Files::writeAllText(damaged(), "an older damaged file"));
        ASSERT_TRUE(Files::writeAllText(file(), text));
        LogCapture log;
        Preferences::reload();
        EXPECT_FALSE(Preferences::hasKey("a"));
        // Damage that could be moved aside is one warning and no error. Errors are for a file that
        // can't be moved, as tested further down.
        EXPECT_EQ(log.count(LogSeverity::Warning), 1);
        EXPECT_EQ(log.count(LogSeverity::Error), 0);
        EXPECT_FALSE(Files::exists(file()));
        EXPECT_EQ(Files::readAllText(damaged()), "an older damaged file") << "an earlier copy is never replaced";
        EXPECT_EQ(Files::readAllText(m_dir / "preferences.json.damaged.2"), text);

        // After the damage the store must work normally again, including a full save and reload.
        Preferences::setInt("a", 5);
        ASSERT_TRUE(Preferences::save());
        Preferences::reload();
        EXPECT_EQ(Preferences::getInt("a"), 5);
        Preferences::deleteAll();
        ASSERT_TRUE(Preferences::save());
    }
}

TEST_F(PreferencesTest, WhatIsNotARegularFileInsideTheFolderIsKeptAsideUnreadAndUnblocked) {
    for (const test::HostileEntry& entry : test::hostileEntries()) {
        SCOPED_TRACE(entry.name);
        test::TempFolder outside;
        entry.plant(file(), outside.path());
        LogCapture log;
        Preferences::reload();
        EXPECT_FALSE(Preferences::hasKey("a"));
        EXPECT_TRUE(log.contains("Preferences: '" + file().string() + "' is damaged")) << "logged";
        // Each entry brings its own check, so a copy or a followed link doesn't pass for the entry
        // that was planted.
        EXPECT_TRUE(entry.kept(damaged(), outside.path())) << "kept aside as it was";

        Preferences::setInt("a", 1);
        ASSERT_TRUE(Preferences::save());
        // A link here would mean that the save went through the planted entry instead of creating
        // a regular file.
        EXPECT_FALSE(fs::is_symlink(file()));
        Preferences::reload();
        EXPECT_EQ(Preferences::getInt("a"), 1);
        // The "folder" entry has a file in it, so plain remove would fail; remove_all deletes a
        // link without following it. Both names must be free for the next round, because creating
        // a pipe or link fails on an existing path and the check looks only at the first
        // ".damaged" name.
        fs::remove_all(damaged());
        fs::remove(file());
        Preferences::reload();
    }
}

// The link's target lies within the data folder, so it is read as usual and not set aside like the
// links that lead out.
TEST_F(PreferencesTest, ALinkInsideTheFolderIsFollowed) {
    ASSERT_TRUE(Files::writeAllText(m_dir / "real.json", R"({"int": {"a": 3}})"));
    fs::create_symlink(m_dir / "real.json", file());
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("a"), 3);
}

TEST_F(PreferencesTest, DamagedFileThatCannotBeMovedAsideIsNeverSavedOver) {
    ASSERT_TRUE(Files::writeAllText(file(), "damaged"));
    ASSERT_TRUE(Files::writeAllText(damaged(), "older"));
    // Together with ".damaged" itself this occupies 1000 names, enough that no free one is found.
    for (int n = 2; n <= 1000; ++n) {
        std::ofstream(m_dir / ("preferences.json.damaged." + std::to_string(n))) << "older";
    }
    LogCapture log;
    Preferences::reload();
    EXPECT_TRUE(log.contains("couldn't be moved aside"));
    Preferences::setInt("a", 1);
    // The damaged file is still the only copy of the player's data, so saving must refuse for as
    // long as it is there. The second call checks that the refusal repeats while its log message
    // doesn't.
    EXPECT_FALSE(Preferences::save());
    EXPECT_FALSE(Preferences::save());
    EXPECT_EQ(Files::readAllText(file()), "damaged");
    EXPECT_EQ(log.count(LogSeverity::Error), 3) << "keeping aside, the damage, one refusal (not one every second)";
    EXPECT_EQ(Preferences::getInt("a"), 1) << "kept in memory";
}

TEST_F(PreferencesTest, LeftoverTemporaryFilesAreSweptAtLoad) {
    // The name follows the temporary file pattern for preferences.json, with a pid no process can
    // have, so its writer counts as gone.
    ASSERT_TRUE(Files::writeAllText(m_dir / ".preferences.json.tmp-2147483646-0-0", "{}"));
    Preferences::reload();
    Preferences::hasKey("x");
    EXPECT_FALSE(fs::exists(m_dir / ".preferences.json.tmp-2147483646-0-0"));
}

// The unknown section holds an array, a shape that would count as damage in a known section. It
// must be skipped silently, and the absent "int" and "float" sections are no damage either.
TEST_F(PreferencesTest, UnknownSectionsAreToleratedAndMissingSectionsAreEmpty) {
    ASSERT_TRUE(Files::writeAllText(file(), R"({"string": {"s": "v"}, "later-format": [1]})"));
    LogCapture log;
    Preferences::reload();
    EXPECT_EQ(Preferences::getString("s"), "v");
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(PreferencesTest, FollowsTheDataFolderWhenItChanges) {
    Preferences::setInt("where", 1);
    ASSERT_TRUE(Preferences::save());

    test::TempFolder other;
    DataFolder::setPath(other.path());
    // There is no reload() in between: the store must notice the new folder by itself and not show
    // values from the old one.
    EXPECT_FALSE(Preferences::hasKey("where"));
    Preferences::setInt("where", 2);
    ASSERT_TRUE(Preferences::save());
    EXPECT_TRUE(Files::exists(other / "preferences.json"));

    DataFolder::setPath(m_dir.path());
    // Going back must give the first folder's 1, not the 2 just saved in the other.
    EXPECT_EQ(Preferences::getInt("where"), 1);
}

TEST_F(PreferencesTest, FailedSaveIsReportedAndKeepsTheChanges) {
    ASSERT_TRUE(Files::writeAllText(m_dir / "blocker", "x"));
    // "blocker" is a regular file, so no folder can be created below it. This fails for any user,
    // whereas permission bits wouldn't stop root.
    DataFolder::setPath(m_dir / "blocker" / "data");
    Preferences::setInt("a", 1);
    LogCapture log;
    EXPECT_FALSE(Preferences::save());
    EXPECT_GE(log.count(LogSeverity::Error), 1);
    // The change stays pending, so a later save can still write it.
    EXPECT_TRUE(Preferences::isDirty());
    EXPECT_EQ(Preferences::getInt("a"), 1);
}

// JSON has no notation for NaN or infinity. The values are turned away when set, with one warning
// each, so they never make the store dirty.
TEST_F(PreferencesTest, NonFiniteFloatsAreRefused) {
    LogCapture log;
    Preferences::setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Preferences::setFloat("inf", std::numeric_limits<float>::infinity());
    EXPECT_FALSE(Preferences::hasKey("nan"));
    EXPECT_FALSE(Preferences::hasKey("inf"));
    EXPECT_FALSE(Preferences::isDirty());
    EXPECT_EQ(log.count(LogSeverity::Warning), 2);
}

} // namespace
} // namespace engine

// The engine flushes changed preferences on its own: a crash a few seconds
// after a change must not lose it.
TEST(PreferencesFlushTest, EngineSavesChangedPreferencesWithinASecond) {
    engine::test::TempFolder folder;
    engine::DataFolder::setPath(folder.path());
    engine::Preferences::reload();
    {
        engine::Engine engine;
        engine::Preferences::setInt("Flushed", 7);
        engine.runFor(1.5);
        // Checked while the engine still exists, so a save made during its shutdown can't be what
        // makes this pass. The 1.5 seconds leave some room past the promised one.
        EXPECT_FALSE(engine::Preferences::isDirty());
        // Drops the values in memory, so the 7 below has to come from the file.
        engine::Preferences::reload();
        EXPECT_EQ(engine::Preferences::getInt("Flushed"), 7);
    }
    // The engine is already destroyed here, so the folder stays set for its whole lifetime.
    engine::DataFolder::setPath({});
}
