/*
 * Keeps one process-wide pointer to the kit; the latest Register wins, and Unregister ignores a
 * kit already replaced.
 */
#include "shared/MediationStart.h"

namespace shared {
namespace {
MediationStart* registered = nullptr;
} // namespace

MediationStart* MediationStart::Instance() { return registered; }

void MediationStart::Register(MediationStart* kit) { registered = kit; }

void MediationStart::Unregister(const MediationStart* kit) {
    if (registered == kit) registered = nullptr;
}

} // namespace shared
