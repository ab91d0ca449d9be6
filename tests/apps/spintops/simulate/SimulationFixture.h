#pragma once
// Simulated runs play on a save of their own: a temporary data folder, and no
// save record or game manager left over from another test.

#include <gtest/gtest.h>

#include "engine/platform/DataFolder.h"
#include "engine/platform/TempFolder.h"
#include "support/ProcessStateGuard.h"
#include "shell/core/GameManager.h"
#include "shell/save/SaveData.h"

namespace matchtest {

class SimulationFixture : public testing::Test {
protected:
    SimulationFixture() {
        engine::DataFolder::setPath(folder.path());
        shell::SaveData::Instance.reset();
    }
    ~SimulationFixture() override {
        shell::SaveData::Instance.reset();
        shell::GameManager::ResetInstance();
        engine::DataFolder::setPath({});
    }
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;
};

} // namespace matchtest
