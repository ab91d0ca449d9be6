/*
 * Drives the GameAnalytics calls a game makes against a scripted collector and reads back the
 * requests it recorded. Events go into a journal under the test's folder, and running the engine's
 * clock sends them in batches once the init request has been accepted. A test calls launch(),
 * adjusts settings or the collector's behaviour, then calls Initialize(0), which queues a user
 * event ahead of the test's own. That extra event is part of the counts below. Calling launch()
 * again plays a restart over the same folder, so queue, user and attempt counts carry over.
 */
#include "sdk/analytics/GameAnalytics.h"

#include "sdk/analytics/AnalyticsFixture.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace sdk::analytics {
namespace {

using sdktest::kGameKey;
using sdktest::kNow;
using sdktest::kSecretKey;

using GameAnalyticsTest = sdktest::AnalyticsFixture;

// The init request has to come first, and both requests are compressed before they are signed. The
// signature is therefore recomputed here from the recorded body as it stands, not from the JSON
// inside it.
TEST_F(GameAnalyticsTest, SessionInitThenSignedGzippedBatchesWithTheDefaultAnnotations) {
    launch();
    GameAnalytics::Initialize(0);
    GameAnalytics::NewDesignEvent("app_start");
    engine().runFor(1);

    const auto& requests = collector->requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path(), std::string("http://127.0.0.1:9/collect/v2/") + kGameKey + "/init");
    EXPECT_EQ(requests[1].path(), std::string("http://127.0.0.1:9/collect/v2/") + kGameKey + "/events");
    for (const auto& r : requests) {
        EXPECT_EQ(r.header("Content-Encoding"), "gzip");
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        EXPECT_EQ(r.header("Authorization"), Authorization(kSecretKey, r.body)) << "HMAC over the gzipped bytes sent";
        EXPECT_TRUE(Gunzip(r.body));
    }

    const auto events = sentEvents();
    ASSERT_EQ(ids(events), (std::vector<std::string>{"user", "design:app_start"}));
    for (const auto& e : events) {
        EXPECT_EQ(e["v"], 2);
        // 36 characters is the length of a UUID written with its hyphens.
        EXPECT_EQ(e["user_id"].get<std::string>().size(), 36u);
        EXPECT_EQ(e["session_id"].get<std::string>().size(), 36u);
        EXPECT_EQ(e["session_num"], 1);
        EXPECT_EQ(e["build"], "0.1.0");
        EXPECT_EQ(e["platform"], "linux");
        EXPECT_EQ(e["os_version"].get<std::string>().rfind("linux ", 0), 0u);
        EXPECT_EQ(e["sdk_version"], "rest api v2");
        EXPECT_EQ(e["manufacturer"], "unknown");
        EXPECT_EQ(e["device"], "unknown");
        EXPECT_TRUE(e["client_ts"].is_number_integer());
    }
    // The device clock stands at kNow and the server's is 100 s ahead, so the time sent is the
    // device's plus that difference.
    EXPECT_EQ(events[1]["client_ts"], kNow + 100) << "corrected by the server's clock when sent";
    EXPECT_EQ(GameAnalytics::QueuedCount(), 0u);
}

