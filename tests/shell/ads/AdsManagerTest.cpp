/*
 * Checks the static ad calls against a fake facade that records what reaches it, together with the
 * exact log text of each call. One table of operations is run in three states: facade ready,
 * facade absent, and facade present but not initialised. Further tests cover the placement rows in
 * the settings, the cross-promotion switch, the numbering of rewarded videos and the registration
 * of the facade. A fake is registered just by being in scope, so where it is declared decides
 * which state a call sees.
 */
#include "shell/ads/AdsManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "support/ProcessStateGuard.h"
#include "shared/SharedUtils.h"
#include "shell/ads/FakeMediation.h"
#include "shell/settings/PFMSettings.h"

namespace shell {
namespace {

using adstest::FakeMediation;
using engine::LogCapture;
using engine::LogSeverity;
using shared::Networks;
using shared::PlacementNames;

class AdsManagerTest : public testing::Test {
protected:
    // Installs settings with one row in use (LevelComplete) and one switched off (LevelFailed).
    // Placements such as PauseScreen have no row at all, which ShowAds treats as a third case.
    void SetUp() override {
        shared::SharedUtils::EnableLogs = true;
        auto s = std::make_unique<PFMSettings>();
        s->EnableAdvertisements = true;
        s->EnableCrossPromo = true;
        s->AdPlacement = {{true, PlacementNames::LevelComplete, Networks::MEDIATION},
                          {false, PlacementNames::LevelFailed, Networks::ADMOB}};
        PFMSettings::ReplaceInstance(std::move(s));
    }
    // The settings instance is global, so the one made in SetUp is dropped before the next test.
    void TearDown() override { PFMSettings::ReplaceInstance(nullptr); }

    // Keeps the text and drops the severity; tests that care about severity ask the capture
    // itself.
    static std::vector<std::string> lines(const LogCapture& log) {
        std::vector<std::string> out;
        for (const auto& e : log.entries()) out.push_back(e.text);
        return out;
    }

