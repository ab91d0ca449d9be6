#include "shared/ConsentDialogue.h"

#include "engine/core/ProcessState.h"

namespace shared {
namespace {
ConsentDialogue* registered = nullptr;
} // namespace

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"shared", [] { registered = nullptr; }};

ConsentDialogue* ConsentDialogue::Instance() { return registered; }

void ConsentDialogue::Register(ConsentDialogue* dialogue) { registered = dialogue; }

void ConsentDialogue::Unregister(const ConsentDialogue* dialogue) {
    if (registered == dialogue) registered = nullptr;
}

} // namespace shared
