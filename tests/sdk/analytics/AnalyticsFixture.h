/*
 * Gives analytics tests a device that outlives single launches: the temporary data folder stays
 * for the whole test, while launch() replaces the engine, the settings and the collector. Requests
 * from the SDK reach answer(), which refuses them while down is set and accepts them otherwise.
 * Afterwards sentEvents() unpacks the recorded requests, and ids() shortens the events for
 * comparison. A test calls launch() before it uses the engine or the collector.
 */
#pragma once
// One launch after another of the analytics SDK on the same device, talking
// to a scripted collector.

#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/CollectorCodec.h"
#include "sdk/analytics/GameAnalytics.h"

#include "engine/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/TempFolder.h"
#include "support/ProcessStateGuard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace sdktest {

inline constexpr const char* kGameKey = "35ce5495e30c6ed5d5d3480baf9bd062";
inline constexpr const char* kSecretKey = "006d9622a3015b6ba5f5e1bee58edce133f6aabe";
inline constexpr std::int64_t kNow = 1766000000;

class AnalyticsFixture : public testing::Test {
protected:
    AnalyticsFixture() { engine::DataFolder::setPath(folder.path()); }
    ~AnalyticsFixture() override {
        // The engine goes first, so anything it writes while shutting down still lands in the
        // temporary folder.
        m_engine.reset();
        engine::DataFolder::setPath({});
    }

    // A new launch: a fresh engine, settings and collector script. The
    // collector answers with `handler`, or accepts everything.
    void launch(bool withKeys = true) {
        // Ends the old launch before the new engine is constructed; the assignment alone would
        // have both alive for a moment.
        m_engine.reset();
        m_engine = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
        auto& s = sdk::analytics::AnalyticsSettings::Get();
        // The settings are one object shared by the process, and this wipes them. A test that
        // changes a setting must do so after launch().
        s = {};
        s.AddPlatform(sdk::analytics::RuntimePlatform::Android);
        if (withKeys) {
            s.UpdateGameKey(0, kGameKey);
            s.UpdateSecretKey(0, kSecretKey);
        }
        s.Build = "0.1.0";
        s.CollectorUrl = "http://127.0.0.1:9/collect";
        // The device clock stands still, so timestamps can be compared exactly.
        s.Clock = [] { return kNow; };
        // The HTTP client owns the transport. This pointer is renewed by each launch, and requests
        // recorded in an earlier launch are no longer seen through it.
        collector = &engine::HttpClient::get().useTransport(std::make_unique<engine::ScriptedTransport>());
        collector->setHandler([this](const engine::RecordedRequest& r) { return answer(r); });
    }

    // down is read at each request, so a test can switch it in the middle of a launch. The init
    // answer puts the server 100 s ahead of the device, which makes the clock correction visible.
    virtual engine::ScriptedTransport::Reply answer(const engine::RecordedRequest& r) {
        if (down) return engine::ScriptedTransport::Reply::refused();
        if (r.path().ends_with("/init"))
            return engine::ScriptedTransport::Reply::json(200, R"({"enabled":true,"server_ts":)" +
                                                                   std::to_string(kNow + 100) + R"(,"flags":[]})");
        return engine::ScriptedTransport::Reply::json(200, "{}");
    }

    // The events of every accepted events POST, in order.
    std::vector<nlohmann::json> sentEvents() const {
        std::vector<nlohmann::json> out;
        for (const auto& r : collector->requests()) {
            // This looks at down as it is now, not as it was when the request was made. After
            // bringing the collector back, a test clears the requests first, or refused batches
            // would count as sent.
            if (!r.path().ends_with("/events") || down) continue;
            const auto body = sdk::analytics::Gunzip(r.body);
            if (!body) continue;
            for (const auto& e : nlohmann::json::parse(*body)) out.push_back(e);
        }
        return out;
    }
    // Turns an event into "design:app_start", or into plain "user" when it has no event_id.
    static std::vector<std::string> ids(const std::vector<nlohmann::json>& events) {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back(e.value("category", "") + (e.contains("event_id") ? ":" + e["event_id"].get<std::string>() : ""));
        return out;
    }
    engine::Engine& engine() { return *m_engine; }

    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;
    engine::ScriptedTransport* collector = nullptr;
    bool down = false;

private:
    std::unique_ptr<engine::Engine> m_engine;
};

} // namespace sdktest
