#pragma once
// AW_VeltoAds on the virtual clock with a scratch data folder, a scripted
// content server and a facade stand-in that records what it hears.

#include "sdk/sim/SimSystem.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/Objects.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"
#include "engine/resources/Resources.h"
#include "mediation/veltoads/AW_VeltoAds.h"
#include "mediation/veltoads/AW_VeltoAdsHost.h"
#include "shared/SharedUtils.h"
#include "support/ProcessStateGuard.h"

namespace veltotest {

namespace fs = std::filesystem;
using engine::ScriptedTransport;
using mediation::AW_VeltoAds;
using shared::CampaignData;

class FakeHost final : public mediation::AW_VeltoAdsHost {
public:
    // Without a value there is no list yet; an empty vector is a list with no campaigns. The
    // network treats the two differently.
    std::optional<std::vector<CampaignData>> campaigns;
    int loaded = 0, shown = 0, hidden = 0, availabilityChecks = 0;
    std::vector<std::string> displayed, clicked;
    // Not owned. launch sets it anew each time, and it is null until the first launch, which is
    // why the calls below test it.
    AW_VeltoAds* network = nullptr;

    // The registration holds a plain pointer to this object, so the destructor has to take it
    // back.
    FakeHost() { Register(this); }
    ~FakeHost() override { Unregister(this); }
    const std::optional<std::vector<CampaignData>>& CampaignsData() const override { return campaigns; }
    void SpotlightAdLoaded() override { ++loaded; }
    void SpotlightAdShown() override { ++shown; }
    void SpotlightAdHidden() override { ++hidden; }
    void VeltoAdDisplayed(const std::string& name) override { displayed.push_back(name); }
    void VeltoAdClicked(const std::string& name) override { clicked.push_back(name); }
    // As the facade does: a check that finds none starts a preparation.
    bool IsSpotlightAdAvailable() override {
        ++availabilityChecks;
        if (!network) return false;
        if (!network->IsSpotlightAdAvailable()) network->RequestSpotlightAd();
        // Asked a second time because a preparation that finds its video in the cache can be
        // finished when the request returns.
        return network->IsSpotlightAdAvailable();
    }
    void ShowSpotlightAd() override {
        if (network) network->ShowSpotlightAd();
    }
};

inline CampaignData campaign(int id, std::string name, std::string video, std::string download = "") {
    CampaignData c;
    c.ProjectId = id;
    c.ProjectName = std::move(name);
    c.VideoURL = std::move(video);
    c.DownloadURL = download.empty() ? "https://store.test/app/" + std::to_string(id) : std::move(download);
    return c;
}

// Binary mode keeps the bytes as they are. A missing file reads as an empty string, so only a
// comparison with non-empty text also shows that the file exists.
inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One of the project's sample clips: a download is ready only once it plays.
inline std::string clip(const char* name) {
    return readFile(fs::path(engine::Resources::root()) / "ProjectService/videos" / name);
}

class VeltoAdsTest : public enginetest::EngineFixture {
protected:
    // Declared first and therefore destroyed last of these members, after the host has
    // unregistered and the log capture has ended.
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;
    engine::LogCapture capture;
    FakeHost host;
    // Owned by the HTTP client, which takes the transport in the constructor.
    ScriptedTransport* server = nullptr;
    // Address → body served with 200; anything else gets 404.
    std::map<std::string, std::string> files;
    AW_VeltoAds* velto = nullptr;

    VeltoAdsTest() {
        engine::DataFolder::setPath(folder.path() / "data");
        fs::create_directories(folder.path() / "data");
        shared::SharedUtils::EnableLogs = true;
        // The player acts here; the simulated viewer is a test of its own.
        sdk::sim::SimSystem::get().setViewerActive(false);
        server = &engine::HttpClient::get().useTransport(std::make_unique<ScriptedTransport>());
        server->setHandler([this](const engine::RecordedRequest& r) {
            auto it = files.find(r.url);
            return it == files.end() ? ScriptedTransport::Reply::withStatus(404, "<html>Not Found</html>")
                                     : ScriptedTransport::Reply::ok(it->second);
        });
        launch();
    }
    ~VeltoAdsTest() override { engine::DataFolder::setPath({}); }

    // A fresh network, as a new launch of the game makes one.
    void launch() {
        // The old network is destroyed at once, before the new one exists, so the two never run
        // side by side. Pointers into the old one are invalid afterwards.
        if (velto) engine::destroyImmediate(&velto->object());
        velto = engine::createObject("Adwick")->addComponent<AW_VeltoAds>();
        host.network = velto;
    }

    fs::path data() const { return folder.path() / "data"; }
    fs::path campaignFolder(int id) const { return data() / "veltoads" / std::to_string(id); }
    fs::path indexPath() const { return data() / "CampaignsData.json"; }
    // Searches everything since the last capture.clear, so a check that a line is absent also
    // covers earlier launches in the same test.
    bool logged(const std::string& fragment) const { return capture.contains(fragment); }

    // Runs frames until no transfer is in flight (the scripted server answers within a frame or two).
    void settle(int maxFrames = 30) {
        // The frame limit keeps a transfer that never ends from hanging the test. The extra step
        // below runs even if nothing was in flight and gives follow-up work its frame.
        for (int i = 0; i < maxFrames && engine::HttpClient::get().activeCount() > 0; ++i) engine.step();
        engine.step();
    }
};

} // namespace veltotest
