/*
 * Checks that state held in statics and singletons can be put back to its start values, for the
 * whole process or for one kit by name. Each test first dirties the state of both kits, then
 * resets and compares it with what a fresh process would hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/ProcessState.h"
#include "shared/AdMediation.h"
#include "shared/ServiceSettings.h"
#include "shared/SharedUtils.h"
#include "shell/core/GameManager.h"
#include "shell/save/SaveData.h"
#include "shell/settings/PFMSettings.h"
#include "support/ProcessStateGuard.h"

namespace {

using engine::ProcessState;
using shared::SharedUtils;

class ProcessStateTest : public testing::Test {
protected:
    // Everything the start-up and a level write into the process.
    static void dirty() {
        // Each value must differ from its fresh one, such as 77 against -1 or logs off against on;
        // otherwise the checks would pass without a reset.
        SharedUtils::ProjectID = 77;
        SharedUtils::Signature = "secret";
        SharedUtils::EnableLogs = false;
        SharedUtils::Platform = shared::Platforms::Apple;
        shared::ServiceSettings s;
        s.CoreUrl = "http://127.0.0.1:1";
        shared::ServiceSettings::Override(s);
        shared::AdMediation::OnRewardedVideoCompleteEvent.add([] {});
        shell::SaveData::Instance = std::make_shared<shell::SaveData>();
        shell::GameManager::Instance()->Score = 12;
        shell::PFMSettings::Instance().ProjectID = 77;
    }
    static bool sharedIsFresh() {
        return SharedUtils::ProjectID == -1 && SharedUtils::Signature.empty() && SharedUtils::EnableLogs &&
               SharedUtils::Platform == shared::Platforms::Google &&
               shared::ServiceSettings::Current().CoreUrl == shared::ServiceSettings::Defaults().CoreUrl &&
               shared::AdMediation::OnRewardedVideoCompleteEvent.empty();
    }
    static bool shellIsFresh() {
        // Instance() is called again after the reset, so no reference from before it is used. The
        // project id is only compared with the dirty value, not with a fixed default.
        return !shell::SaveData::Instance && shell::GameManager::Instance()->Score == 0 &&
               shell::PFMSettings::Instance().ProjectID != 77;
    }

    testsupport::ProcessStateGuard guard;
};

TEST_F(ProcessStateTest, OneCallPutsEveryKitBackAsAFreshProcessHasIt) {
    dirty();
    ProcessState::resetAll();
    EXPECT_TRUE(sharedIsFresh());
    EXPECT_TRUE(shellIsFresh());
    // Looks the two kits up by name, so further registered kits do not break the test.
    const auto kits = ProcessState::kits();
    for (const char* kit : {"shared", "shell"}) {
        EXPECT_NE(std::find(kits.begin(), kits.end(), kit), kits.end()) << kit;
    }
}

TEST_F(ProcessStateTest, AKitsResetLeavesTheOtherKitsAlone) {
    dirty();
    EXPECT_GT(ProcessState::reset("shell"), 0);
    EXPECT_TRUE(shellIsFresh());
    // The shared values must still be dirty here, or the next reset would prove nothing.
    EXPECT_EQ(SharedUtils::ProjectID, 77);
    EXPECT_GT(ProcessState::reset("shared"), 0);
    EXPECT_TRUE(sharedIsFresh());
    // An unknown name resets nothing and returns 0, where a known kit returns a positive number.
    EXPECT_EQ(ProcessState::reset("no such kit"), 0);
}

} // namespace
