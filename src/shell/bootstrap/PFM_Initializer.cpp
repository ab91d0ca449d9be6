/*
 * Fetches the project record in a retry loop, applies it to the settings and starts ad mediation
 * with what it holds. start and onEnable both go through beginFetch, which runs GetProjectData
 * unless a loop is already running. Each answered attempt calls applyRecord if the request
 * succeeded, then startMediation, then raises OnFetchAttempt. The loop ends with the first applied
 * record or when the project has no id, and m_fetched and m_unassigned keep onEnable from starting
 * it again after that.
 */
#include "shell/bootstrap/PFM_Initializer.h"

#include "engine/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Log.h"
#include "shared/AdMediation.h"
#include "shared/MediationStart.h"
#include "shared/SharedConstants.h"
#include "shared/SharedUtils.h"
#include "shell/bootstrap/ServerPlacements.h"
#include "shell/service/ProjectServiceRequest.h"
#include "shell/settings/PFMSettings.h"

namespace shell {
namespace {

using shared::SharedUtils;
using Source = SharedUtils::MessageSource;
using Type = SharedUtils::MessageTypes;

void log(const std::string& text, Type type) { SharedUtils::Log(text, Source::PFM, type); }

std::string idAndPlatform() {
    return std::to_string(SharedUtils::ProjectID) + " and platform: " + shared::ToString(PFMSettings::GetPlatform());
}

} // namespace

engine::HttpRequest PFM_Initializer::ProjectRequest() {
    return ProjectServiceRequest("GET", shared::SharedConstants::GET_PROJECT, SharedUtils::ProjectID);
}

void PFM_Initializer::start() {
    // The shared state (project id, signature) is the start-up's second step,
    // done before this component exists.
    if (!IsPersistentInstance()) return;
    beginFetch(0);
}

// startedOnce keeps the first activation from fetching ahead of start. m_attempts counts answered
// requests only, so if the very first one was cut off it is sent again without delay; after that
// the wait is kRetrySeconds.
void PFM_Initializer::onEnable() {
    // Deactivation ends routines (and cancels a request in flight); coming
    // back resumes the fetch.
    if (IsPersistentInstance() && startedOnce() && !m_fetched && !m_unassigned)
        beginFetch(m_attempts > 0 ? kRetrySeconds : 0);
}

void PFM_Initializer::onDestroy() {
    // The handlers capture this and are keyed by it, so they are removed before the component goes
    // away.
    if (m_listening) {
        shared::AdMediation::OnAppOpenLoadFailedEvent.remove(static_cast<const void*>(this));
        shared::AdMediation::OnAppOpenClosedEvent.remove(static_cast<const void*>(this));
        m_listening = false;
    }
}

bool PFM_Initializer::IsFetching() const {
    engine::Engine* e = engine::Engine::tryGet();
    // m_fetch keeps its id after the routine has ended, so a non-zero value alone does not prove
    // that a fetch is running.
    return m_fetch != 0 && e && e->routines().isRunning(m_fetch);
}

void PFM_Initializer::beginFetch(float delaySeconds) {
    if (IsFetching()) return;
    m_fetch = startRoutine(GetProjectData(delaySeconds));
}

engine::Routine PFM_Initializer::GetProjectData(float delaySeconds) {
    // The caller sets only the first delay; each later pass waits kRetrySeconds.
    for (float delay = delaySeconds;; delay = kRetrySeconds) {
        if (delay > 0) co_await engine::WaitForSecondsRealtime(delay);
        // An id of -1 means unassigned. Retrying cannot help, so the loop ends without a request,
        // without starting mediation and without raising OnFetchAttempt.
        if (SharedUtils::ProjectID == -1) {
            log("Project Id hasn't been assigned. Please sync this project !", Type::Error);
            m_unassigned = true;
            co_return;
        }
        engine::HttpRequest request = ProjectRequest();
        engine::Log::info("Playframe: fetching the project record from " + request.url);
        engine::HttpResponse response = co_await engine::WaitForResponse(engine::HttpClient::get().send(request));
        ++m_attempts;

        std::string why = response.error;
        // The body is parsed only if the request succeeded. Otherwise why keeps the transport
        // error, and applyRecord replaces it when the body is at fault.
        bool ok = response.succeeded() && applyRecord(response.body, why);
        if (!ok) log("Failed to fetch project data from server: " + why, Type::Error);
        // Runs after applyRecord, so the record's overrides are in place before the kit is
        // initialized.
        startMediation();
        // Set before the event, so a listener that calls HasFetchedRecord sees the result of this
        // attempt.
        m_fetched = m_fetched || ok;
        OnFetchAttempt.invoke(ok);
        if (ok) co_return;
    }
}

bool PFM_Initializer::applyRecord(const std::string& body, std::string& why) {
    // Parsed into a local, so a refused body leaves project and the settings as they were.
    shared::Project fetched;
    if (!shared::ReadProject(body, fetched)) {
        why = "the answer is not a project record";
        return false;
    }
    if (!fetched.ProjectConfig) {
        why = "the project record has no ProjectConfig";
        return false;
    }
    project = std::move(fetched);
    log("Project record fetched from server for Project ID: " + std::to_string(SharedUtils::ProjectID) +
            " - Platform: " + shared::ToString(PFMSettings::GetPlatform()),
        Type::Info);
    // Refers to the member, since fetched has been moved from.
    const shared::ProjectConfig& config = *project.ProjectConfig;
    PFMSettings::OverrideProjectSettings(config.IsTestAdsEnabled, config.IsShowAdsEnabled,
                                         config.IsShowCrossPromoEnabled, config.IsLogsEnabled);
    // An absent or empty list does not override anything: the placements already in use stay. Like
    // missing ad configs or campaigns, it is logged but does not fail the attempt.
    if (project.AdPlacements && !project.AdPlacements->empty()) {
        log("Overriding Ad placements.", Type::Info);
        PFMSettings::OverridePlacements(PlacementRowsFromServer(*project.AdPlacements));
    } else {
        log("No ad placements found for project id: " + idAndPlatform(), Type::Error);
    }
    if (!project.AdConfigs || project.AdConfigs->empty())
        log("No ad configs found for project id: " + idAndPlatform(), Type::Error);
    if (!project.CampaignsData || project.CampaignsData->empty())
        log("No campaigns found for project id: " + idAndPlatform(), Type::Error);
    return true;
}

void PFM_Initializer::startMediation() {
    // Once, not once per attempt: each pair would raise OnInitComplete again.
    if (!m_listening) {
        m_listening = true;
        const void* key = this;
        // Subscribed before Initialize, so an app-open event raised during that call still reaches
        // OnInitComplete.
        shared::AdMediation::OnAppOpenLoadFailedEvent.add([this] { OnInitComplete.invoke(); }, key);
        shared::AdMediation::OnAppOpenClosedEvent.add([this] { OnInitComplete.invoke(); }, key);
    }
    if (shared::MediationStart* kit = shared::MediationStart::Instance()) {
        kit->Initialize(project.AdConfigs, project.CampaignsData);
        return;
    }
    // This method runs after every answered attempt, so the flag keeps retries from repeating the
    // message.
    if (!m_toldNoKit) {
        m_toldNoKit = true;
        engine::Log::info("Playframe: no ad mediation kit is present; ads stay off");
    }
}

} // namespace shell
