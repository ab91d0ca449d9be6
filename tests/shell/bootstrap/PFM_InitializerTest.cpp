// The bootstrap against a scripted project service.

#include <gtest/gtest.h>

#include "shell/bootstrap/BootstrapFixture.h"
#include "engine/net/UrlEscape.h"
#include "engine/platform/AppInfo.h"
#include "engine/time/Time.h"
#include "shared/AdMediation.h"
#include "shared/MediationSettings.h"

namespace {

using namespace boottest;
using engine::LogSeverity;
using engine::ScriptedTransport;
using Reply = ScriptedTransport::Reply;
using shared::Networks;
using shared::PlacementNames;
using shell::PFMSettings;

class PFM_InitializerTest : public BootstrapFixture {};

TEST_F(PFM_InitializerTest, FetchesAtOnceWithTheExactRequest) {
    service.reply(Reply::ok(recordJson()));
    addBootstrap();
    engine.step();
    ASSERT_EQ(service.requests().size(), 1u) << "the fetch starts on the bootstrap's first frame";
    const engine::RecordedRequest& r = service.requests()[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path(), "http://service.test/pfm/project");
    const std::string version(engine::AppInfo::version());
    // The raw URL must hold the escaped version, while the parsed query items below must give back
    // the plain one. Together they show that the value is escaped exactly once.
    EXPECT_EQ(r.url, "http://service.test/pfm/project?pid=4217&platform=Google&version=" +
                         engine::escapeUrlComponent(version));
    ASSERT_EQ(r.queryItems().size(), 3u);
    EXPECT_EQ(r.queryItems()[0].first, "pid");
    EXPECT_EQ(r.queryItems()[1].first, "platform");
    EXPECT_EQ(r.queryItems()[2], std::make_pair(std::string("version"), version));
    EXPECT_EQ(r.header("signature"), kSignature);
    EXPECT_EQ(shared::SharedUtils::ProjectID, 4217) << "the settings reached the shared state first";
}

// The mediation kit's settings as the bootstrap writes them.
class RecordingMediationSettings final : public shared::MediationSettings {
public:
    // Registered from construction on, so it has to exist before the bootstrap is added or the
    // first calls would be missed.
    RecordingMediationSettings() { Register(this); }
    ~RecordingMediationSettings() override { Unregister(this); }
    std::vector<std::string> calls;
    void SetPlatform(shared::Platforms p) override { calls.push_back("SetPlatform " + shared::ToString(p)); }
    void SetLogs(bool logs) override { calls.push_back(std::string("SetLogs ") + (logs ? "on" : "off")); }
    void SetBrand(shared::Brands b) override { calls.push_back("SetBrand " + shared::ToString(b)); }
};

TEST_F(PFM_InitializerTest, UdpBuildsAskForUdpWhileTheSharedStateHoldsGoogle) {
    RecordingMediationSettings mediationSettings;
    // Changed before the bootstrap exists, because the settings are read when it starts.
    PFMSettings::Instance().Platform = shared::Platforms::UDP;
    service.reply(Reply::ok(recordJson()));
    addBootstrap();
    engine.runFrames(3);
    EXPECT_EQ(service.requests().at(0).query("platform"), "UDP");
    EXPECT_EQ(shared::SharedUtils::Platform, shared::Platforms::Google);
    EXPECT_TRUE(capture.has(LogSeverity::Info,
                            "Playframe: Project record fetched from server for Project ID: 4217 - Platform: UDP"));
    // At start, then again with the record's log switch; UDP stays UDP there.
    const std::vector<std::string> once = {"SetPlatform UDP", "SetLogs on", "SetBrand Kelmont"};
    // Two rounds of three calls make 6. The assertion also protects the next line, which takes an
    // iterator three elements in.
    ASSERT_EQ(mediationSettings.calls.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(mediationSettings.calls.begin(), mediationSettings.calls.begin() + 3), once);
}

TEST_F(PFM_InitializerTest, UnassignedProjectIdMakesNoRequestAndStartsNothing) {
    PFMSettings::Instance().ProjectID = -1;
    auto& boot = addBootstrap();
    // Long enough for three retry gaps of 20 s, so a retry loop started by mistake would show up
    // as a request.
    engine.runFor(60);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(kit.calls.empty());
    EXPECT_TRUE(capture.has(LogSeverity::Error, "Playframe: Project Id hasn't been assigned. Please sync this project !"));
    // The first call shows that the event can be raised with nobody listening. The second comes
    // after a listener is put on OnInitComplete, which would count up if the bootstrap had
    // connected the two events.
    shared::AdMediation::OnAppOpenClosedEvent.invoke();
    int raised = 0;
    boot.OnInitComplete.add([&] { ++raised; });
    shared::AdMediation::OnAppOpenClosedEvent.invoke();
    EXPECT_EQ(raised, 0) << "no listener was added";
}

TEST_F(PFM_InitializerTest, ARecordOverridesTheSwitchesAndPlacementsAndStartsTheKit) {
    service.reply(Reply::ok(recordJson()));
    auto& boot = addBootstrap();
    engine.runFrames(3);
    // The assertions below depend on the record having arrived, so the test stops here if it has
    // not.
    ASSERT_TRUE(boot.HasFetchedRecord());

    const PFMSettings& s = PFMSettings::Instance();
    EXPECT_TRUE(s.EnableTestAds);
    EXPECT_FALSE(s.EnableAdvertisements);
    EXPECT_TRUE(s.EnableCrossPromo);
    EXPECT_TRUE(s.EnableLogs);
    EXPECT_TRUE(shared::SharedUtils::TestAds) << "the overrides reach the shared state";
    ASSERT_EQ(s.AdPlacement.size(), 2u);
    EXPECT_EQ(s.AdPlacement[0].PlacementName, PlacementNames::LevelComplete);
    EXPECT_FALSE(s.AdPlacement[0].Use);
    // The record carries networks as numbers: 1 is read as MEDIATION here, and 0 as ADMOB in the
    // test of unknown names.
    EXPECT_EQ(s.AdPlacement[0].PlacementNetwork, Networks::MEDIATION);
    EXPECT_EQ(s.AdPlacement[1].PlacementName, PlacementNames::MainMenu);
    EXPECT_FALSE(PFMSettings::GetPlacementByName(PlacementNames::LevelFailed)) << "the server's list replaces the local one";

    ASSERT_EQ(kit.calls.size(), 1u);
    EXPECT_EQ(kit.calls[0].adConfigs, 1);
    EXPECT_EQ(kit.calls[0].campaigns, 2);
    EXPECT_TRUE(capture.has(LogSeverity::Info, "Playframe: Overriding Ad placements."));
    EXPECT_TRUE(errors().empty());
}

TEST_F(PFM_InitializerTest, UnknownNamesNeverShadowARealRowAndUnknownNetworksAreIgnored) {
    // The first row's name differs from LevelComplete only in case and counts as unknown, so
    // matching is case-sensitive. It falls back to MainMenu, the name the second row really has,
    // which sets up the clash. The third row has a known name but a network number, 7, that maps
    // to nothing.
    service.reply(Reply::ok(recordJson(R"([
        {"IsEnabled": false, "PlacementName": "levelcomplete", "PlacementNetwork": 0},
        {"IsEnabled": true, "PlacementName": "MainMenu", "PlacementNetwork": 1},
        {"IsEnabled": true, "PlacementName": "RevivePlayer", "PlacementNetwork": 7}])")));
    addBootstrap();
    engine.runFrames(3);
    const auto& rows = PFMSettings::Instance().AdPlacement;
    ASSERT_EQ(rows.size(), 3u);
    // The row sent second is now first: rows with known names keep their order and go ahead of the
    // fallback row.
    EXPECT_EQ(rows[0].PlacementName, PlacementNames::MainMenu);
    EXPECT_TRUE(rows[0].Use);
    EXPECT_EQ(rows[1].PlacementName, PlacementNames::RevivePlayer);
    EXPECT_EQ(rows[1].PlacementNetwork, Networks::AUTO);
    // The unknown name is kept as a MainMenu row, with the server's flag and network, last.
    EXPECT_EQ(rows[2].PlacementName, PlacementNames::MainMenu);
    EXPECT_FALSE(rows[2].Use);
    EXPECT_EQ(rows[2].PlacementNetwork, Networks::ADMOB);
    // With two MainMenu rows in the list, the lookup must return the real one, enabled and on
    // MEDIATION. If the fallback row came first, the disabled ADMOB one would win.
    auto mainMenu = PFMSettings::GetPlacementByName(PlacementNames::MainMenu);
    ASSERT_TRUE(mainMenu);
    EXPECT_TRUE(mainMenu->Use);
    EXPECT_EQ(mainMenu->PlacementNetwork, Networks::MEDIATION);
    // The input holds one unknown name and one unknown network.
    EXPECT_EQ(capture.count(LogSeverity::Warning), 2);
}

TEST_F(PFM_InitializerTest, MissingListsAreReportedAndTheRestApplies) {
    // The keys start with capitals here and with small letters in recordJson; both spellings must
    // be read. An empty AdPlacements, an absent AdConfigs and an empty CampaignsData cover both
    // ways a list can be missing.
    service.reply(Reply::ok(R"({"ProjectConfig": {"IsShowAdsEnabled": true, "IsTestAdsEnabled": true},
                                "AdPlacements": [], "CampaignsData": []})"));
    addBootstrap();
    engine.runFrames(3);
    const auto& rows = PFMSettings::Instance().AdPlacement;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].PlacementName, PlacementNames::LevelFailed) << "the local list stays";
    EXPECT_TRUE(PFMSettings::Instance().EnableTestAds);
    const std::string suffix = "found for project id: 4217 and platform: Google";
    // The whole list is compared, so the order of the messages and the absence of further errors
    // are checked too.
    EXPECT_EQ(errors(), (std::vector<std::string>{"Playframe: No ad placements " + suffix,
                                                  "Playframe: No ad configs " + suffix,
                                                  "Playframe: No campaigns " + suffix}));
    ASSERT_EQ(kit.calls.size(), 1u);
    // Both lists are reported as missing, yet the kit can still tell them apart: absent ad configs
    // arrive as no list, empty campaigns as a list of 0.
    EXPECT_EQ(kit.calls[0].adConfigs, -1);
    EXPECT_EQ(kit.calls[0].campaigns, 0);
}

