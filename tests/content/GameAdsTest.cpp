// The game's ads with the real mediation kit on the network stand-ins: the
// launch app-open, the level-end interstitial, and the double reward, the
// revive (back into the same match), the menu's free coins and the selection's video unlock, each paying
// once for a watched video and nothing for a skipped one.

#include <gtest/gtest.h>

#include "content/launch/Launch.h"
#include "engine/Engine.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Random.h"
#include "engine/platform/TempFolder.h"
#include "engine/core/Objects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPaths.h"
#include "match/characters/CharacterBase.h"
#include "match/flow/CharacterManager.h"
#include "mediation/core/Adwick.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/sim/AdProfile.h"
#include "sdk/sim/SimSystem.h"
#include "sdk/sim/overlay/BannerOverlay.h"
#include "shared/ServiceSettings.h"
#include "shell/ads/AdsManager.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/SaveData.h"
#include "shell/settings/PFMSettings.h"
#include "support/ProcessStateGuard.h"

namespace {

namespace ui = engine::ui;
using mediation::Adwick;
using sdk::sim::RewardedWatch;

const std::string kUi = "Gameplay/LevelUi/";

enum class Ending { Win, Loss };

// One row of the level test. `pays` is written out in the table instead of being worked out from
// `watch`, so the expected result stands on its own.
struct Case {
    Ending ending;
    RewardedWatch watch;
    bool pays;
};

// The game launched as a player meets it, ads and all, on the `fill` stand-ins
// with their viewer watching (or skipping) every video.
class RealAdsGame : public testing::Test {
protected:
    // The save, the game manager and the data folder path are static state that would outlive the
    // test. The path is cleared here while `folder` still exists, because members are destroyed
    // only after this body.
    ~RealAdsGame() override {
        shell::SaveData::Instance.reset();
        shell::GameManager::ResetInstance();
        engine::DataFolder::setPath({});
    }

    // The test picks the scene and the viewer's behaviour, so launching is a separate call. The
    // old manager and save are dropped and the data folder moved before `start`, which keeps coins
    // and progress of an earlier test out of this one. The fixed seed makes the random choices
    // repeatable.
    void launch(shell::Scenes first, RewardedWatch watch) {
        shell::GameManager::ResetInstance();
        shell::SaveData::Instance.reset();
        engine::DataFolder::setPath(folder.path());
        engine::Random::seed(11);
        // Nothing answers, at once: no name lookup of the real service's host.
        shared::ServiceSettings services;
        services.CoreUrl = services.ApiUrl = services.AnalyticsUrl = "http://127.0.0.1:9";
        shared::ServiceSettings::Override(services);
        // The `fill` profile must load, since the result is dereferenced directly. Only the
        // reaction to rewarded videos is changed; the rest of the profile stays as loaded.
        sdk::sim::AdProfile ads = *sdk::sim::loadAdProfile("fill");
        ads.viewer.rewarded = watch;
        content::Launch launch = content::Launch::on(first);
        launch.standIns.profile = ads;
        // The tests never close an ad themselves. They wait for this viewer to do it, so with it
        // inactive those waits would run to their limit.
        launch.standIns.viewerActive = true;
        launch.consent = sdk::consent::ConsentProfile{};
        launch.mediation = true;
        launch.start(engine, startup);
        engine.step();
    }
    // Consent, the networks, the launch app-open shown and closed by the viewer, a video ready.
    bool launchAdDoneAndVideoReady() {
        // The app-open count is already 1 while that ad is still on screen, so the count alone
        // would end the wait too early. The full-screen check holds it until the ad has closed,
        // and the last condition until a video can be offered.
        return engine.runUntil(
            [] {
                return Adwick::Counts().appOpenShown == 1 && !fullScreenUp() &&
                       shell::AdsManager::IsRewardVideoAvailable();
            },
            60);
    }