    testsupport::ProcessStateGuard guard;
};

// One ad call with the log line and the facade record it must produce when the facade is ready.
// The name only labels failures.
struct Forwarding {
    const char* name;
    std::function<void()> call;
    const char* line;
    const char* forwarded;
};

// The expected values assume the fixture's settings: the spotlight entries need EnableCrossPromo.
// ShowAdvertisement is called with LevelFailed, whose row is switched off, and is still forwarded,
// so the direct call does not consult the rows; only ShowAds does. For the rewarded video the log
// says "Generic" while the facade receives the real placement name, "Revive".
const std::vector<Forwarding>& forwardingOps() {
    static const std::vector<Forwarding> ops = {
        {"ShowAdvertisement", [] { AdsManager::ShowAdvertisement(PlacementNames::LevelFailed, Networks::MEDIATION); },
         "Playframe: Show Advertisement Called ----------> Placement Name : LevelFailed",
         "ShowInterstitial LevelFailed MEDIATION 0"},
        {"ShowBanner", [] { AdsManager::ShowBanner(); }, "Playframe: Show Banner Called ----------> Default",
         "ShowBanner 0"},
        {"HideBanner", [] { AdsManager::HideBanner(); }, "Playframe: Hide Banner Called ---------->", "HideBanner"},
        {"ShowMRECBanner", [] { AdsManager::ShowMRECBanner(); },
         "Playframe: Show MREC Banner Called ----------> Placement Name : Default", "ShowMRECBanner 0"},
        {"HideMRECBanner", [] { AdsManager::HideMRECBanner(); }, "Playframe: Hide MREC Banner Called ---------->",
         "HideMRECBanner"},
        {"ShowRewardedVideo", [] { AdsManager::ShowRewardedVideo("Revive"); },
         "Playframe: Rewarded Video Called ----------> Generic", "ShowRewardedVideo Revive 0"},
        {"ShowSpotlightVideo", [] { AdsManager::ShowSpotlightVideo(); },
         "Playframe: Show Crosspromo Video Called ---------->", "ShowSpotlightAd"},
        {"HideSpotlightVideo", [] { AdsManager::HideSpotlightVideo(); },
         "Playframe: Hide Crosspromo Video Called ---------->", "HideSpotlightAd"},
    };
    return ops;
}

TEST_F(AdsManagerTest, InitialisedFacadeGetsEachCallWithItsLogLine) {
    for (const Forwarding& op : forwardingOps()) {
        SCOPED_TRACE(op.name);
        // A new facade and capture for each operation, so each comparison sees the traces of one
        // call only.
        FakeMediation facade;
        LogCapture log;
        op.call();
        EXPECT_EQ(lines(log), std::vector<std::string>{op.line});
        EXPECT_EQ(facade.calls, std::vector<std::string>{op.forwarded});
    }
}

TEST_F(AdsManagerTest, WithoutTheKitEachCallOnlyLogsThatTheFacadeIsMissing) {
    for (const Forwarding& op : forwardingOps()) {
        SCOPED_TRACE(op.name);
        LogCapture log;
        op.call();
        EXPECT_EQ(lines(log), std::vector<std::string>{"Adwick: Instance Not Available !"});
        // An absent facade is logged as information, whereas one that is present but not
        // initialised gives a warning.
        EXPECT_EQ(log.count(LogSeverity::Info), 1);
    }
    // A second capture, separate from those in the loop, so that the single expected line can come
    // only from the queries below.
    LogCapture log;
    EXPECT_FALSE(AdsManager::IsAWAvailable());
    EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
    AdsManager::PauseBackgroundAds();
    AdsManager::ResumeBackgroundAds();
    EXPECT_EQ(lines(log), std::vector<std::string>{"Adwick: Instance Not Available !"})
        << "only IsAWAvailable logs; the video query and the background switches are silent";
}

TEST_F(AdsManagerTest, FacadeNotYetInitialisedIsWarnedAboutAndGetsNoAds) {
    for (const Forwarding& op : forwardingOps()) {
        SCOPED_TRACE(op.name);
        // Present but not initialised: the calls must stop before the facade, hence the empty
        // record below.
        FakeMediation facade(false);
        LogCapture log;
        op.call();
        EXPECT_TRUE(log.has(LogSeverity::Warning, "Playframe: Instance Not Available !"));
        EXPECT_EQ(log.entries().size(), 1u);
        EXPECT_TRUE(facade.calls.empty());
    }
}

TEST_F(AdsManagerTest, VideoQueryAndBackgroundSwitchesNeedOnlyAPresentFacade) {
    // The same uninitialised facade that is refused ads above still answers the video query and
    // takes the background switches.
    FakeMediation facade(false);
    LogCapture log;
    EXPECT_TRUE(AdsManager::IsRewardVideoAvailable());
    facade.rewardedAvailable = false;
    EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
    AdsManager::PauseBackgroundAds();
    AdsManager::ResumeBackgroundAds();
    // Both queries are recorded, including the one answered with false, so the answer comes from
    // the facade each time and is not remembered.
    EXPECT_EQ(facade.calls, (std::vector<std::string>{"IsRewardedVideoAvailable 0", "IsRewardedVideoAvailable 0",
                                                      "PauseBackgroundAds", "ResumeBackgroundAds"}));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(AdsManagerTest, ShowAdsFollowsThePlacementRows) {
    // The result tells whether a row exists for the placement, not whether an ad was shown: it is
    // true with ads off, with the row off and even with no facade.
    struct Case {
        const char* name;
        PlacementNames placement;
        bool adsOn;
        bool withFacade;
        bool result;
        std::vector<std::string> log;
        std::vector<std::string> forwarded;
    };
    // The fixture's rows decide each outcome. PauseScreen has no row, so it gives false and a log
    // line; LevelFailed has a row that is not in use, so it gives true and forwards nothing;
    // LevelComplete is in use and goes out with MEDIATION, the network of its own row.
    const std::vector<Case> cases = {
        {"no row", PlacementNames::PauseScreen, true, true, false,
         {"Playframe: Placement not defined for PauseScreen in PFMSettings !"}, {}},
        {"ads off for the project", PlacementNames::LevelComplete, false, true, true,
         {"Playframe: Ads are turned off for this Project !"}, {}},
        {"row not in use", PlacementNames::LevelFailed, true, true, true,
         {"Playframe: Ads are turned off for this Placement !"}, {}},
        {"row in use, its own network", PlacementNames::LevelComplete, true, true, true,
         {"Playframe: Show Advertisement Called ----------> Placement Name : LevelComplete"},
         {"ShowInterstitial LevelComplete MEDIATION 0"}},
        {"row in use, no kit", PlacementNames::LevelComplete, true, false, true,
         {"Adwick: Instance Not Available !"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each pass, since the second case turns ads off and the settings are shared by the
        // whole loop.
        PFMSettings::Instance().EnableAdvertisements = c.adsOn;
        // A null pointer means that no facade is registered during this case. Otherwise the fake
        // unregisters itself at the end of the pass.
        std::unique_ptr<FakeMediation> facade = c.withFacade ? std::make_unique<FakeMediation>() : nullptr;
        LogCapture log;
        EXPECT_EQ(AdsManager::ShowAds(c.placement), c.result);
        EXPECT_EQ(lines(log), c.log);
        if (facade) EXPECT_EQ(facade->calls, c.forwarded);
    }
}

TEST_F(AdsManagerTest, SpotlightWithCrossPromotionOffDoesNothingSilently) {
    // The switch is tested ahead of the facade: without one, even the usual "not available" line
    // is missing.
    PFMSettings::Instance().EnableCrossPromo = false;
    LogCapture log;
    AdsManager::ShowSpotlightVideo();
    AdsManager::HideSpotlightVideo();
    FakeMediation facade;
    AdsManager::ShowSpotlightVideo();
    AdsManager::HideSpotlightVideo();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(facade.calls.empty());
}

TEST_F(AdsManagerTest, OnlyRewardedVideosHandedToTheFacadeAreNumbered) {
    // The number is static and other tests may have raised it already, so only the difference from
    // here is compared.
    const auto start = AdsManager::LastRewardedVideoRequest();
    AdsManager::ShowRewardedVideo("Revive");
    {
        FakeMediation notReady(false);
        AdsManager::ShowRewardedVideo("Revive");
    }
    // Neither the call without a facade nor the one to an uninitialised facade took a number. The
    // two accepted calls below then give start + 2.
    EXPECT_EQ(AdsManager::LastRewardedVideoRequest(), start);
    FakeMediation facade;
    AdsManager::ShowRewardedVideo("Revive");
    AdsManager::ShowRewardedVideo("Double_Rewards");
    EXPECT_EQ(AdsManager::LastRewardedVideoRequest(), start + 2);
}

TEST_F(AdsManagerTest, OnlyTheRegisteredFacadeCanUnregister) {
    FakeMediation first;
    {
        FakeMediation second; // replaces the first while it lives
        EXPECT_EQ(shared::AdMediation::Instance(), &second);
        // The first facade is no longer the registered one, so its request must leave the second
        // in place.
        shared::AdMediation::Unregister(&first);
        EXPECT_EQ(shared::AdMediation::Instance(), &second);
    }
    // The second facade unregistered itself on leaving the block. The first is still alive but is
    // not put back.
    EXPECT_EQ(shared::AdMediation::Instance(), nullptr);
}

} // namespace
} // namespace shell
