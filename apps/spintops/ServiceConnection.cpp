/*
 * Settles on one base address for the project service and writes it into the process-wide service
 * and analytics settings. The address is either the one given on the command line or that of a
 * service started here, which the caller must hold for as long as the game runs. Both ways end in
 * pointAt.
 */
#include "ServiceConnection.h"

#include "engine/platform/Log.h"
#include "project-service/ServiceCommands.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "shared/ServiceSettings.h"

namespace spintops {
namespace {

void pointAt(const std::string& base) {
    // Edits a copy of the current settings and puts it back whole, so the fields not named here
    // keep their values.
    shared::ServiceSettings settings = shared::ServiceSettings::Current();
    settings.CoreUrl = base;
    settings.AnalyticsUrl = base;
    shared::ServiceSettings::Override(std::move(settings));
    // The analytics SDK stand-in sends to the same service's collector.
    sdk::analytics::AnalyticsSettings::Get().CollectorUrl = base;
}

} // namespace

bool connectProjectService(const ServiceChoice& choice, std::unique_ptr<project_service::ProjectService>& held) {
    if (!choice.url.empty()) {
        std::string base = choice.url;
        while (!base.empty() && base.back() == '/') base.pop_back();
        if (base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) {
            engine::Log::error("Project service address '" + choice.url + "' is not an http:// or https:// address");
            return false;
        }
        pointAt(base);
        engine::Log::info("Project service: " + base + " (from --service)");
        return true;
    }
    project_service::ServiceOptions options;
    options.dataDir = project_service::defaultDataDir();
    // Offline still starts a service object, in its Down state, because its address is what the
    // fetches are pointed at.
    if (choice.offline) options.fault.kind = project_service::FaultKind::Down;
    held = project_service::ProjectService::start(options);
    if (!held && !choice.offline) {
        // Its store is damaged beyond keeping aside, or its folder unwritable:
        // the game plays on without it, as offline.
        engine::Log::warning("Project service: the embedded service couldn't start; playing without it");
        options.fault.kind = project_service::FaultKind::Down;
        held = project_service::ProjectService::start(options);
    }
    // Reached with nothing held only when a start in the Down state failed too.
    if (!held) return false;
    pointAt(held->baseUrl());
    // Asks the service itself, not choice.offline, because the fallback above may have put it in
    // the Down state without --offline.
    const bool down = held->fault().kind == project_service::FaultKind::Down;
    engine::Log::info(down ? "Project service: offline, nothing answers at " + held->baseUrl()
                                     : "Project service: embedded at " + held->baseUrl());
    return true;
}

} // namespace spintops
