// The analytics SDK stand-in against the project service's own collector
// over loopback HTTP: what the one sends, the other checks and stores.

#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/GameAnalytics.h"

#include "engine/Engine.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/TempFolder.h"
#include "engine/time/Time.h"
#include "project-service/store/Store.h"
#include "project-service/FaultProfile.h"
#include "project-service/ProjectService.h"
#include "support/ProcessStateGuard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>

namespace sdk::analytics {
namespace {

// The Google keys of the service's shipped data, as the game ships them too.
constexpr const char* kGameKey = "35ce5495e30c6ed5d5d3480baf9bd062";
constexpr const char* kSecretKey = "00285b94b7222af65db65a518825239d20daad39";

class CollectorInteropTest : public testing::Test {
protected:
    CollectorInteropTest() {
        engine::DataFolder::setPath(game.path());
        project_service::ServiceOptions options;
        options.dataDir = store.path();
        service = project_service::ProjectService::start(options);
        auto& s = AnalyticsSettings::Get();
        s.AddPlatform(RuntimePlatform::Android);
        s.UpdateGameKey(0, kGameKey);
        s.UpdateSecretKey(0, kSecretKey);
        s.Build = "0.1.0";
        // The service may have failed to start. A constructor cannot use ASSERT, so each test
        // checks the pointer first.
        if (service) s.CollectorUrl = service->baseUrl();
    }
    ~CollectorInteropTest() override {
        // The engine stops before the service, so the sending side is gone before the receiving
        // side closes.
        m_engine.reset();
        service.reset();
        engine::DataFolder::setPath({});
    }

    // Frames on the virtual clock until `done`, while the real transfers run;
    // false after 20 s of wall time.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            m_engine->step();
        }
        return true;
    }
    std::vector<project_service::StoredEvent> stored() {
        std::vector<project_service::StoredEvent> out;
        auto events = project_service::openStore("", store.path(), project_service::OpenMode::ExistingOnly);
        if (events) events->forEachEvent("", [&](const project_service::StoredEvent& e) { out.push_back(e); });
        return out;
    }

    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder game, store;
    std::unique_ptr<project_service::ProjectService> service;
    std::unique_ptr<engine::Engine> m_engine = std::make_unique<engine::Engine>();
};

TEST_F(CollectorInteropTest, EveryKindOfEventIsAcceptedAndStored) {
    ASSERT_TRUE(service);
    GameAnalytics::Initialize(0);
    GameAnalytics::NewDesignEvent("first_open");
    GameAnalytics::NewDesignEvent("banner_show_mainmenu");
    GameAnalytics::NewDesignEvent("shop:open", 2);
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Start, "level", 3);
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Complete, "level", "3");
    GameAnalytics::NewResourceEvent(ResourceFlow::Source, "coins", 50, "reward", "levelcomplete");
    GameAnalytics::NewResourceEvent(ResourceFlow::Sink, "coins", 200, "skin", "red_top");
    GameAnalytics::NewAdEvent(AdAction::Show, AdType::Video, "VeltoAd", "Tiny Racers");
    GameAnalytics::OnApplicationPause(true);
    ASSERT_TRUE(runUntil([] { return GameAnalytics::QueuedCount() == 0 && !GameAnalytics::IsSending(); }));

    std::map<std::string, int> byCategory;
    for (const auto& e : stored()) {
        EXPECT_EQ(e.game, project_service::gameTag(kGameKey));
        ++byCategory[e.category];
    }
    EXPECT_EQ(byCategory, (std::map<std::string, int>{
                              {"user", 1}, {"design", 3}, {"progression", 2}, {"resource", 2}, {"ads", 1}, {"session_end", 1}}));
}

TEST_F(CollectorInteropTest, ACollectorThatIsDownKeepsTheEventsUntilItIsBack) {
    ASSERT_TRUE(service);
    // Set before Initialize, so the very first request already fails.
    service->setFault(*project_service::FaultProfile::parse("down"));
    GameAnalytics::Initialize(0);
    for (int i = 0; i < 5; ++i) GameAnalytics::NewDesignEvent("waiting:" + std::to_string(i));
    const double until = 30;
    // Thirty seconds of engine time, not of wall time, give the SDK room to retry and fail.
    ASSERT_TRUE(runUntil([&] { return engine::Time::unscaledTime() > until; }));
    // The user event and the five design events.
    EXPECT_EQ(GameAnalytics::QueuedCount(), 6u);
    EXPECT_TRUE(stored().empty());

    service->setFault(project_service::FaultProfile{});
    ASSERT_TRUE(runUntil([] { return GameAnalytics::QueuedCount() == 0; }));
    // Again exactly six, so the failed attempts neither lost an event nor stored one twice.
    EXPECT_EQ(stored().size(), 6u);
}

// The collector stores a batch and its answer breaks off ("cut"): the SDK
// sends it again under the same id, and the collector keeps the one copy.
TEST_F(CollectorInteropTest, ABatchSentAgainAfterALostAnswerIsStoredOnce) {
    ASSERT_TRUE(service);
    GameAnalytics::Initialize(0);
    ASSERT_TRUE(runUntil([] { return GameAnalytics::QueuedCount() == 0 && !GameAnalytics::IsSending(); }));
    const std::size_t before = stored().size();
    service->setFault(*project_service::FaultProfile::parse("cut"));
    for (int i = 0; i < 4; ++i) GameAnalytics::NewDesignEvent("answer_lost:" + std::to_string(i));
    ASSERT_TRUE(runUntil([&] { return stored().size() == before + 4 && !GameAnalytics::IsSending(); }));
    EXPECT_EQ(GameAnalytics::QueuedCount(), 4u); // the SDK saw no answer
    service->setFault(project_service::FaultProfile{});
    ASSERT_TRUE(runUntil([] { return GameAnalytics::QueuedCount() == 0 && !GameAnalytics::IsSending(); }));
    EXPECT_EQ(stored().size(), before + 4);
}

// The same after a restart: the batch in flight is kept with its id in the
// SDK's state, and the next launch sends those events again under it.
TEST_F(CollectorInteropTest, ABatchWhoseAnswerWasLostIsStoredOnceAcrossARestart) {
    ASSERT_TRUE(service);
    GameAnalytics::Initialize(0);
    ASSERT_TRUE(runUntil([] { return GameAnalytics::QueuedCount() == 0 && !GameAnalytics::IsSending(); }));
    service->setFault(*project_service::FaultProfile::parse("cut"));
    for (int i = 0; i < 3; ++i) GameAnalytics::NewDesignEvent("restart_lost:" + std::to_string(i));
    const auto lost = [&] {
        int n = 0;
        for (const auto& e : stored()) n += e.json.find("restart_lost") != std::string::npos;
        return n;
    };
    ASSERT_TRUE(runUntil([&] { return lost() == 3 && !GameAnalytics::IsSending(); }));
    m_engine.reset(); // the game is gone before it saw an answer
    service->setFault(project_service::FaultProfile{});
    m_engine = std::make_unique<engine::Engine>();
    GameAnalytics::Initialize(0);
    ASSERT_TRUE(runUntil([] { return GameAnalytics::QueuedCount() == 0 && !GameAnalytics::IsSending(); }));
    EXPECT_EQ(lost(), 3);
}

} // namespace
} // namespace sdk::analytics
