// The inspector on the facade and the stand-ins: why each show passed a
// network over, and a forced load failure with its retry, as the mediation
// state and the overlay's panels show them.

#include "mediation/core/AdwickFixture.h"

#include "mediation/adapters/AW_AdMob.h"
#include "mediation/adapters/AW_IronSource.h"
#include "engine/platform/Preferences.h"
#include "mediation/inspector/AW_Inspector.h"
#include "mediation/inspector/KitJournal.h"
#include "mediation/inspector/MediationState.h"
#include "mediation/inspector/TestModes.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/sim/Viewer.h"

#include <nlohmann/json.hpp>

namespace mediation {
namespace {

using mediationtest::AdwickFixture;

class InspectorTest : public AdwickFixture {
protected:
    InspectorTest() {
        KitJournal::Install();
        KitJournal::Clear();
    }
    ~InspectorTest() override {
        shared::SharedUtils::Observer = nullptr;
        AWSettings::SetPlacementsFromRecord({});
    }
    // The interstitial walk as the state reports it: "network: why", in order.
    static std::vector<std::string> interstitialWalk() {
        std::vector<std::string> out;
        const nlohmann::ordered_json state = MediationState();
        for (const auto& s : state["last_walks"]["interstitial"])
            out.push_back(s["network"].get<std::string>() + ": " + s["why"].get<std::string>());
        return out;
    }
};

TEST_F(InspectorTest, EachSkipCauseIsTheWalksReason) {
    settings().AdDelay = 0;
    startAndSettle();
    facade->HideSpotlightAd();
    ASSERT_TRUE(facade->IsInterstitialAvailable(MEDIATION) && facade->IsInterstitialAvailable(ADMOB));

    // Placement disabled: no network is tried.
    AWSettings::SetPlacementsFromRecord({{false, "LevelComplete", int(AUTO)}});
    facade->ShowInterstitial("LevelComplete", AUTO, 0);
    EXPECT_FALSE(facade->IsFullScreenAdActive());
    EXPECT_EQ(interstitialWalk(), (std::vector<std::string>{"AUTO: placement LevelComplete disabled"}));
    AWSettings::SetPlacementsFromRecord({});

    // Another full-screen ad up.
    facade->ShowInterstitial("LevelComplete", AUTO, 0);
    ASSERT_TRUE(facade->IsFullScreenAdActive());
    facade->ShowInterstitial("MainMenu", AUTO, 0);
    EXPECT_EQ(interstitialWalk(), (std::vector<std::string>{"AUTO: another full-screen ad is on screen"}));
    run(6.5);
    ASSERT_TRUE(sdk::sim::Viewer::close());
    run(1);

    // Capped by the record's AdTimer.
    facade->ShowInterstitial("MainMenu", AUTO, 0);
    ASSERT_EQ(interstitialWalk().size(), 1u);
    EXPECT_EQ(interstitialWalk()[0].rfind("AUTO: capped: AdTimer (", 0), 0u) << interstitialWalk()[0];
    run(AWSettings::GetAdTimer());

    // None loaded: the first network is passed over, the next one shows.
    profile().ironsource.interstitial.fill = profile().admob.interstitial.fill = 0;
    sim().setViewerActive(true);
    facade->IronSource()->ShowInterstitial();
    run(8);
    sim().setViewerActive(false);
    ASSERT_FALSE(facade->IsInterstitialAvailable(MEDIATION));
    facade->ShowInterstitial("PauseScreen", AUTO, 0);
    EXPECT_TRUE(facade->IsFullScreenAdActive());
    EXPECT_EQ(interstitialWalk(), (std::vector<std::string>{"MEDIATION: nothing loaded"}));
    EXPECT_EQ(MediationState()["last_shows"]["interstitial"]["network"], "ADMOB");
    // The overlay shows the same reasons.
    AW_Inspector* inspector = AW_Inspector::Open();
    run(0.6);
    EXPECT_NE(inspector->ShowsText().find("MEDIATION skipped: nothing loaded"), std::string::npos)
        << inspector->ShowsText();
    inspector->Close();
}

TEST_F(InspectorTest, AForcedFailureAndItsRetryAsTheInspectorShowsThem) {
    settings().NetworkPriority = {ADMOB};
    settings().MEDKEY_Google.reset();
    ASSERT_TRUE(TestModes::ForceNextLoad("admob", ForcedLoad::Error, 2));
    EXPECT_EQ(TestModes::ForcedNextLoad("admob"), "fail with error 2");
    AW_Inspector* inspector = AW_Inspector::Open();
    startFacade(1.5); // the launch app-open is AdMob's first load
    for (int i = 0; i < 100 && facade->Retries().pending() == 0; ++i) run(0.1);

    EXPECT_EQ(TestModes::ForcedNextLoad("admob"), "") << "used once";
    nlohmann::ordered_json state = MediationState();
    const auto& admob = state["networks"]["AdMob"];
    ASSERT_TRUE(admob["last_error"].is_object());
    EXPECT_EQ(admob["last_error"]["format"], "app_open");
    EXPECT_NE(admob["last_error"]["text"].get<std::string>().find("ailed"), std::string::npos);
    bool retry = false;
    for (const auto& r : state["retries"]) {
        if (r["format"] != "app_open") continue;
        retry = true;
        EXPECT_GT(r["seconds_left"].get<double>(), 0);
        EXPECT_LE(r["seconds_left"].get<double>(), 2);
    }
    EXPECT_TRUE(retry) << state["retries"].dump();
    run(0.5);
    EXPECT_NE(inspector->ShowsText().find("app_open (AUTO) in "), std::string::npos) << inspector->ShowsText();
    EXPECT_NE(inspector->NetworksText().find("last error: "), std::string::npos) << inspector->NetworksText();
    EXPECT_NE(inspector->EventsText().find("Inspector: the next load of admob will fail with error 2"),
              std::string::npos);

    // The retry runs and loads: nothing pending, the launch app-open ad on screen.
    run(4);
    state = MediationState();
    for (const auto& r : state["retries"]) EXPECT_NE(r["format"], "app_open");
    EXPECT_EQ(state["networks"]["AdMob"]["formats"]["app_open"]["state"], "showing");
    inspector->Close();
}

TEST_F(InspectorTest, TestModesExpireTheAppOpenRotateThePriorityAndResetConsent) {
    startAndSettle();
    run(3);
    AW_AdMob* admob = facade->AdMob();
    ASSERT_TRUE(admob->IsAppOpenAvailable());
    EXPECT_TRUE(TestModes::ExpireAppOpen());
    EXPECT_FALSE(admob->IsAppOpenAvailable());
    EXPECT_EQ(MediationState()["networks"]["AdMob"]["formats"]["app_open"]["state"], "expired");

    TestModes::RotateWaterfall();
    EXPECT_EQ(settings().NetworkPriority, (std::vector<shared::Networks>{ADMOB, MEDIATION}));

    ASSERT_TRUE(engine::Preferences::hasKey("IABTCF_TCString"));
    TestModes::ResetConsent();
    engine::Preferences::reload(); // as the next launch reads them
    for (const char* key : {"IABTCF_TCString", "IABTCF_gdprApplies", "IABUSPrivacy_String", "ConsentState"})
        EXPECT_FALSE(engine::Preferences::hasKey(key)) << key;
    ASSERT_FALSE(KitJournal::Lines().empty());
    EXPECT_EQ(KitJournal::Lines().back().text, "Inspector: consent reset; the next launch asks as a first launch (the "
                                                "started networks keep what they were sent)");
}

// A line names the network and the format it speaks of, so the log filters by them.
TEST(KitJournal, LinesAreMarkedWithTheirNetworkAndFormat) {
    struct Case {
        const char* text;
        const char* network;
        const char* format;
    } cases[] = {
        {"AdMob: Requesting MREC Banner Ad", "AdMob", "mrec"},
        {"IronSource Interstitial Ad Failed to Load: Error Code '(1001)'", "IronSource", "interstitial"},
        {"Trying to show Interstitial for network: MEDIATION", "IronSource", "interstitial"},
        {"Retrying App Open ad request in 2 seconds.", "", "app_open"},
        {"GameAnalytics: Ad Show Event -> Ad Network : mediation | Ad Type : RewardedVideo", "GameAnalytics", "rewarded"},
        {"VeltoAds: Showing Spotlight Ad", "VeltoAds", "spotlight"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KitJournal::NetworkOf(c.text), c.network) << c.text;
        EXPECT_EQ(KitJournal::FormatOf(c.text), c.format) << c.text;
    }
}

} // namespace
} // namespace mediation
