/*
 * Keeps one process-wide host pointer, null until Register and again after Unregister or a
 * process-state reset.
 */
#include "mediation/adapters/AW_NetworkHost.h"

#include "engine/core/ProcessState.h"

namespace mediation {
namespace {
AW_NetworkHost* g_host = nullptr;
const engine::ProcessState::Entry kResetsThis{"mediation", [] { g_host = nullptr; }};
} // namespace

AW_NetworkHost* AW_NetworkHost::Instance() { return g_host; }

void AW_NetworkHost::Register(AW_NetworkHost* host) { g_host = host; }

void AW_NetworkHost::Unregister(const AW_NetworkHost* host) {
    // A host already replaced by a later Register leaves its successor in place.
    if (g_host == host) g_host = nullptr;
}

} // namespace mediation
