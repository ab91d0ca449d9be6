/*
 * Holds the one registered host, or null; a later Register replaces the earlier host, and a
 * callback given to engine::ProcessState also sets it to null.
 */
#include "mediation/veltoads/AW_VeltoAdsHost.h"

#include "engine/core/ProcessState.h"

namespace mediation {
namespace {
AW_VeltoAdsHost* g_host = nullptr;
const engine::ProcessState::Entry kResetsThis{"mediation", [] { g_host = nullptr; }};
} // namespace

AW_VeltoAdsHost* AW_VeltoAdsHost::Instance() { return g_host; }

void AW_VeltoAdsHost::Register(AW_VeltoAdsHost* host) { g_host = host; }

void AW_VeltoAdsHost::Unregister(const AW_VeltoAdsHost* host) {
    if (g_host == host) g_host = nullptr;
}

} // namespace mediation
