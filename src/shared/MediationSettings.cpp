/*
 * Keeps one process-wide settings pointer, where the latest Register wins.
 */
#include "shared/MediationSettings.h"

namespace shared {
namespace {
MediationSettings* registered = nullptr;
} // namespace

MediationSettings* MediationSettings::Instance() { return registered; }

void MediationSettings::Register(MediationSettings* settings) { registered = settings; }

void MediationSettings::Unregister(const MediationSettings* settings) {
    // An object that was already replaced must not clear its successor.
    if (registered == settings) registered = nullptr;
}

} // namespace shared
