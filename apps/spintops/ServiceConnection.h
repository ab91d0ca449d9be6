#pragma once
// Where the game finds the project service: an address given on the command
// line, the service embedded on a loopback port (the default), or, offline,
// a loopback port where nothing answers so every fetch fails and retries.

#include "project-service/ProjectService.h"

#include <memory>
#include <string>

namespace spintops {

struct ServiceChoice {
    std::string url;      // --service; empty: embedded
    bool offline = false; // --offline
};

// Points shared::ServiceSettings at the chosen service and logs where it is.
// The returned service (embedded or held-down port) must outlive the game.
// False when the address is not http(s) or the embedded service cannot start.
bool connectProjectService(const ServiceChoice& choice, std::unique_ptr<project_service::ProjectService>& held);

} // namespace spintops
