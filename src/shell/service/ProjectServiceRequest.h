#pragma once
// A request to the publisher's project service as the kit sends it: the base
// address and `path`, then the query keys pid, platform (the settings' store,
// UDP as UDP) and version, each escaped when sent, and the "signature" header.

#include <string>
#include <string_view>

#include "engine/net/HttpRequest.h"

namespace shell {

engine::HttpRequest ProjectServiceRequest(std::string method, std::string_view path, int projectId,
                                          std::string_view version);
// The same with the app's own version.
engine::HttpRequest ProjectServiceRequest(std::string method, std::string_view path, int projectId);

} // namespace shell
