#pragma once
// The game shell's bootstrap: a persistent component of the first scene. It
// copies the kit settings into the shared state (and, through it, the
// mediation settings), fetches the project record from the project service
// at once and again every 20 s of real time after each failed attempt, lets
// the record's switches and placements override the shipped ones, and hands
// the record's ad configurations and campaigns to the mediation kit.
//
// An attempt fails when the service cannot be reached, answers with an error
// status, or sends a body that is not a project record with its
// ProjectConfig; a failed attempt changes nothing but still starts the
// mediation kit on the local settings. One fetch loop runs at a time.

#include <string>

#include "engine/core/Event.h"
#include "engine/net/HttpRequest.h"
#include "shared/ProjectRecord.h"
#include "shared/SingletonPersistent.h"

namespace shell {

class PFM_Initializer final : public shared::SingletonPersistent<PFM_Initializer> {
public:
    static constexpr float kRetrySeconds = 20;

    // The start-up ad sequence is over: the launch app-open ad closed or
    // failed to load. Raised once per such event of the mediation kit.
    engine::Event<> OnInitComplete;
    // After every fetch attempt; true when the record was fetched and applied.
    engine::Event<bool> OnFetchAttempt;

    // The record's request as the bootstrap sends it: base address, path,
    // escaped pid, platform and version, the "signature" header.
    static engine::HttpRequest ProjectRequest();

    bool HasFetchedRecord() const { return m_fetched; }
    int AttemptCount() const { return m_attempts; }
    bool IsFetching() const;
    const shared::Project& CurrentProject() const { return project; }

    void start() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void beginFetch(float delaySeconds);
    engine::Routine GetProjectData(float delaySeconds);
    // Applies a fetched body; false (with the reason) when it is no usable record.
    bool applyRecord(const std::string& body, std::string& why);
    void startMediation();

    shared::Project project;
    engine::RoutineId m_fetch = 0;
    bool m_fetched = false;
    bool m_listening = false;
    bool m_toldNoKit = false;
    bool m_unassigned = false;
    int m_attempts = 0;
};

} // namespace shell
