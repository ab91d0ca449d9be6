#pragma once
// A fresh engine on the virtual clock (1/60 s frames) for each test.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/Objects.h"

namespace enginetest {

class EngineFixture : public ::testing::Test {
protected:
    // Declared before the engine: components may write to it while the engine shuts down.
    std::vector<std::string> log;
    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};

    // Frames needed for `seconds` at 60 Hz.
    static int frames(double seconds) { return int(seconds * 60.0 + 0.5); }
};

// Records every lifecycle hook as "<label>.<hook>".
class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>* log, std::string label) : m_log(log), m_label(std::move(label)) {}
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    void note(const char* hook) { m_log->push_back(m_label + "." + hook); }
    std::vector<std::string>* m_log;
    std::string m_label;
};

} // namespace enginetest
