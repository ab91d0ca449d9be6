#pragma once
// Puts every kit's process-wide state (shared project state, settings and
// instances loaded or created on first use) back as a fresh process has it,
// when the test starts and again when it ends, so a test can set it freely.
// Declare it before the members that build on that state.

#include "engine/core/ProcessState.h"

namespace testsupport {

class ProcessStateGuard {
public:
    ProcessStateGuard() { engine::ProcessState::resetAll(); }
    ~ProcessStateGuard() { engine::ProcessState::resetAll(); }
    ProcessStateGuard(const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;
};

} // namespace testsupport
