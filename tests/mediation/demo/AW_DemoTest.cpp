// The mediation demo screen on the stand-ins, with the project service
// played by a script: its start state, the fetch and what it logs, the
// button states as the facade's events come, the rewarded poll, the reward
// message and the reload after an app-open ad.

#include "mediation/core/AdwickFixture.h"

#include <regex>

#include "engine/net/HttpClient.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPaths.h"
#include "mediation/demo/AW_Demo.h"
#include "mediation/demo/DemoScene.h"
#include "mediation/demo/ProjectDataLog.h"
#include "sdk/sim/Viewer.h"
#include "shared/ServiceSettings.h"

namespace mediationtest {
namespace {

using engine::ScriptedTransport;
using mediation::AW_Demo;

const std::string kSecret = "00285b94b7222af65db65a518825239d20daad39";

// Builds the service's answer. Without the main menu placement AdPlacements becomes an empty
// array, so the text stays valid JSON and the rest of the record is unchanged.
std::string record(bool withMainMenu) {
    return std::string(R"({"ProjectConfig": {"IsTestAdsEnabled": true, "IsLogsEnabled": true},
        "AdPlacements": [)") + (withMainMenu ? R"({"IsEnabled": true, "PlacementName": "mainmenu", "PlacementNetwork": 0})" : "") +
           R"(],
        "AdConfigs": [{"Platform": "Google", "AdIds": {"ISKey": "85a61d4b5", "GASecretKey": ")" + kSecret +
           R"(", "GAGameKey": "35ce5495e30c6ed5d5d3480baf9bd062"}}],
        "CampaignsData": []})";
}

// Brings up the demo scene with its HTTP traffic answered by a script. Construction sends no
// press, so a test can look at the start state first or call initialize() to go through the fetch.
class DemoTest : public AdwickFixture {
protected:
    ScriptedTransport* service = nullptr;

    DemoTest() {
        auto services = shared::ServiceSettings::Current();
        services.CoreUrl = "http://service.test";
        // Replaces the settings for the whole process, which is why the destructor resets them.
        shared::ServiceSettings::Override(services);
        // The client takes over the transport, and the pointer kept here only borrows it for
        // queuing replies and reading requests.
        service = &engine::HttpClient::get().useTransport(std::make_unique<ScriptedTransport>());
        // The scene is loaded by name on the next line, so its builder has to be registered first.
        engine.scenes().registerScene(mediation::kDemoSceneName, mediation::BuildDemoScene);
        engine.scenes().loadScene(mediation::kDemoSceneName);
        engine.runFrames(2);
    }
    ~DemoTest() override { shared::ServiceSettings::Reset(); }

