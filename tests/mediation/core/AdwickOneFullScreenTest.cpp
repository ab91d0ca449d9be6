// One full-screen thing at a time (ads and the spotlight), AdTimer between
// interstitials, and a show counted only once the ad has opened.

#include "mediation/core/AdwickFixture.h"

#include "mediation/adapters/AW_IronSource.h"
#include "mediation/crosspromo/CrossPromoNetwork.h"
#include "sdk/sim/Viewer.h"

#include "engine/core/Component.h"

namespace mediation {
namespace {

using mediationtest::AdwickFixture;

// A cross-promotion network whose spotlight is always prepared.
class StillSpotlight final : public engine::Component, public CrossPromoNetwork {
public:
    static inline StillSpotlight* made = nullptr;
    bool active = false;
    int shows = 0;
    void Initialize(const std::optional<std::vector<shared::CampaignData>>&) override {}
    bool IsSpotlightAdAvailable() const override { return true; }
    bool IsSpotlightAdActive() const override { return active; }
    void RequestSpotlightAd() override {}
    void ShowSpotlightAd() override {
        active = true;
        ++shows;
    }
    void HideSpotlightAd() override { active = false; }
};

class OneFullScreenTest : public AdwickFixture {
protected:
    OneFullScreenTest() {
        built = CrossPromoNetwork::GetFactory();
        CrossPromoNetwork::RegisterFactory([](engine::SceneObject& object) -> CrossPromoNetwork* {
            return StillSpotlight::made = object.addComponent<StillSpotlight>();
        });
    }
    ~OneFullScreenTest() override { CrossPromoNetwork::RegisterFactory(built); }
    CrossPromoNetwork::Factory built;
    int lines(const std::string& fragment) const {
        int n = 0;
        for (const auto& e : log.entries()) n += e.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(OneFullScreenTest, TheSpotlightAndTheAdsNeverOpenOverEachOther) {
    settings().AdDelay = 0;
    startAndSettle();
    StillSpotlight* spot = StillSpotlight::made;
    ASSERT_TRUE(spot);

    // The menu's order: its interstitial first, then the spotlight, which is skipped.
    facade->ShowInterstitial("MainMenu", AUTO, 0);
    ASSERT_TRUE(facade->IsFullScreenAdActive());
    facade->ShowSpotlightAd();
    EXPECT_EQ(spot->shows, 0);
    EXPECT_EQ(count("Cannot show Spotlight ad: another full-screen ad is on screen."), 1);
    run(6.5);
    ASSERT_TRUE(sdk::sim::Viewer::close());
    run(0.2);

    // With the spotlight up, no ad of any format opens over it.
    facade->ShowSpotlightAd();
    ASSERT_TRUE(spot->active);
    const AdCounts before = Adwick::Counts();
    run(6); // past AdTimer
    facade->ShowInterstitial("PauseScreen", AUTO, 0);
    facade->ShowRewardedVideo("Revive", 0);
    facade->ShowAppOpen(0, true);
    run(3);
    EXPECT_FALSE(facade->IsFullScreenAdActive());
    EXPECT_EQ(Adwick::Counts().interstitialShown, before.interstitialShown);
    EXPECT_EQ(Adwick::Counts().rewardedShown, before.rewardedShown);
    EXPECT_EQ(Adwick::Counts().appOpenShown, before.appOpenShown);
    EXPECT_EQ(count("Cannot show interstitial ad: the spotlight is on screen."), 1);
    EXPECT_EQ(count("Cannot show rewarded ad: the spotlight is on screen."), 1);
    EXPECT_EQ(count("Cannot show App Open ad: the spotlight is on screen."), 1);
}

TEST_F(OneFullScreenTest, AdTimerIsTheLeastRealTimeBetweenTwoInterstitials) {
    settings().AdDelay = 0;
    startAndSettle();
    facade->HideSpotlightAd();
    const float timer = AWSettings::GetAdTimer();
    ASSERT_GT(timer, 2);
    const AdCounts before = Adwick::Counts();
    facade->ShowInterstitial("LevelComplete", AUTO, 0);
    run(6.5);
    ASSERT_TRUE(sdk::sim::Viewer::close());
    run(1); // the next one has loaded
    ASSERT_TRUE(facade->IsInterstitialAvailable(Networks::MEDIATION) || facade->IsInterstitialAvailable(ADMOB));
    // The Tops -> Back round trip: the next placement comes at once and is refused, saying why.
    facade->ShowInterstitial("MainMenu", AUTO, 0);
    EXPECT_FALSE(facade->IsFullScreenAdActive());
    EXPECT_EQ(lines("Cannot show interstitial ad for placement MainMenu: AdTimer (" +
                    std::string(std::to_string(int(timer))) + ".0 s) holds the next one back for "),
              1);
    run(timer);
    facade->ShowInterstitial("MainMenu", AUTO, 0);
    EXPECT_TRUE(facade->IsFullScreenAdActive()) << "once AdTimer has passed";
    run(4);
    EXPECT_EQ(Adwick::Counts().interstitialShown - before.interstitialShown, 2);
}

TEST_F(OneFullScreenTest, AShowThatNeverOpensIsNotCountedAndReportsAFailure) {
    settings().NetworkPriority = {ADMOB};
    settings().MEDKEY_Google.reset();
    startAndSettle();
    facade->HideSpotlightAd();
    profile().admob.interstitial.showFailRate = 1;
    profile().admob.rewarded.showFailRate = 1;
    const AdCounts before = Adwick::Counts();
    log.clear();
    facade->ShowInterstitial("LevelFailed", AUTO, 0);
    run(1);
    facade->ShowRewardedVideo("Revive", 0);
    run(1);
    EXPECT_EQ(Adwick::Counts().interstitialShown, before.interstitialShown);
    EXPECT_EQ(Adwick::Counts().rewardedShown, before.rewardedShown);
    EXPECT_EQ(lines("Ad FailedShow Event -> Ad Network : mediation | Ad Type : Interstitial | Ad Placement : levelfailed"), 1);
    EXPECT_EQ(lines("Ad FailedShow Event -> Ad Network : mediation | Ad Type : RewardedVideo | Ad Placement : revive"), 1);
    EXPECT_EQ(lines("Ad Show Event"), 0);
    EXPECT_FALSE(facade->IsFullScreenAdActive());
    // A failed open does not hold the next interstitial back.
    profile().admob.interstitial.showFailRate = 0;
    run(3);
    facade->ShowInterstitial("LevelFailed", AUTO, 0);
    EXPECT_TRUE(facade->IsFullScreenAdActive());
}

} // namespace
} // namespace mediation