// A failed attempt, then a retry 20 s of real time after it, at a time scale
// of 0.01 (a paused game) while the game keeps running its frames.
struct FailureCase {
    // Also becomes the test's name once its punctuation is stripped, so labels must stay distinct
    // without it.
    const char* label;
    Reply reply;
    // Only a part of the log line; it is searched for, not compared whole.
    const char* logged;
    double failsAfter = 0; // real seconds from the request to its failure
};

// GoogleTest finds this overload by argument lookup and prints the label instead of the struct's
// raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class FailedAttemptTest : public PFM_InitializerTest, public testing::WithParamInterface<FailureCase> {};

// Stands for the game: its count falls behind the engine's if waiting for a reply or a retry ever
// blocks a frame.
class FrameCounter : public engine::Component {
public:
    std::uint64_t frames = 0;
    void update() override { ++frames; }
};

TEST_P(FailedAttemptTest, RetriesEvery20RealSecondsAndAppliesOnlyTheSuccess) {
    const FailureCase& c = GetParam();
    // Two equal failures before the success show that the wait starts anew after each failure.
    service.reply(c.reply);
    service.reply(c.reply);
    service.reply(Reply::ok(recordJson()));
    // If the wait ran on scaled time, 20 s would take 2000 real seconds and the second request
    // would not come within this test.
    engine::Time::setTimeScale(0.01f);
    auto& counter = *engine::createObject("Game")->addComponent<FrameCounter>();
    auto& boot = addBootstrap();

    engine.runFor(c.failsAfter + 1);
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_TRUE(capture.contains(std::string("Playframe: Failed to fetch project data from server: ")));
    EXPECT_TRUE(capture.contains(c.logged)) << "the request's error text follows";
    ASSERT_EQ(kit.calls.size(), 1u) << "the kit starts on local settings after a failure";
    EXPECT_EQ(kit.calls[0].adConfigs, -1);
    EXPECT_EQ(kit.calls[0].campaigns, -1);
    EXPECT_TRUE(PFMSettings::Instance().EnableAdvertisements) << "nothing of a failed attempt applies";
    EXPECT_EQ(PFMSettings::Instance().AdPlacement.size(), 1u);
    // The failed attempt must not leave a half-read project behind either.
    EXPECT_FALSE(boot.CurrentProject().ProjectConfig);

    // The run so far ended 1 s after the failure, and 1 + 18.9 = 19.9. The next 0.2 s crosses the
    // 20 s mark, so the retry is pinned down from both sides.
    engine.runFor(18.9); // 19.9 s after the failure
    EXPECT_EQ(service.requests().size(), 1u);
    engine.runFor(0.2);
    EXPECT_EQ(service.requests().size(), 2u);
    // The second request is about 0.1 s old here. For the time-out case it fails at 30 s and the
    // third request leaves at 50 s, just inside 0.1 + 30 + 20 = 50.1. The three extra frames let
    // the successful reply be handled.
    engine.runFor(c.failsAfter + 20);
    engine.runFrames(3);
    EXPECT_EQ(service.requests().size(), 3u);
    EXPECT_TRUE(boot.HasFetchedRecord());
    // One start per attempt: two on local settings, then one with the record's lists.
    ASSERT_EQ(kit.calls.size(), 3u);
    EXPECT_EQ(kit.calls.back().adConfigs, 1);
    EXPECT_EQ(kit.calls.back().campaigns, 2);
    EXPECT_FALSE(PFMSettings::Instance().EnableAdvertisements);

    engine.runFor(60);
    EXPECT_EQ(service.requests().size(), 3u) << "no fetch after a success";
    EXPECT_EQ(counter.frames, engine::Time::frameCount()) << "every frame ran meanwhile";
}

