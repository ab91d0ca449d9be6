/*
 * Keeps two process-wide copies of the settings, the defaults and the current ones; Override
 * changes only the current copy, and Reset overwrites it from the defaults.
 */
#include "shared/ServiceSettings.h"

#include "engine/core/ProcessState.h"

#include <utility>

namespace shared {

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"shared", [] { ServiceSettings::Reset(); }};

namespace {

ServiceSettings& defaults() {
    static ServiceSettings s;
    return s;
}

ServiceSettings& current() {
    // Copied from the defaults on first use; later changes to the defaults arrive only by
    // assignment.
    static ServiceSettings s = defaults();
    return s;
}

} // namespace

const ServiceSettings& ServiceSettings::Current() { return current(); }

void ServiceSettings::Override(ServiceSettings settings) { current() = std::move(settings); }

const ServiceSettings& ServiceSettings::Defaults() { return defaults(); }

void ServiceSettings::SetDefaults(ServiceSettings settings) {
    defaults() = std::move(settings);
    // This also discards an earlier Override.
    current() = defaults();
}

void ServiceSettings::Reset() { current() = defaults(); }

} // namespace shared
