// The remembered window size and fullscreen state, through the preferences
// of a private data folder.

#include <climits>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "backend/desktop/platform/WindowSettings.h"
#include "backend/desktop/DesktopTestSupport.h"
#include "engine/platform/Preferences.h"

using namespace backend::desktop;
using engine::Preferences;

namespace {

// Saves and loads window settings through the static Preferences store, which outlives a single
// test. SetUp therefore gives each test its own data folder and then reloads the store. In the
// tests, saveWindowSettings changes the store, Preferences::save writes it to disk, and
// loadWindowSettings reads the store back, falling back to defaults for unusable values.
class WindowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = desktoptest::freshDataFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Must come after the new folder is set up, or values from an earlier test could still be
        // in the store.
        Preferences::reload();
    }
    std::filesystem::path dir;
};

TEST_F(WindowSettingsTest, NothingStoredGivesTheDefaultWindow) {
    const WindowSettings s = loadWindowSettings();
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 720);
    EXPECT_FALSE(s.fullscreen);
}

TEST_F(WindowSettingsTest, SavedSettingsComeBackAfterARestart) {
    // The second round also shows that a stored fullscreen state can be turned off again.
    for (const WindowSettings saved : {WindowSettings{1600, 900, true}, WindowSettings{1024, 768, false}}) {
        SCOPED_TRACE(testing::Message() << saved.width << "x" << saved.height << (saved.fullscreen ? " fullscreen" : ""));
        saveWindowSettings(saved);
        // Needed before the reload below, which would otherwise drop the new values.
        ASSERT_TRUE(Preferences::save());
        EXPECT_TRUE(std::filesystem::exists(dir / "preferences.json"));
        Preferences::reload(); // what the next run reads
        EXPECT_EQ(loadWindowSettings(), saved);
    }
}

TEST_F(WindowSettingsTest, SavingTheSameWindowAgainLeavesTheStoreClean) {
    const WindowSettings s{1440, 810, false};
    saveWindowSettings(s);
    // Clears the dirty state, so the check below depends on the second save alone.
    ASSERT_TRUE(Preferences::save());
    saveWindowSettings(s);
    EXPECT_FALSE(Preferences::isDirty()) << "every resize event would rewrite the file";
    // A change of fullscreen alone, at the same size, still has to be stored.
    saveWindowSettings({1440, 810, true});
    EXPECT_TRUE(Preferences::isDirty());
}

TEST_F(WindowSettingsTest, AMinimisedWindowDoesNotOverwriteTheRememberedSize) {
    saveWindowSettings({1600, 900, false});
    saveWindowSettings({0, 0, false});
    // Height 100 is below the smallest accepted side, 320, so the call leaves the stored size as
    // it was.
    saveWindowSettings({1600, 100, false});
    const WindowSettings s = loadWindowSettings();
    EXPECT_EQ(s.width, 1600);
    EXPECT_EQ(s.height, 900);
}

TEST_F(WindowSettingsTest, UnusableStoredSizesFallBackToTheDefault) {
    struct Case {
        int width, height;
        bool kept;
    };
    const std::vector<Case> cases = {
        {1920, 1080, true},
        {320, 320, true},       // the smallest accepted
        {16384, 16384, true},   // the largest accepted
        {0, 720, false},
        {1280, 0, false},
        {-800, -600, false},
        {319, 600, false},
        {1600, 16385, false},
        {INT_MAX, 900, false},
        {INT_MIN, INT_MIN, false},
        {1600, 100, false}, // one bad side: the pair is not trusted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Written straight to the keys, because saveWindowSettings would not store sizes such as 0
        // x 0.
        Preferences::setInt(kWindowWidthKey, c.width);
        Preferences::setInt(kWindowHeightKey, c.height);
        const WindowSettings s = loadWindowSettings();
        // Width and height stand or fall together: a stored 1600 x 100 loads as 1280 x 720, not
        // 1600 x 720.
        EXPECT_EQ(s.width, c.kept ? c.width : WindowSettings::kDefaultWidth);
        EXPECT_EQ(s.height, c.kept ? c.height : WindowSettings::kDefaultHeight);
    }
}

TEST_F(WindowSettingsTest, StoredValuesOfAnotherTypeAreIgnored) {
    Preferences::setString(kWindowWidthKey, "wide");
    // 900 would be a valid height as an integer, but a stored float is not converted.
    Preferences::setFloat(kWindowHeightKey, 900.0f);
    Preferences::setString(kWindowFullscreenKey, "yes");
    EXPECT_EQ(loadWindowSettings(), WindowSettings{});
}

} // namespace