// The body is a complete, valid record, so only the announced length, far above the real one, can
// make this attempt fail.
Reply cutBody() {
    Reply r = Reply::ok(recordJson());
    r.headers.push_back({"Content-Length", "100000"});
    return r;
}

Reply unauthorised() {
    Reply r = Reply::withStatus(401, R"({"detail":"Bad signature"})");
    r.reason = "Unauthorized";
    return r;
}

// The cases cover a connection that gives no answer, an error status, and answers that arrive but
// hold no usable record. Only the time-out sets failsAfter; the others fail within the first
// second.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedAttemptTest,
    testing::Values(FailureCase{"refused", Reply::refused(), "Connection refused"},
                    FailureCase{"unauthorised", unauthorised(), "HTTP 401 Unauthorized"},
                    FailureCase{"garbage", Reply::ok("<html>not json</html>"), "the answer is not a project record"},
                    FailureCase{"no config", Reply::ok(R"({"AdPlacements": []})"), "the project record has no ProjectConfig"},
                    FailureCase{"truncated", Reply::ok(R"({"ProjectConfig": {"IsShowAdsEnabled": tr)"),
                                "the answer is not a project record"},
                    FailureCase{"cut short", cutBody(), "announced 100000 bytes"},
                    FailureCase{"time-out", Reply::timeout(), "timed out", 30}),
    [](const testing::TestParamInfo<FailureCase>& info) {
        std::string name = info.param.label;
        // GoogleTest allows no spaces or hyphens in these names, so "time-out" becomes "timeout".
        // The cast is needed because isalnum is undefined for negative char values.
        std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
        return name;
    });

