#include "shared/ServiceSettings.h"

#include <utility>

namespace shared {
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
