/*
 * Checks where the data folder lies and how it is created. The default is worked out from
 * XDG_DATA_HOME and HOME, a path set by the program takes precedence, and file names are resolved
 * below whichever is in force. The variables and the override belong to the whole process, so the
 * fixture saves the variables before each test and puts everything back afterwards.
 */
#include "TempFolder.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Restores the variables and the override that the tests change.
class DataFolderTest : public testing::Test {
protected:
    void SetUp() override {
        m_xdg = saved("XDG_DATA_HOME");
        m_home = saved("HOME");
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", m_xdg);
        restore("HOME", m_home);
        DataFolder::setPath({});
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        // No value removes the variable, while an empty string sets it to empty. The tests need
        // both, as they are different cases for the lookup.
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }

private:
    static std::optional<std::string> saved(const char* name) {
        const char* v = std::getenv(name);
        // Copied into a string at once, because a later setenv or unsetenv may invalidate the
        // pointer from getenv.
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) { set(name, value); }
    std::optional<std::string> m_xdg, m_home;
};

TEST_F(DataFolderTest, DefaultFollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> xdg;
        fs::path expected;
    };
    // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all fall back to
    // .local/share below HOME.
    const Case cases[] = {
        {"/xdg/data", "/xdg/data/spintops"},
        {std::nullopt, "/home/player/.local/share/spintops"},
        {"", "/home/player/.local/share/spintops"},
        {"relative/data", "/home/player/.local/share/spintops"},
    };
    set("HOME", "/home/player");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        set("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DataFolder::defaultPath(), c.expected);
        // With no override set, path() must follow the variable on each pass, so a value
        // remembered from the first case would fail.
        EXPECT_EQ(DataFolder::path(), c.expected);
    }
}

TEST_F(DataFolderTest, OverrideWinsAndAnEmptyPathRestoresTheDefault) {
    set("XDG_DATA_HOME", "/xdg/data");
    // XDG_DATA_HOME is still set to a usable folder, so the override really has something to win
    // against.
    DataFolder::setPath("/games/spintops-data");
    EXPECT_EQ(DataFolder::path(), "/games/spintops-data");
    EXPECT_EQ(DataFolder::file("preferences.json"), "/games/spintops-data/preferences.json");

    DataFolder::setPath("relative/dir");
    EXPECT_TRUE(DataFolder::path().is_absolute());
    // A relative override is anchored at the current directory.
    EXPECT_EQ(DataFolder::path(), fs::current_path() / "relative/dir");

    DataFolder::setPath({});
    EXPECT_EQ(DataFolder::path(), "/xdg/data/spintops");
}

TEST_F(DataFolderTest, EnsureExistsCreatesMissingFoldersOrReportsWhyNot) {
    test::TempFolder dir;
    // Three levels are missing, so the parents have to be created too.
    DataFolder::setPath(dir / "deep/er/data");
    EXPECT_TRUE(DataFolder::ensureExists());
    EXPECT_TRUE(Folders::exists(dir / "deep/er/data"));

    // A plain file where a folder is needed makes creation fail even for root, which file
    // permissions would not.
    ASSERT_TRUE(Files::writeAllText(dir / "blocker", "x"));
    DataFolder::setPath(dir / "blocker" / "data");
    LogCapture log;
    EXPECT_FALSE(DataFolder::ensureExists());
    EXPECT_GE(log.count(LogSeverity::Error), 1);
    EXPECT_TRUE(log.contains((dir / "blocker" / "data").string()));
}

} // namespace
} // namespace engine
