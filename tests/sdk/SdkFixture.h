#pragma once
// A fresh engine on the virtual clock with the ad-network stand-ins on the
// default profile, a seed of its own and an empty preferences store.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TempFolder.h"
#include "sdk/sim/SimSystem.h"
#include "support/ProcessStateGuard.h"

namespace sdktest {

class SdkFixture : public ::testing::Test {
protected:
    SdkFixture() {
        engine::DataFolder::setPath(m_data.path());
        engine::Preferences::reload();
        sim().setProfile(sdk::sim::AdProfile{});
        sim().seed(7);
    }
    ~SdkFixture() override { engine::DataFolder::setPath({}); }

    static sdk::sim::SimSystem& sim() { return sdk::sim::SimSystem::get(); }
    static sdk::sim::SimRecorder& recorder() { return sim().recorder(); }
    sdk::sim::AdProfile& profile() { return const_cast<sdk::sim::AdProfile&>(sim().profile()); }
    void run(double seconds) { engine.runFor(seconds); }

    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder m_data;
    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
};

} // namespace sdktest
