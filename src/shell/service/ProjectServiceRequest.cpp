/*
 * Builds a service request without sending it, reading the platform and signature from the
 * settings at the time of the call, while the project id is the caller's.
 */
#include "shell/service/ProjectServiceRequest.h"

#include "engine/platform/AppInfo.h"
#include "shared/SharedConstants.h"
#include "shell/settings/PFMSettings.h"

namespace shell {

engine::HttpRequest ProjectServiceRequest(std::string method, std::string_view path, int projectId,
                                          std::string_view version) {
    // The two parts are joined as they are, so any slash between them must already be in one of
    // them.
    engine::HttpRequest request = engine::HttpRequest::get(shared::SharedConstants::CORE_URL() + std::string(path));
    request.method = std::move(method);
    request.addQuery("pid", std::to_string(projectId))
        .addQuery("platform", shared::ToString(PFMSettings::GetPlatform()))
        .addQuery("version", std::string(version))
        .addHeader("signature", PFMSettings::GetSignature());
    request.setTimeouts(10, 30);
    return request;
}

// Delegates, so both overloads send the same keys and header.
engine::HttpRequest ProjectServiceRequest(std::string method, std::string_view path, int projectId) {
    return ProjectServiceRequest(std::move(method), path, projectId, engine::AppInfo::version());
}

} // namespace shell
