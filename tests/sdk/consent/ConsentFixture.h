#pragma once
// A fresh engine on the virtual clock with its own data folder, for the
// consent platform's tests.

#include "support/DataScope.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace sdktest {

class ConsentFixture : public testing::Test {
protected:
    ConsentFixture() { startEngine(); }

    // A new launch on the same device: a new engine, preferences read from disk.
    void relaunch() {
        m_engine.reset();
        engine::Preferences::reload();
        startEngine();
    }
    engine::Engine& engine() { return *m_engine; }

    testsupport::DataScope data;

private:
    void startEngine() {
        m_engine = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
        m_engine->scenes().registerScene("Empty", [](engine::Scene&) {});
        m_engine->scenes().loadScene("Empty");
        m_engine->step();
    }
    std::unique_ptr<engine::Engine> m_engine;
};

} // namespace sdktest