    static shell::PFM_GamePlay* level() { return shell::GameManager::Instance()->GC.get(); }
    // Before the mediation step there is no Adwick instance, and that reads as no ad being up.
    static bool fullScreenUp() { return Adwick::Instance() && Adwick::Instance()->IsFullScreenAdActive(); }
    // Returns true at once when nothing is up. A test that must prove an ad appeared checks
    // `fullScreenUp` before calling this.
    bool waitUntilNoFullScreenAd() { return engine.runUntil([] { return !fullScreenUp(); }, 40); }
    // The menu is on screen and takes presses (its fade is over).
    bool menuReady() {
        return engine.runUntil([] { return ui::pressBlocker("MainMenu/Canvas/TopsButton").empty(); }, 30);
    }

    // Members are destroyed in reverse order: the engine goes before the folder that served as its
    // data path, and the guard goes last.
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;
    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
    shell::StartupSequence startup;
};

class LevelAdsTest : public RealAdsGame, public testing::WithParamInterface<Case> {
protected:
    // The parameter can already be read in the constructor, and the base class's engine and folder
    // exist by then, so the body starts with a launched game.
    LevelAdsTest() { launch(shell::Scenes::GamePlay, GetParam().watch); }
};

TEST_P(LevelAdsTest, TheLevelsAdsShowAndAVideoPaysOnlyWhenWatched) {
    const Case& c = GetParam();
    ASSERT_TRUE(launchAdDoneAndVideoReady());
    ASSERT_TRUE(level());
    const int coinsBefore = shell::SaveData::Instance->Coins;
    // A weak reference turns empty when the level controller is destroyed. The loss branch uses
    // that to tell a revive in the same match from a level started again.
    engine::WeakRef<shell::PFM_GamePlay> old = level();

    if (c.ending == Ending::Win) {
        shell::GameManager::Instance()->GameWin();
        // The result comes after a delay. At 2.1 s the dialogue is visible while the interstitial
        // still covers it, which the refused press below depends on.
        engine.runFor(2.1);
        ASSERT_TRUE(ui::isVisible(kUi + "GameWinDialogue"));
        EXPECT_EQ(Adwick::Counts().interstitialShown, 1) << "the level-end interstitial";
        EXPECT_FALSE(ui::press(kUi + "RewardPanel/DoubleRewardBtn")) << "covered by the interstitial";
        ASSERT_TRUE(waitUntilNoFullScreenAd());
        // The level's own pay is measured before the double reward, so the test needs no fixed
        // amount. If 100 coins became 110, the pay is 10, and the final total must be 120 for a
        // watched video and 110 for a skipped one.
        const int paidLevel = shell::SaveData::Instance->Coins - coinsBefore;
        ASSERT_GT(paidLevel, 0);
        ASSERT_TRUE(ui::press(kUi + "RewardPanel/DoubleRewardBtn"));
        // Shows that the press really opened the video; without this the wait below could pass
        // with no ad at all.
        EXPECT_TRUE(fullScreenUp());
        ASSERT_TRUE(waitUntilNoFullScreenAd());
        engine.runFor(5); // a late or repeated reward would land here
        EXPECT_EQ(shell::SaveData::Instance->Coins, coinsBefore + paidLevel * (c.pays ? 2 : 1));
    } else {
        // No frame runs between the elimination and the next check, so the revive offer has to be
        // on screen as soon as the call returns.
        match::CharacterManager::Instance()->player.get()->getComponent<match::CharacterBase>()->KillCharacter(true);
        ASSERT_TRUE(ui::isVisible(kUi + "ReviveButton"));
        ASSERT_TRUE(ui::press(kUi + "ReviveButton"));
        EXPECT_TRUE(fullScreenUp());
        ASSERT_TRUE(waitUntilNoFullScreenAd());
        engine.runFrames(2);
        ASSERT_TRUE(old) << "a revive started the level again";
        EXPECT_EQ(!old->GameEnded, c.pays) << "a watched video brings the top back, a skipped one leaves the loss";
        auto* top = match::CharacterManager::Instance()->player->getComponent<match::CharacterBase>();
        // A revived top must be present, alive and protected all at once. After a skipped video it
        // is enough that one of these is false.
        EXPECT_EQ(top && !top->IsDead && top->isProtected(), c.pays);
    }
    // Shown and completed are counted apart: a skipped video still counts as shown once, but as
    // completed zero times.
    EXPECT_EQ(Adwick::Counts().rewardedShown, 1);
    EXPECT_EQ(Adwick::Counts().rewardedCompleted, c.pays ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(WatchedAndSkipped, LevelAdsTest,
                         testing::Values(Case{Ending::Win, RewardedWatch::WatchToEnd, true},
                                         Case{Ending::Win, RewardedWatch::CloseEarly, false},
                                         Case{Ending::Loss, RewardedWatch::WatchToEnd, true},
                                         Case{Ending::Loss, RewardedWatch::CloseEarly, false}),
                         [](const auto& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores; the four rows give WinWatched, WinSkipped, LossWatched
                             // and LossSkipped.
                             return std::string(info.param.ending == Ending::Win ? "Win" : "Loss") +
                                    (info.param.watch == RewardedWatch::WatchToEnd ? "Watched" : "Skipped");
                         });

using MenuAdsTest = RealAdsGame;

TEST_F(MenuAdsTest, FreeCoinsPayOnceForTheWatchedVideo) {
    launch(shell::Scenes::SplashScreen, RewardedWatch::WatchToEnd);
    ASSERT_TRUE(launchAdDoneAndVideoReady());
    ASSERT_TRUE(menuReady());
    const int before = shell::SaveData::Instance->Coins;
    ASSERT_TRUE(ui::press("MainMenu/Canvas/FreeCoinsButton"));
    // The second press comes while the first video is up and must be refused, otherwise a quick
    // double press could ask for two rewards.
    EXPECT_FALSE(ui::press("MainMenu/Canvas/FreeCoinsButton")) << "covered by the video";
    ASSERT_TRUE(waitUntilNoFullScreenAd());
    const int paid = shell::SaveData::Instance->Coins;
    EXPECT_GT(paid, before);
    // Ten more seconds give a repeated reward time to land; the balance must not move from what it
    // was when the video closed.
    engine.runFor(10);
    EXPECT_EQ(shell::SaveData::Instance->Coins, paid);
    EXPECT_EQ(Adwick::Counts().rewardedCompleted, 1);
}

class VideoUnlockTest : public RealAdsGame, public testing::WithParamInterface<RewardedWatch> {};

TEST_P(VideoUnlockTest, AVideoUnlocksTheBrowsedTopOnlyWhenWatched) {
    const bool watched = GetParam() == RewardedWatch::WatchToEnd;
    launch(shell::Scenes::SplashScreen, GetParam());
    ASSERT_TRUE(launchAdDoneAndVideoReady());
    ASSERT_TRUE(menuReady());
    ASSERT_TRUE(ui::press("MainMenu/Canvas/TopsButton"));
    engine.runFor(2);
    ASSERT_TRUE(waitUntilNoFullScreenAd()); // the selection's own interstitial
    engine.runFor(0.5);
    const std::string unlock = "PlayerSelection/Canvas/Actions/VideoUnlockButton";
    // Not every top offers a video unlock, so the test browses until one does. Ten presses bound
    // the search, and the assertion after the loop fails if none was found.
    for (int i = 0; i < 10 && !ui::isVisible(unlock); ++i) {
        ASSERT_TRUE(ui::press("PlayerSelection/Canvas/NextButton"));
        engine.runFor(0.5);
    }
    ASSERT_TRUE(ui::isVisible(unlock));
    // Counts the unlocked tops in the save. The later comparison is exact, so a video that
    // unlocked two tops would fail just as one that unlocked none.
    const auto unlocked = [] {
        int n = 0;
        for (const auto& p : shell::SaveData::Instance->PlayersData) n += p.isUnlocked ? 1 : 0;
        return n;
    };
    const int before = unlocked();
    ASSERT_TRUE(ui::press(unlock));
    ASSERT_TRUE(waitUntilNoFullScreenAd());
    engine.runFor(3);
    EXPECT_EQ(unlocked(), before + (watched ? 1 : 0));
    EXPECT_EQ(Adwick::Counts().rewardedCompleted, watched ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(WatchedAndClosedEarly, VideoUnlockTest,
                         testing::Values(RewardedWatch::WatchToEnd, RewardedWatch::CloseEarly),
                         [](const auto& info) {
                             return std::string(info.param == RewardedWatch::WatchToEnd ? "Watched" : "ClosedEarly");
                         });

TEST_F(MenuAdsTest, OnAnAppleBuildTheStandInsPauseTheAppAroundFullScreenAds) {
    EXPECT_FALSE(sdk::sim::SimSystem::get().appleDevice());
    shell::PFMSettings::Instance().Platform = shared::Platforms::Apple;
    mediation::AWSettings::SetPlatform(shared::Platforms::Apple);
    launch(shell::Scenes::SplashScreen, RewardedWatch::WatchToEnd);
    ASSERT_TRUE(engine.runUntil([] { return Adwick::Instance() != nullptr; }, 30)); // the mediation step ran
    EXPECT_TRUE(sdk::sim::SimSystem::get().appleDevice());
}

} // namespace

namespace {

using LevelBannerTest = RealAdsGame;

// The banner the stand-ins show during a level, and the match HUD's lines
// under the same screen: no line with text on it is behind the banner.
TEST_F(LevelBannerTest, TheHudsTextsStayClearOfTheBanner) {
    launch(shell::Scenes::GamePlay, RewardedWatch::WatchToEnd);
    ASSERT_TRUE(launchAdDoneAndVideoReady());
    const auto banner = [] {
        for (sdk::sim::BannerOverlay* b : engine::findAll<sdk::sim::BannerOverlay>())
            if (b->visible() && b->look().kind == "Banner") return b;
        // The cast gives both returns the same type. A bare `nullptr` has a type of its own, and
        // the lambda's return type could not be deduced.
        return static_cast<sdk::sim::BannerOverlay*>(nullptr);
    };
    // Both must hold in the same frame, because the overlap only matters while the banner and the
    // kill line are up together. The banner is asserted again after the half second, since it may
    // have gone by then.
    ASSERT_TRUE(engine.runUntil([&] { return banner() && !ui::readText("Gameplay/HUD/KillBanner").empty(); }, 120))
        << "a banner up and an elimination on the HUD";
    engine.runFor(0.5); // the kill line's pop is over
    ASSERT_TRUE(banner());
    const ui::Rect ad = banner()->screenRect();
    // Y grows upwards here, so a banner at the top has its upper edge at the screen height, give
    // or take 1.
    ASSERT_GE(ad.max.y, engine::ui::Screen::size().y - 1) << "the settings put the banner at the top";
    int lines = 0;
    for (ui::Text* text : ui::find("Gameplay/HUD")->getComponentsInChildren<ui::Text>()) {
        if (text->text().empty()) continue;
        ++lines;
        const ui::Rect r = text->object().getComponent<ui::RectTransform>()->screenRect();
        // Two rectangles overlap only when their ranges cross on both axes. The comparisons are
        // strict, so touching edges are allowed: a text whose top is at 1000 is clear of a banner
        // that begins at 1000.
        EXPECT_FALSE(r.min.x < ad.max.x && ad.min.x < r.max.x && r.min.y < ad.max.y && ad.min.y < r.max.y)
            << text->object().name() << " \"" << text->text() << "\" is behind the banner";
    }
    // Empty texts are skipped above, so a HUD with nothing written on it would pass the loop
    // without checking anything; this minimum rules that out.
    EXPECT_GE(lines, 3) << "the kill line, and the players left and kills panels";
}

} // namespace