    AW_Demo& demo() { return *AW_Demo::Instance(); }
    // An empty reference reads as off, so a button that no longer exists is never reported as
    // usable.
    static bool on(const engine::WeakRef<engine::ui::Button>& b) { return b && b->interactable(); }
    // Queues the reply before the press, so that the answer is ready when the request goes out.
    // The ASSERT leaves only this helper when it fails; the calling test carries on.
    void initialize(ScriptedTransport::Reply reply) {
        service->reply(std::move(reply));
        ASSERT_TRUE(engine::ui::press("Demo/Canvas/Setup/InitializeButton"));
        run(2); // the answer, consent, the networks' reports
    }
};

TEST_F(DemoTest, StartsWithOnlyInitializeAvailable) {
    ASSERT_TRUE(AW_Demo::Instance());
    EXPECT_TRUE(on(demo().InitializeButton));
    // Pointers to the members are listed so that one loop can check them without copying the
    // references.
    for (auto* b : {&demo().PrivacyButton, &demo().ResetConsent, &demo().ShowBannerButton, &demo().HideBannerButton,
                    &demo().DestroyBannerButton, &demo().ShowInterstitialButton, &demo().ShowRewardedButton,
                    &demo().ShowMRECBannerButton, &demo().HideMRECBannerButton, &demo().DestroyMRECBannerButton,
                    &demo().ShowSpotlightButton, &demo().HideSpotlightButton})
        EXPECT_FALSE(on(*b));
    EXPECT_EQ(demo().ProductVersion->text(), "v" + std::string(mediation::AWSettings::AW_Version));
    EXPECT_FALSE(demo().Loader->activeSelf());
    EXPECT_FALSE(demo().RewardPanel->activeSelf());
    EXPECT_EQ(shared::SharedUtils::ProjectID, 37);
    EXPECT_EQ(engine::Time::targetFrameRate(), 120);
}

TEST_F(DemoTest, FetchesTheRecordLogsItMaskedAndStartsTheFacade) {
    initialize(ScriptedTransport::Reply::json(200, record(true)));
    // Guards the index below, and also shows that one press sends a single request.
    ASSERT_EQ(service->requests().size(), 1u);
    const engine::RecordedRequest& r = service->requests()[0];
    EXPECT_EQ(r.path(), "http://service.test/pfm/project");
    EXPECT_EQ(r.query("pid"), "4217");
    EXPECT_EQ(r.query("platform"), "Google");
    EXPECT_EQ(r.query("version"), "1.0.0");
    EXPECT_EQ(r.header("signature"), mediation::AWSettings::GetSignature());

    // Matches the whole text: digits, a point, two decimals and an s, as in 0.25s.
    EXPECT_TRUE(std::regex_match(demo().RequestDuration->text(), std::regex(R"(\d+\.\d\ds)")));
    // Proves that the record was logged at all; without it the search for leaked keys below would
    // pass on an empty log.
    EXPECT_NE(lineOf("Project Data: {"), -1);
    for (const auto& e : log.entries()) {
        EXPECT_EQ(e.text.find(kSecret), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("85a61d4b5"), std::string::npos) << e.text;
    }
    EXPECT_TRUE(mediation::Adwick::Instance()->IsInitialized());
    EXPECT_FALSE(on(demo().InitializeButton));
    EXPECT_TRUE(on(demo().PrivacyButton));
    EXPECT_TRUE(on(demo().ShowMRECBannerButton)); // the MREC buttons' loaded state
    EXPECT_FALSE(on(demo().HideMRECBannerButton));
    EXPECT_FALSE(demo().Loader->activeSelf());
    ASSERT_TRUE(demo().GetPlacement(shared::PlacementNames::MainMenu));
}

// The error status and a body that isn't JSON leave the facade initialised but without campaigns
// or placements, and the privacy button is still enabled.
TEST_F(DemoTest, AFailedRequestStillStartsTheFacadeWithNothing) {
    initialize(ScriptedTransport::Reply::withStatus(500, "<html>down</html>"));
    EXPECT_NE(lineOf("HTTP 500"), -1);
    mediation::Adwick* facade = mediation::Adwick::Instance();
    ASSERT_TRUE(facade);
    EXPECT_TRUE(facade->IsInitialized());
    EXPECT_FALSE(facade->CampaignsData());
    EXPECT_FALSE(demo().GetPlacement(shared::PlacementNames::MainMenu));
    EXPECT_TRUE(on(demo().PrivacyButton));
}

TEST_F(DemoTest, ButtonsFollowTheFacadesEvents) {
    initialize(ScriptedTransport::Reply::json(200, record(true)));
    // The app-open ad shown at launch is closed first, so that it isn't the full-screen ad the
    // later check finds active.
    sdk::sim::Viewer::close(); // the launch app-open
    run(3);
    // The banner shows on load.
    EXPECT_FALSE(on(demo().ShowBannerButton));
    EXPECT_TRUE(on(demo().HideBannerButton));
    ASSERT_TRUE(engine::ui::press("Demo/Canvas/Banners/HideBannerButton"));
    run(0.2);
    EXPECT_TRUE(on(demo().ShowBannerButton));
    EXPECT_FALSE(on(demo().HideBannerButton));
    // Hiding also leaves the destroy button off, so after a hide the only banner action offered is
    // show.
    EXPECT_FALSE(on(demo().DestroyBannerButton));

    ASSERT_TRUE(on(demo().ShowInterstitialButton));
    ASSERT_TRUE(engine::ui::press("Demo/Canvas/FullScreen/ShowInterstitialButton"));
    run(3);
    EXPECT_TRUE(mediation::Adwick::Instance()->IsFullScreenAdActive());
    EXPECT_FALSE(on(demo().ShowInterstitialButton));
    EXPECT_NE(std::find(demo().EventLines().begin(), demo().EventLines().end(), "Interstitial shown"), demo().EventLines().end());
}

// The record has an empty placement list, so the interstitial must still come up although the main
// menu placement can't be looked up.
TEST_F(DemoTest, WithoutAMainMenuPlacementTheInterstitialGoesByPriority) {
    initialize(ScriptedTransport::Reply::json(200, record(false)));
    sdk::sim::Viewer::close();
    run(4);
    ASSERT_TRUE(engine::ui::press("Demo/Canvas/FullScreen/ShowInterstitialButton"));
    run(3);
    EXPECT_TRUE(mediation::Adwick::Instance()->IsFullScreenAdActive());
}

// Times are measured from the networks' report. The button is off at 4.9 and on at 5.1, then
// switched off by hand, still off at 7.9 and on at 8.1, which puts the polls at 5 and 8.
TEST_F(DemoTest, TheRewardedButtonIsPolledEveryThreeSecondsFromFive) {
    // A negative value stands for no report yet, which the first wait below relies on.
    double reported = -1;
    // Has to be added before the press, or the report could pass unseen.
    mediation::Adwick::OnNetworksInitializeEvent.add([&] { reported = engine::Time::unscaledTime(); });
    service->reply(ScriptedTransport::Reply::json(200, record(true)));
    ASSERT_TRUE(engine::ui::press("Demo/Canvas/Setup/InitializeButton"));
    ASSERT_TRUE(engine.runUntil([&] { return reported >= 0; }, 5));
    // A video must be available before the first poll, since the poll is expected to enable the
    // button; the limit of 4 ends ahead of the poll at 5.
    ASSERT_TRUE(engine.runUntil([&] { return mediation::Adwick::Instance()->IsRewardedVideoAvailable(0); }, 4));
    // Takes a time counted from the report, not from the previous call, so successive waits don't
    // add up their overshoot.
    auto until = [&](double t) { engine.runUntil([&] { return engine::Time::unscaledTime() >= reported + t; }, 20); };
    // Turned off by hand each time: only the poll brings it back.
    demo().ShowRewardedButton->setInteractable(false);
    until(4.9);
    EXPECT_FALSE(on(demo().ShowRewardedButton));
    until(5.1);
    EXPECT_TRUE(on(demo().ShowRewardedButton));
    demo().ShowRewardedButton->setInteractable(false);
    until(7.9);
    EXPECT_FALSE(on(demo().ShowRewardedButton));
    until(8.1);
    EXPECT_TRUE(on(demo().ShowRewardedButton));
}

TEST_F(DemoTest, ACompletedVideoShowsTheReward) {
    initialize(ScriptedTransport::Reply::json(200, record(true)));
    sdk::sim::Viewer::close(); // the launch app-open, which covers the screen
    run(1);
    shared::AdMediation::OnRewardedVideoCompleteEvent.invoke();
    EXPECT_TRUE(demo().RewardPanel->activeInHierarchy());
    std::smatch m;
    // The match results keep iterators into this string, so it needs a name and must outlive them.
    const std::string text = demo().RewardAmount->text();
    ASSERT_TRUE(std::regex_match(text, m, std::regex(R"(You got (\d+) coins for watching the ad\.)"))) << text;
    // The amount may vary from run to run, so the test accepts 5 to 49 with both ends included.
    EXPECT_GE(std::stoi(m[1]), 5);
    EXPECT_LE(std::stoi(m[1]), 49);
    ASSERT_TRUE(engine::ui::press("Demo/Canvas/RewardPanel/Panel/Ok"));
    EXPECT_FALSE(demo().RewardPanel->activeInHierarchy());
}

// The demo object must be the same one after the reload, and its button references must lead to
// usable buttons in the reloaded scene: on() would give false for a reference left empty.
TEST_F(DemoTest, AfterTheAppOpenAdTheSceneReloadsAndTheScreenStillWorks) {
    initialize(ScriptedTransport::Reply::json(200, record(true)));
    AW_Demo* before = AW_Demo::Instance();
    sdk::sim::Viewer::close();
    run(1);
    EXPECT_NE(lineOf("********************App Open Ad Closed. Reloading Scene"), -1);
    EXPECT_EQ(AW_Demo::Instance(), before);
    run(3);
    EXPECT_TRUE(engine::ui::press("Demo/Canvas/Banners/HideBannerButton"));
    run(0.2);
    EXPECT_TRUE(on(demo().ShowBannerButton));
}

TEST_F(DemoTest, TheTestSwitchIsLogged) {
    demo().FailMediationToggle->setIsOn(true);
    EXPECT_TRUE(AW_Demo::FailMediation);
    EXPECT_TRUE(log.has(engine::LogSeverity::Info, "Fail Mediation: True"));
    // Switching back checks the second message and also asks the static flag to return to off for
    // later tests.
    demo().FailMediationToggle->setIsOn(false);
    EXPECT_TRUE(log.has(engine::LogSeverity::Info, "Fail Mediation: False"));
}

TEST(ProjectDataLogTest, MasksKeysAndSecretsAtAnyDepth) {
    const std::string masked = mediation::demo::MaskedProjectData(
        R"({"a": {"GASecretKey": "0123456789abcdef", "list": [{"ISKey": "abcdefghij", "Signature": "s3cr3t-value-long"}]},
            "ProjectName": "Spin Tops", "AdmobAppId": "ca-app-pub-1~2"})");
    for (const char* hidden : {"0123456789abcdef", "abcdefghij", "s3cr3t-value-long", "ca-app-pub-1~2"})
        EXPECT_EQ(masked.find(hidden), std::string::npos) << hidden;
    EXPECT_NE(masked.find("\"ProjectName\":\"Spin Tops\""), std::string::npos);
    EXPECT_EQ(mediation::demo::MaskedProjectData("<html>secret</html>"), "(19 bytes that are no JSON)");
    // A login in a server's address is masked as the HTTP client's log lines mask it; the rest stays readable.
    const std::string addresses = mediation::demo::MaskedProjectData(
        R"({"CampaignsData": [{"VideoURL": "http://cdn:hunter2@127.0.0.1:8420/videos/a.mp4",
                               "DownloadURL": "https://play.example/app?id=com.x"}],
            "Mirrors": ["https://ops:pa55@mirror.example/v"], "Contact": "team@example.com"})");
    for (const char* hidden : {"hunter2", "cdn:", "pa55", "ops"})
        EXPECT_EQ(addresses.find(hidden), std::string::npos) << hidden << " in " << addresses;
    for (const char* shown : {"http://***@127.0.0.1:8420/videos/a.mp4", "https://play.example/app?id=com.x",
                              "https://***@mirror.example/v", "team@example.com"})
        EXPECT_NE(addresses.find(shown), std::string::npos) << shown << " in " << addresses;
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(mediation::demo::MaskedProjectData(deep), "(200006 bytes that are no JSON)");
}

} // namespace
} // namespace mediationtest

