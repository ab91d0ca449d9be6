/*
 * Runs the save tool's show and reset functions on a save file and checks the returned code, the
 * printed text and the file left behind. The codes seen are 0 for success, 1 for no file and 2 for
 * a damaged one. Tests that need a valid file write it under the settings' project id, then set
 * the shared id back to -1, so the tool has to find the key itself.
 */
#include "SaveFixture.h"

#include "shell/settings/PFMSettings.h"
#include "shell/tools/SaveTool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace savetest {
namespace {

// The tools take the project's key from the shipped settings, whatever the shared state held.
class SaveToolTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        PFMSettings::ReplaceInstance(nullptr);
        // With -1 the key comes from the fallback number, so a tool that skipped the settings
        // would unscramble with the wrong key.
        shared::SharedUtils::ProjectID = -1;
    }
    void TearDown() override {
        shell::PFMSettings::ReplaceInstance(nullptr);
        SaveFixture::TearDown();
    }
    using PFMSettings = shell::PFMSettings;
    std::ostringstream out;
};

TEST_F(SaveToolTest, ShowPrintsTheUnscrambledFile) {
    shared::SharedUtils::ProjectID = PFMSettings::Instance().ProjectID;
    data().Coins = 640;
    ASSERT_TRUE(shell::PFM_SaveSystem::SaveProgress());
    shared::SharedUtils::ProjectID = -1;

    EXPECT_EQ(shell::saveShow(out), 0);
    EXPECT_EQ(out.str(), shell::PFM_SaveSystem::ToJson(data()) + "\n");
}

TEST_F(SaveToolTest, ShowSaysWhenThereIsNoFile) {
    EXPECT_EQ(shell::saveShow(out), 1);
    EXPECT_EQ(out.str(), "No save file at " + savePath().string() + ".\n");
    EXPECT_FALSE(engine::Files::exists(savePath())) << "showing writes nothing";
}

TEST_F(SaveToolTest, ShowReportsADamagedFileAndLeavesIt) {
    writeBytes(savePath(), "not a save");
    EXPECT_EQ(shell::saveShow(out), 2);
    EXPECT_NE(out.str().find("is damaged"), std::string::npos);
    EXPECT_EQ(fileBytes(savePath()), "not a save");
}

TEST_F(SaveToolTest, ResetStoresTheDefaultsUnderTheProjectsKey) {
    data().Coins = 5;
    shared::SharedUtils::ProjectID = PFMSettings::Instance().ProjectID;
    ASSERT_TRUE(shell::PFM_SaveSystem::SaveProgress());
    shared::SharedUtils::ProjectID = -1;

    EXPECT_EQ(shell::saveReset(out), 0);
    // Reset leaves the settings' id in the shared state, and the Unscramble call below depends on
    // that to use the right key.
    EXPECT_EQ(shared::SharedUtils::ProjectID, PFMSettings::Instance().ProjectID);
    EXPECT_EQ(shell::PFM_SaveSystem::Unscramble(fileBytes(savePath())), std::string(kDefaultJson));
    std::ostringstream shown;
    EXPECT_EQ(shell::saveShow(shown), 0);
    EXPECT_EQ(shown.str(), std::string(kDefaultJson) + "\n");
}

} // namespace
} // namespace savetest
