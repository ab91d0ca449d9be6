// The facade's pass-through calls: the analytics relays with their names and
// placements, and the spotlight calls to the cross-promotion network.

#include "mediation/core/AdwickFixture.h"

#include "engine/core/SceneObject.h"
#include "mediation/crosspromo/CrossPromoNetwork.h"

namespace mediation {
namespace {

using mediationtest::AdwickFixture;

class AdwickRelaysTest : public AdwickFixture {};

// Runs each relay in the table once on a started facade and looks for its analytics line. Design
// and progression names come out in lower case, so "Rate_US" is expected as rate_us, while the
// currency Coins and the app name Tiny Racer keep their capitals.
TEST_F(AdwickRelaysTest, EveryRelayReachesAnalyticsWithItsNameInLowerCase) {
    startFacade();
    ASSERT_TRUE(facade->GameAnalytics());
    struct Case {
        const char* name;
        std::function<void(Adwick&)> call;
        const char* line;
    } cases[] = {
        {"play", [](Adwick& a) { a.PlayButtonEvent(); }, "Design Event -> Event Name : play_btn"},
        {"shop open", [](Adwick& a) { a.ShopOpenEvent(); }, "Design Event -> Event Name : shop_open"},
        {"shop exit", [](Adwick& a) { a.ShopExitEvent(); }, "Design Event -> Event Name : shop_exit"},
        {"pause", [](Adwick& a) { a.GamePauseEvent(); }, "Design Event -> Event Name : game_paused"},
        {"resume", [](Adwick& a) { a.GameResumeEvent(); }, "Design Event -> Event Name : game_resumed"},
        {"design", [](Adwick& a) { a.GenericDesignEvent("Rate_US"); }, "Design Event -> Event Name : rate_us"},
        {"progression start", [](Adwick& a) { a.GenericProgressionStart("Level_3"); },
         "Progression Start Event -> Event Name : level_3"},
        {"progression index", [](Adwick& a) { a.ProgressionComplete("World", 4); },
         "Progression Event -> Event Name : world | Value : 4"},
        {"resource", [](Adwick& a) { a.ResourceAddedEvent("Coins", 10, "Reward", "Level"); },
         "Resource Event -> Currency : Coins"},
        {"cross-promotion", [](Adwick& a) { a.VeltoAdClicked("Tiny Racer"); }, "VeltoAds Event -> App Name : Tiny Racer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a line left by an earlier case could satisfy the search for the present
        // one.
        log.clear();
        c.call(*facade);
        // The result is a position, so 0 is already a hit and a negative value means the line is
        // missing.
        EXPECT_GE(lineOf(std::string("GameAnalytics: ") + c.line), 0);
    }
    // The ad events carry the caller's placement in lower case.
    log.clear();
    facade->ShowRewardedVideo("Double_Rewards", 7);
    EXPECT_GE(lineOf("Ad Placement : double_rewards"), 0);
}

// A cross-promotion network that records what it is asked.
class FakeSpotlight final : public engine::Component, public CrossPromoNetwork {
public:
    static inline FakeSpotlight* made = nullptr;
    bool available = false;
    std::vector<std::string> calls;
    void Initialize(const std::optional<std::vector<shared::CampaignData>>&) override { calls.push_back("init"); }
    bool IsSpotlightAdAvailable() const override { return available; }
    bool IsSpotlightAdActive() const override { return false; }
    void RequestSpotlightAd() override { calls.push_back("request"); }
    void ShowSpotlightAd() override { calls.push_back("show"); }
    void HideSpotlightAd() override { calls.push_back("hide"); }
};

TEST_F(AdwickRelaysTest, SpotlightCallsPassThroughAndItsReportsBecomeTheFacadesEvents) {
    facade = Adwick::Create();
    EXPECT_FALSE(facade->IsSpotlightAdAvailable()) << "no network yet";
    // Kept so that it can be put back; otherwise later tests in the process would be given the
    // fake.
    const CrossPromoNetwork::Factory built = CrossPromoNetwork::GetFactory();
    CrossPromoNetwork::RegisterFactory([](engine::SceneObject& object) -> CrossPromoNetwork* {
        return FakeSpotlight::made = object.addComponent<FakeSpotlight>();
    });
    facade->Initialize(std::nullopt, std::nullopt);
    run(1.5);
    // Restored only after the run, because the fake has to be built before the old factory
    // returns.
    CrossPromoNetwork::RegisterFactory(built);
    FakeSpotlight* net = FakeSpotlight::made;
    ASSERT_TRUE(net);
    ASSERT_EQ(net->calls, std::vector<std::string>{"init"});

    EXPECT_FALSE(facade->IsSpotlightAdAvailable()); // asks for one
    facade->ShowSpotlightAd();                      // none yet: asks again
    net->available = true;
    EXPECT_TRUE(facade->IsSpotlightAdAvailable());
    facade->ShowSpotlightAd();
    facade->HideSpotlightAd();
    // In order: the start-up init, a request from the failed availability check, a request from
    // the show without an ad, then show and hide. The successful check adds no entry.
    EXPECT_EQ(net->calls, (std::vector<std::string>{"init", "request", "request", "show", "hide"}));

    int loaded = 0, shown = 0, hidden = 0;
    Adwick::OnSpotlightAdLoadSuccessEvent.add([&] { ++loaded; });
    Adwick::OnSpotlightAdShownEvent.add([&] { ++shown; });
    Adwick::OnSpotlightAdHideEvent.add([&] { ++hidden; });
    facade->SpotlightAdLoaded();
    facade->SpotlightAdShown();
    facade->SpotlightAdHidden();
    EXPECT_EQ(loaded + shown + hidden, 3);
    // The counters can't be negative, so a product of 1 means each event fired exactly once;
    // counts of 0, 1 and 2 would also sum to 3 but multiply to 0.
    EXPECT_EQ(loaded * shown * hidden, 1);
    // The static outlives the test, so it is cleared to leave no pointer to a component of this
    // test.
    FakeSpotlight::made = nullptr;
}

} // namespace
} // namespace mediation