TEST_F(PFM_InitializerTest, CompletionListenersAreAddedOnceWhateverTheAttempts) {
    service.reply(Reply::refused());
    service.reply(Reply::refused());
    service.reply(Reply::ok(recordJson()));
    auto& boot = addBootstrap();
    int raised = 0;
    boot.OnInitComplete.add([&] { ++raised; });
    // Covers the attempts at about 0, 20 and 40 s and stops before a fourth at 60 s.
    engine.runFor(45);
    ASSERT_EQ(boot.AttemptCount(), 3);
    shared::AdMediation::OnAppOpenLoadFailedEvent.invoke();
    // If each of the three attempts had added its own listener, one event would raise this to 3.
    EXPECT_EQ(raised, 1);
    shared::AdMediation::OnAppOpenClosedEvent.invoke();
    EXPECT_EQ(raised, 2);

    // Gone with the bootstrap.
    engine::destroy(&boot.object());
    engine.step();
    // The event belongs to the process and outlives the object, so a listener left behind could be
    // called after its component is gone.
    EXPECT_EQ(shared::AdMediation::OnAppOpenClosedEvent.listenerCount(), 0);
}

TEST_F(PFM_InitializerTest, OneFetchLoopWhateverComesAndGoes) {
    // A handler answers any number of requests, so an extra fetch loop shows in the count instead
    // of running out of queued replies.
    service.setHandler([](const engine::RecordedRequest&) { return Reply::refused(); });
    auto& boot = addBootstrap();
    engine.runFor(1);
    // A copy in a reloaded scene removes itself; switching the object off and
    // on again ends the routine and resumes the retries, never doubling them.
    addBootstrap("Second copy");
    // Switched off across a whole frame first, then off and on again within a single frame;
    // neither may leave a second loop running.
    boot.object().setActive(false);
    engine.step();
    boot.object().setActive(true);
    boot.object().setActive(false);
    boot.object().setActive(true);
    engine.runFor(90);
    // The run ends at about 91 s, before the next retry at 101 s.
    EXPECT_EQ(service.requests().size(), 5u); // at 0, then 20 s after the switch: 21, 41, 61 and 81 s
    EXPECT_EQ(engine::findAll<shell::PFM_Initializer>().size(), 1u);
}

TEST_F(PFM_InitializerTest, TheSignatureIsNeverLogged) {
    // The service echoes the signature in its error answer, so logging the answer's text would be
    // enough to fail this test.
    service.reply(Reply::withStatus(401, std::string(R"({"detail":"bad signature )") + kSignature + "\"}"));
    service.reply(Reply::ok(recordJson()));
    addBootstrap();
    // Passes the retry at 20 s, so the log holds the lines of a failed and of a successful
    // attempt.
    engine.runFor(25);
    ASSERT_EQ(service.requests().size(), 2u);
    for (const auto& e : capture.entries()) EXPECT_EQ(e.text.find(kSignature), std::string::npos) << e.text;
}

} // namespace
