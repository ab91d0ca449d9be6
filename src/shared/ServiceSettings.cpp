#include "shared/ServiceSettings.h"

#include "engine/core/ProcessState.h"

#include <utility>

namespace shared {

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"shared", [] { ServiceSettings::Reset(); }};

namespace {

ServiceSettings& current() {
    static ServiceSettings s;
    return s;
}

} // namespace

const ServiceSettings& ServiceSettings::Current() { return current(); }

void ServiceSettings::Override(ServiceSettings settings) { current() = std::move(settings); }

void ServiceSettings::Reset() { current() = ServiceSettings{}; }

} // namespace shared