// The type of the last progression argument decides its meaning: the number 3 becomes a score and
// leaves the id at Start:level, while the text "3" becomes another part of the id, as in
// Fail:level:3. The indexes below follow the order of the calls, with the user event at 0.
TEST_F(GameAnalyticsTest, EventFieldsByCategory) {
    launch();
    GameAnalytics::Initialize(0);
    GameAnalytics::NewDesignEvent("shop:open", 2.5f);
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Start, "level", 3);
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Fail, "level", "3");
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Start, "level", 3);
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Complete, "level", "3");
    GameAnalytics::NewResourceEvent(ResourceFlow::Source, "coins", 50, "reward", "levelcomplete");
    GameAnalytics::NewResourceEvent(ResourceFlow::Sink, "coins", 200, "skin", "red_top");
    GameAnalytics::NewAdEvent(AdAction::Clicked, AdType::Video, "VeltoAd", "Tiny Racers");
    engine::LogCapture capture;
    GameAnalytics::NewDesignEvent("bad:id:with:too:many:parts");
    GameAnalytics::NewDesignEvent("semi;colon");
    // Each malformed id costs one warning, and it is logged by the call itself, before the engine
    // has run a frame.
    EXPECT_EQ(capture.count(engine::LogSeverity::Warning), 2);
    engine().runFor(1);

    const auto e = sentEvents();
    ASSERT_EQ(e.size(), 9u) << "the user event and eight valid ones";
    EXPECT_EQ(e[1]["event_id"], "shop:open");
    EXPECT_FLOAT_EQ(e[1]["value"].get<float>(), 2.5f);
    EXPECT_EQ(e[2]["event_id"], "Start:level");
    EXPECT_EQ(e[2]["score"], 3);
    EXPECT_FALSE(e[2].contains("attempt_num"));
    EXPECT_EQ(e[3]["event_id"], "Fail:level:3");
    EXPECT_EQ(e[3]["attempt_num"], 1);
    EXPECT_FALSE(e[3].contains("score"));
    EXPECT_EQ(e[5]["event_id"], "Complete:level:3");
    EXPECT_EQ(e[6]["event_id"], "Source:coins:reward:levelcomplete");
    EXPECT_DOUBLE_EQ(e[6]["amount"].get<double>(), 50);
    EXPECT_EQ(e[7]["event_id"], "Sink:coins:skin:red_top");
    // The caller passes 200 for a sink and the sign is added on the way out, so callers give
    // positive amounts for both flows.
    EXPECT_DOUBLE_EQ(e[7]["amount"].get<double>(), -200);
    EXPECT_EQ(e[8]["category"], "ads");
    EXPECT_EQ(e[8]["ad_action"], "clicked");
    EXPECT_EQ(e[8]["ad_type"], "video");
    EXPECT_EQ(e[8]["ad_sdk_name"], "VeltoAd");
    EXPECT_EQ(e[8]["ad_placement"], "Tiny Racers");
}

// The first launch ends with one failed attempt at level 1. The second launch's Complete is then
// attempt 2, which holds only if the count was stored on disk in between.
TEST_F(GameAnalyticsTest, AttemptsAreCountedPerProgressionAcrossLaunches) {
    launch();
    GameAnalytics::Initialize(0);
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Start, "level", "1");
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Fail, "level", "1");
    launch();
    GameAnalytics::Initialize(0);
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Start, "level", "1");
    GameAnalytics::NewProgressionEvent(ProgressionStatus::Complete, "level", "1");
    engine().runFor(1);
    const auto e = sentEvents();
    // The first launch's events were still queued and go out too, so the one under test is the
    // last and not at a fixed index.
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back()["event_id"], "Complete:level:1");
    EXPECT_EQ(e.back()["attempt_num"], 2);
}

// The planted file has to be in place before launch(). Its padding alone is 2,097,152 bytes, twice
// the limit. Had it been read, the user id would be the planted one and the session number would
// follow on from 9 instead of being 1.
TEST_F(GameAnalyticsTest, AStateFileFarLargerThanOursIsNotReadAndTheUserStartsAfresh) {
    std::filesystem::create_directories(folder / "analytics");
    // Valid JSON, but megabytes of it: read whole, a hostile one would fill memory.
    std::ofstream(folder / "analytics/state.json")
        << R"({"user_id": "planted-user", "session_num": 9, "pad": ")" << std::string(2u << 20, 'x') << R"("})";
    // Captured from before the launch, so the message is caught whether the state is read in
    // launch() or in Initialize().
    engine::LogCapture log;
    launch();
    GameAnalytics::Initialize(0);
    engine().runFor(2);
    const auto e = sentEvents();
    ASSERT_FALSE(e.empty());
    EXPECT_NE(e[0]["user_id"], "planted-user");
    EXPECT_EQ(e[0]["session_num"], 1);
    EXPECT_TRUE(log.contains("more than the 1048576 allowed"));
}