namespace mediationtest {
namespace {

// A shell whose own settings switch the medium rectangle off.
class MrecOffShell final : public shared::ShellSettings {
public:
    MrecOffShell() { Register(this); }
    ~MrecOffShell() override { Unregister(this); }
    bool IsAdvertisementsEnabled() const override { return true; }
    std::optional<shared::AdPlacements> GetPlacementByName(shared::PlacementNames name) const override {
        if (name != shared::PlacementNames::MediumRectangle) return {};
        shared::AdPlacements row;
        row.Use = false;
        row.PlacementName = name;
        return row;
    }
};

// The screen follows the placements of the record it fetched, and a refusal names the placement.
class DemoMrecTest : public DemoTest, public testing::WithParamInterface<bool> {};

TEST_P(DemoMrecTest, ShowMrecFollowsTheFetchedPlacements) {
    MrecOffShell shell;
    const bool enabled = GetParam();
    std::string body = record(true);
    const std::string row = std::string(R"({"IsEnabled": )") + (enabled ? "true" : "false") +
                            R"(, "PlacementName": "MediumRectangle", "PlacementNetwork": 10}, )";
    body.insert(body.find("\"AdPlacements\": [") + 17, row);
    initialize(ScriptedTransport::Reply::json(200, body));
    sdk::sim::Viewer::close(); // the launch app-open card
    run(3);
    ASSERT_TRUE(on(demo().ShowMRECBannerButton));
    log.clear();
    ASSERT_TRUE(engine::ui::press("Demo/Canvas/Banners/ShowMRECBannerButton"));
    run(3);
    EXPECT_EQ(on(demo().HideMRECBannerButton), enabled);
    EXPECT_EQ(count("Cannot show MREC Banner ad: the placement MediumRectangle is switched off."), enabled ? 0 : 1);
    EXPECT_EQ(lineOf("Advertisements enabled"), -1) << "the switch is on; it is not the reason";
}

INSTANTIATE_TEST_SUITE_P(RecordSays, DemoMrecTest, testing::Values(true, false));

} // namespace
} // namespace mediationtest
