#pragma once
// The start-up's "project record" step: puts the bootstrap (PFM_Initializer)
// in place as a persistent object and lets the next step begin at once. The
// step completes with the bootstrap's first fetch attempt, whatever its
// outcome (its retries go on in the background), or at once when the
// project has no id.

#include "shell/startup/StartupSequence.h"

namespace shell {

StartupSequence::Body ProjectRecordStep();

} // namespace shell