TEST_F(GameAnalyticsTest, CollectorDownKeepsTheQueueWithinItsCapAndItDrainsWhenBack) {
    launch();
    // Both limits are set between launch() and Initialize(), so they are in force before the first
    // event is queued.
    AnalyticsSettings::Get().QueueCapacity = 20;
    AnalyticsSettings::Get().BatchEvents = 8;
    down = true;
    GameAnalytics::Initialize(0);
    engine::LogCapture capture;
    for (int i = 0; i < 50; ++i) {
        GameAnalytics::NewDesignEvent("tap:" + std::to_string(i));
        engine().runFor(1);
    }
    EXPECT_EQ(GameAnalytics::QueuedCount(), 20u);
    // 51 events were queued, the user event and 50 taps, and 20 fit, so 31 went and taps 30 to 49
    // remain.
    EXPECT_EQ(GameAnalytics::DroppedCount(), 31u) << "the user event and the 30 oldest taps";
    EXPECT_TRUE(capture.contains("dropped the oldest (31 so far)"));
    const std::size_t attempts = collector->requests().size();
    EXPECT_GT(attempts, 2u);
    EXPECT_LT(attempts, 15u) << "retries back off while the collector is down";

    down = false;
    // Without this the batch count at the end would include requests made while the collector was
    // down.
    collector->clearRequests();
    // Long enough for the wait grown during the outage to run out, since the next attempt comes
    // only after it.
    engine().runFor(70);
    const auto e = sentEvents();
    ASSERT_EQ(e.size(), 20u);
    EXPECT_EQ(e.front()["event_id"], "tap:30");
    EXPECT_EQ(e.back()["event_id"], "tap:49");
    EXPECT_EQ(GameAnalytics::QueuedCount(), 0u);
    int batches = 0;
    for (const auto& r : collector->requests()) batches += r.path().ends_with("/events");
    EXPECT_EQ(batches, 3) << "8 + 8 + 4";
}

TEST_F(GameAnalyticsTest, ARelaunchKeepsTheUserAndSendsWhatTheLastLaunchLeftOnce) {
    launch();
    down = true;
    GameAnalytics::Initialize(0);
    GameAnalytics::NewDesignEvent("left:behind");
    engine().runFor(2);
    // Read while the first launch is still alive: the event is on disk as soon as it waits, not
    // only after an orderly exit.
    const auto queued = engine::Files::readAllText(folder / "analytics/events.jsonl").value_or("");
    ASSERT_NE(queued.find("left:behind"), std::string::npos);

    down = false;
    launch();
    GameAnalytics::Initialize(0);
    engine().runFor(30);
    const auto e = sentEvents();
    // What was left behind goes out ahead of the new session's user event, and under the session
    // it was made in: number 1, not 2.
    ASSERT_EQ(ids(e), (std::vector<std::string>{"user", "design:left:behind", "user"}));
    EXPECT_EQ(e[0]["user_id"], e[2]["user_id"]);
    EXPECT_EQ(e[0]["session_num"], 1);
    EXPECT_EQ(e[2]["session_num"], 2);
    EXPECT_NE(e[0]["session_id"], e[2]["session_id"]);
}

TEST_F(GameAnalyticsTest, PauseEndsTheSessionWithItsLengthAndResumeBeginsAnother) {
    launch();
    GameAnalytics::Initialize(0);
    engine().runFor(12);
    engine().setApplicationPaused(true); // no component relays it here
    GameAnalytics::OnApplicationPause(true);
    engine().runFor(1);
    GameAnalytics::OnApplicationPause(false);
    engine().runFor(1);
    const auto e = sentEvents();
    ASSERT_EQ(ids(e), (std::vector<std::string>{"user", "session_end", "user"}));
    // The session is closed at the pause, so the second that runs afterwards is not part of its
    // length.
    EXPECT_EQ(e[1]["length"], 12);
    EXPECT_EQ(e[2]["session_num"], 2);
}

