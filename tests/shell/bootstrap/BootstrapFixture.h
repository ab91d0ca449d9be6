#pragma once
// A headless engine with a scripted project service behind the HTTP client,
// settings of a known project, and a stand-in mediation kit that records how
// it was started.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/Objects.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/platform/Log.h"
#include "shared/MediationStart.h"
#include "shared/ServiceSettings.h"
#include "shared/SharedUtils.h"
#include "shell/bootstrap/PFM_Initializer.h"
#include "shell/settings/PFMSettings.h"
#include "support/ProcessStateGuard.h"

namespace boottest {

inline constexpr const char* kSignature = "stadev-9999-ab12cd34ef56ab12cd34ef56ab12cd";

// Records each Initialize call: how many ad configurations and campaigns it
// carried, -1 for an absent list.
class FakeKit final : public shared::MediationStart {
public:
    FakeKit() { Register(this); }
    ~FakeKit() override { Unregister(this); }
    struct Call {
        int adConfigs;
        int campaigns;
    };
    std::vector<Call> calls;
    void Initialize(const std::optional<std::vector<shared::AdConfig>>& adConfigs,
                    const std::optional<std::vector<shared::CampaignData>>& campaigns) override {
        // A list that is present but empty counts 0, so it stays distinct from an absent one.
        calls.push_back({adConfigs ? int(adConfigs->size()) : -1, campaigns ? int(campaigns->size()) : -1});
    }
};

// The argument is pasted in as raw JSON, so it must be a complete array. The default record
// contradicts the fixture's settings on purpose: ads are off where they are on locally, and
// LevelFailed is missing, so a test can tell whether the record was applied.
inline std::string recordJson(const std::string& placements = R"([
        {"IsEnabled": false, "PlacementName": "LevelComplete", "PlacementNetwork": 1},
        {"IsEnabled": true, "PlacementName": "MainMenu", "PlacementNetwork": 0}])") {
    return R"({
      "projectConfig": {"isTestAdsEnabled": true, "isShowAdsEnabled": false,
                        "isShowCrossPromoEnabled": true, "isLogsEnabled": true},
      "adPlacements": )" + placements + R"(,
      "adConfigs": [{"Platform": "Google", "ConfigData": {"AdTimer": 30, "NetworkPriority": "[1,0]"}}],
      "campaignsData": [{"ProjectId": 11, "ProjectName": "Other", "VideoURL": "http://v/1.mp4"},
                        {"ProjectId": 12, "ProjectName": "More", "VideoURL": "http://v/2.mp4"}]
    })";
}

class BootstrapFixture : public enginetest::EngineFixture {
protected:
    // Declared first and so destroyed last of these members: the kit has unregistered itself
    // before the guard ends.
    testsupport::ProcessStateGuard guard;
    engine::LogCapture capture;
    FakeKit kit;
    // The client takes the transport over; the fixture keeps only a reference, for queueing
    // replies and reading requests.
    engine::ScriptedTransport& service = engine::HttpClient::get().useTransport(std::make_unique<engine::ScriptedTransport>());

    BootstrapFixture() {
        // Starts from the current settings and changes one address, leaving the others as they
        // were.
        auto services = shared::ServiceSettings::Current();
        services.CoreUrl = "http://service.test";
        shared::ServiceSettings::Override(services);
        auto s = std::make_unique<shell::PFMSettings>();
        s->ProjectID = 4217;
        s->UserSignature = kSignature;
        s->EnableLogs = true;
        s->EnableAdvertisements = true;
        s->ProjectData_Google = shared::ProjectInfo("Spin Tops Arena", shared::Brands::Kelmont,
                                                    shared::ProjectCategory::Arcade, "com.kelmont.spintops");
        s->ProjectData_UDP = s->ProjectData_Google;
        s->AdPlacement = {{true, shared::PlacementNames::LevelFailed, shared::Networks::ADMOB}};
        // Ownership moves here, so later changes must go through PFMSettings::Instance().
        shell::PFMSettings::ReplaceInstance(std::move(s));
    }

    // After the shared state is filled from the settings, as the start-up's second step does.
    shell::PFM_Initializer& addBootstrap(const char* name = "Bootstrap") {
        shell::PFMSettings::OverrideSharedData();
        return *engine::createObject(name)->addComponent<shell::PFM_Initializer>();
    }

    // Error lines of the bootstrap, without the prefix.
    std::vector<std::string> errors() const {
        // Keeps the order of logging, so a test can compare the whole list at once.
        std::vector<std::string> out;
        for (const auto& e : capture.entries())
            if (e.severity == engine::LogSeverity::Error) out.push_back(e.text);
        return out;
    }
};

} // namespace boottest