// The first launch has no keys and sends nothing, not even the init request. The second has keys
// and goes through both a successful send and a failing one, so the search covers log lines from
// each path and files that hold a waiting event.
TEST_F(GameAnalyticsTest, WithoutKeysEventsStayOnTheDeviceAndNoKeyIsEverWritten) {
    {
        engine::LogCapture capture;
        launch(false);
        GameAnalytics::Initialize(0);
        GameAnalytics::NewDesignEvent("offline");
        engine().runFor(10);
        EXPECT_TRUE(collector->requests().empty());
        EXPECT_EQ(GameAnalytics::QueuedCount(), 2u);
        EXPECT_TRUE(capture.contains("no game key or secret key for this build"));
    }

    // Started before launch(), so that lines logged while the keys are being set up are searched
    // as well.
    engine::LogCapture capture;
    launch();
    GameAnalytics::Initialize(0);
    GameAnalytics::NewDesignEvent("online");
    engine().runFor(10);
    down = true;
    GameAnalytics::NewDesignEvent("queued");
    engine().runFor(10);
    GameAnalytics::OnApplicationQuit();
    for (const auto& entry : capture.entries()) {
        EXPECT_EQ(entry.text.find(kSecretKey), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find(kGameKey), std::string::npos) << entry.text;
    }
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (!f.is_regular_file()) continue;
        const std::string text = engine::Files::readAllText(f.path()).value_or("");
        EXPECT_EQ(text.find(kSecretKey), std::string::npos) << f.path();
        EXPECT_EQ(text.find(kGameKey), std::string::npos) << f.path();
    }
}

// A launch killed with SIGKILL while events wait: none of them is lost, and
// each arrives once on the next launch.
TEST_F(GameAnalyticsTest, KillNineWithEventsQueuedLosesNone) {
    // The child shares the folder on disk but has its own copy of memory. Setting down there
    // leaves the parent's collector up, and the child's requests do not show in the parent's
    // record. SIGKILL runs no destructors, so the child neither flushes anything on its way out
    // nor deletes the folder.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        launch();
        down = true;
        GameAnalytics::Initialize(0);
        for (int i = 0; i < 5; ++i) GameAnalytics::NewDesignEvent("before_kill:" + std::to_string(i));
        engine().runFor(2);
        ::kill(::getpid(), SIGKILL);
        ::_exit(0); // never reached
    }
    int status = 0;
    // The parent launches only after the child is gone, so two processes do not work on the one
    // journal. The signal is checked too, because a child that ended some other way would prove
    // nothing.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    launch();
    GameAnalytics::Initialize(0);
    engine().runFor(30);
    std::vector<std::string> got;
    // The user events of the two sessions carry no event_id and are passed over here.
    for (const auto& e : sentEvents())
        if (e.contains("event_id")) got.push_back(e["event_id"]);
    EXPECT_EQ(got, (std::vector<std::string>{"before_kill:0", "before_kill:1", "before_kill:2", "before_kill:3",
                                             "before_kill:4"}));
    EXPECT_EQ(GameAnalytics::QueuedCount(), 0u);
}

// Refused keys and a server error keep both events, the user event and "one", for a later try. A
// 400 on the batch itself removes it, since it would otherwise stay at the front and hold back
// what follows.
TEST_F(GameAnalyticsTest, RejectedKeysAndInvalidBatches) {
    struct Case {
        long initStatus, eventsStatus;
        std::size_t queuedAfter;
        const char* line;
    };
    for (const Case& c : {Case{401, 200, 2, "refused this game's keys (401)"},
                          Case{200, 400, 0, "rejected a batch of 2 event(s) as invalid (400); dropping it"},
                          Case{200, 503, 2, "sending failed (ProtocolError, status 503)"}}) {
        SCOPED_TRACE(c.line);
        // The first case leaves two events in the journal, which would be added to the next case's
        // count.
        std::filesystem::remove_all(folder / "analytics");
        launch();
        // The case is captured by value because the collector keeps the handler after this round
        // of the loop has ended.
        collector->setHandler([c](const engine::RecordedRequest& r) {
            const long status = r.path().ends_with("/init") ? c.initStatus : c.eventsStatus;
            return engine::ScriptedTransport::Reply::json(status, status == 200 ? R"({"enabled":true})" : "{}");
        });
        engine::LogCapture capture;
        GameAnalytics::Initialize(0);
        GameAnalytics::NewDesignEvent("one");
        engine().runFor(1);
        EXPECT_EQ(GameAnalytics::QueuedCount(), c.queuedAfter);
        EXPECT_TRUE(capture.contains(c.line));
    }
}

} // namespace
} // namespace sdk::analytics
