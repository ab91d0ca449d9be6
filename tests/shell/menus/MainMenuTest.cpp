/*
 * Drives the main menu as a player would and checks the visible buttons and labels, the saved
 * record and the requests that reach the ad and native layers. Tests that start from particular
 * progress or settings write them before build() puts the screens up, and then call the menu's
 * methods directly. Where ads or videos matter, a FakeMediation is created before build(), since
 * the menu decides from it whether a video can be offered. Results are read back from three
 * places: the live progress, the file through onDisk(), and the alert on show.
 */
#include <set>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Random.h"
#include "engine/ui/UiPaths.h"
#include "shared/ConsentDialogue.h"
#include "shell/menus/MenuFixture.h"
#include "shell/rating/PFM_RateDialog.h"
#include "shell/rating/RateSystem.h"

namespace shelltest {
namespace {

using adstest::FakeMediation;

class MainMenuTest : public MenuFixture {};

TEST_F(MainMenuTest, FirstVisitShowsTheBannerOnlyLaterVisitsTheInterstitialToo) {
    // Cross promotion is on for both visits, so the missing ShowSpotlightAd in the first list
    // comes from it being the first visit and not from the setting.
    settings().EnableCrossPromo = true;
    FakeMediation ads;
    build();
    ASSERT_TRUE(on(menuScreen));
    EXPECT_EQ(ads.shown(), std::vector<std::string>{"ShowBanner 0"});
    // The first visit also takes the flag down, which is what makes the next one a later visit.
    EXPECT_FALSE(game().FirstLaunch);
    // Dropping the calls made so far leaves the second list with what the two screen changes below
    // ask for.
    ads.calls.clear();
    screens->StartPlayerSelection();
    screens->StartMainMenuOpen();
    // The vectors are compared element by element, so the order counts too: the interstitial comes
    // before the spotlight ad, and the banner comes last.
    EXPECT_EQ(ads.shown(), (std::vector<std::string>{"ShowInterstitial PlayerSelection ADMOB 0",
                                                     "ShowInterstitial MainMenu ADMOB 0", "ShowSpotlightAd",
                                                     "ShowBanner 0"}));
}

TEST_F(MainMenuTest, SetUpShowsTheBalanceAndTheButtonsThatApply) {
    progress().Coins = 345;
    progress().LastPlayer = 2;
    build();
    EXPECT_EQ(menuCoins->text(), "345");
    // The saved LastPlayer becomes the current player while the menu is set up, without a visit to
    // the selection screen.
    EXPECT_EQ(game().CurrentPlayer, 2);
    EXPECT_FALSE(on(settingsScreen));
    EXPECT_FALSE(on(freeCoins)) << "no facade answers for a video, yet the free-coins button shows";
    EXPECT_TRUE(on(rateUs));
    EXPECT_TRUE(on(resetButton));
}

// Platform and stage are changed together, so a failure here does not tell by itself which of the
// two governs a button. The fake mediation is present to show that neither of them hides the
// free-coins button.
TEST_F(MainMenuTest, StoreAndStageHideTheButtonsThatDoNotApply) {
    settings().Platform = shared::Platforms::UDP;
    settings().ProjectStage = shell::Stage::PRODUCTION;
    FakeMediation ads;
    build();
    EXPECT_FALSE(on(rateUs));
    EXPECT_FALSE(on(moreGames));
    EXPECT_FALSE(on(store));
    EXPECT_FALSE(on(resetButton));
    EXPECT_TRUE(on(freeCoins));
}

TEST_F(MainMenuTest, AFinishedFreeCoinsVideoPaysFortyToFiftyNineOnce) {
    FakeMediation ads;
    build();
    std::set<int> amounts;
    for (int round = 0; round < 40; ++round) {
        // A fixed seed for each round makes the forty draws the same on each run, so a failure can
        // be repeated.
        engine::Random::seed(std::uint64_t(round));
        // The balance grows from round to round, so the payment is measured against the amount
        // just before the request.
        const int before = progress().Coins;
        menu->FreeCoinsVideo();
        menu->FreeCoinsVideo(); // a second press replaces the first request
        FakeMediation::CompleteRewardedVideo();
        FakeMediation::CompleteRewardedVideo(); // a later video of any kind pays nothing
        const int paid = progress().Coins - before;
        ASSERT_GE(paid, 40);
        ASSERT_LE(paid, 59);
        amounts.insert(paid);
        EXPECT_EQ(alertShown(), "You Got Coins: You received " + std::to_string(paid) + " free coins.");
        // Answering the alert would bring up a second one if the payment had been announced twice,
        // so the empty text that follows proves a single payout.
        ASSERT_TRUE(native().PressAlertButton("Ok"));
        EXPECT_EQ(alertShown(), "") << "paid twice";
        EXPECT_EQ(menuCoins->text(), std::to_string(progress().Coins));
        EXPECT_EQ(onDisk().Coins, progress().Coins);
    }
    // The range 40 to 59 holds twenty amounts. Forty rounds must hit at least nine of them, which
    // a constant or barely varying amount cannot do.
    EXPECT_GT(amounts.size(), 8u) << "the amount is not drawn";
}

TEST_F(MainMenuTest, AVideoClosedEarlyNeverPaysLater) {
    FakeMediation ads;
    build();
    const int before = progress().Coins;
    menu->FreeCoinsVideo(); // closed before the end: no completion comes
    shell::RewardedVideoRequest other;
    // The new request takes the place of the abandoned one, so the completion below runs this
    // empty callback and not the coin payout.
    other.Show("Double_Rewards", [] {});
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(progress().Coins, before);
    // Leaving the menu drops a video still playing.
    menu->FreeCoinsVideo();
    // Changing the screen must cancel the pending request, otherwise the completion would pay a
    // player who has already left the menu.
    screens->StartPlayerSelection();
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(progress().Coins, before);
}

// Both rounds send the same text and link; they differ in the panel button pressed. Share must
// raise the thanks alert, Cancel must leave no alert at all.
TEST_F(MainMenuTest, ShareSaysThanksOnlyWhenShared) {
    settings().RateUs_Google = "https://play.google.com/store/apps/details?id=com.example.game";
    build();
    const struct {
        const char* button;
        const char* thanks;
    } cases[] = {{"Share", "Share Successfull: Thank you for sharing our game."}, {"Cancel", ""}};
    for (const auto& k : cases) {
        menu->ShareGame();
        EXPECT_EQ(native().SharingText(), std::string(engine::AppInfo::productName()) +
                                              "\n Get this game now , It is awesome !");
        EXPECT_EQ(native().SharingLink(), settings().RateUs_Google);
        engine.step();
        ASSERT_TRUE(engine::ui::press(std::string("NativeOverlay/Share/Panel/") + k.button));
        engine.runFrames(2);
        EXPECT_EQ(alertShown(), k.thanks);
        // Clears the thanks alert before the next round. The result is not asserted because the
        // Cancel round has no alert to press.
        native().PressAlertButton(0);
    }
}

// Every store's share carries a web link, UDP's (whose rating link is the
// placeholder "UPD RateUs") and an Apple build's before its page is fetched too.
TEST_F(MainMenuTest, TheShareCarriesTheGamesStorePage) {
    settings().RateUs_Google = "https://play.google.com/store/apps/details?id=com.example.game";
    settings().RateUs_Apple = "Not Fetched";
    settings().ProjectData_UDP = shared::ProjectInfo{};
    // The UDP link is made from this id: com.example.udp ends up behind "details?id=". The Apple
    // id equals the one in the Google link, so the Apple round expects that same address.
    settings().ProjectData_UDP->BundleIdentifier = "com.example.udp";
    settings().ProjectData_Apple = shared::ProjectInfo{};
    settings().ProjectData_Apple->BundleIdentifier = "com.example.game";
    const std::string google = "https://play.google.com/store/apps/details?id=com.example.game";
    const struct {
        shared::Platforms store;
        std::string link;
    } cases[] = {{shared::Platforms::Google, google},
                 {shared::Platforms::UDP, "https://play.google.com/store/apps/details?id=com.example.udp"},
                 {shared::Platforms::Apple, google}};
    build();
    for (const auto& c : cases) {
        // The platform changes after build(), so the link has to be chosen at each ShareGame call
        // and not once during set-up.
        settings().Platform = c.store;
        menu->ShareGame();
        EXPECT_EQ(native().SharingLink(), c.link) << int(c.store);
        // An open share is answered before the next one starts, and a cancelled one raises no
        // thanks alert that would pile up.
        native().AnswerShare(sdk::native::ShareResult::Cancelled);
        engine.runFrames(2);
    }
}

// RATE US opens the kit's star rating on every store that has one to rate
// on; the store's own review follows a good rating, not the button.
TEST_F(MainMenuTest, RateOpensTheStarRatingDialog) {
    build();
    for (shared::Platforms store : {shared::Platforms::Google, shared::Platforms::Apple, shared::Platforms::Amazon}) {
        settings().Platform = store;
        menu->RateGame();
        EXPECT_TRUE(shell::RateSystem::IsShowing()) << int(store);
        // Closes the dialog again, so that IsShowing in the next round, and in the UDP check at
        // the end, speaks for that store alone.
        shell::PFM_RateDialog::Instance()->DeclineRating();
    }
    EXPECT_EQ(native().ReviewRequests(), 0);
    settings().Platform = shared::Platforms::UDP;
    menu->RateGame();
    EXPECT_FALSE(shell::RateSystem::IsShowing());
}

TEST_F(MainMenuTest, ResetStoresTheDefaultsAndRefreshesTheLabels) {
    progress().Coins = 999;
    progress().Level = 7;
    progress().LastPlayer = 2;
    // Stores the old values first, so the reset has to replace an existing file and the 100 coins
    // read at the end cannot stem from a first write.
    shell::PFM_SaveSystem::SaveProgress();
    build();
    EXPECT_EQ(menuCoins->text(), "999");
    menu->ResetGame();
    EXPECT_EQ(menuCoins->text(), "100");
    EXPECT_EQ(progress().Level, 1);
    EXPECT_EQ(game().CurrentPlayer, 0);
    EXPECT_EQ(onDisk().Coins, 100);
}

TEST_F(MainMenuTest, AResetThatCannotBeStoredSaysSoAndKeepsTheProgress) {
    progress().Coins = 999;
    progress().Level = 7;
    shell::PFM_SaveSystem::SaveProgress();
    build();
    // The hook answers true at each write step, which makes the save fail. It is removed right
    // after the reset so that the later save can go through.
    engine::Files::setCrashHook([](engine::WriteStep) { return true; });
    menu->ResetGame();
    engine::Files::setCrashHook({});
    EXPECT_EQ(alertShown(), "Reset Failed: Your progress could not be reset. It is kept as it was.");
    EXPECT_EQ(menuCoins->text(), "999");
    EXPECT_EQ(progress().Coins, 999) << "the fresh record would be saved over the old progress";
    EXPECT_EQ(progress().Level, 7);
    EXPECT_EQ(onDisk().Coins, 999);
    // The next save keeps the old progress.
    shell::PFM_SaveSystem::SaveProgress();
    // Level 7 and not 1 shows that the record in memory was put back as well, not just the file
    // left alone.
    EXPECT_EQ(onDisk().Level, 7);
}

TEST_F(MainMenuTest, ScreensAndDialogsOpenAndClose) {
    build();
    menu->OpenSettingsScreen();
    EXPECT_TRUE(on(settingsScreen));
    menu->CloseSettingsScreen();
    EXPECT_FALSE(on(settingsScreen));
    menu->OpenExitScreen();
    EXPECT_TRUE(on(exitScreen));
    menu->CloseExitScreen();
    EXPECT_FALSE(on(exitScreen));

    menu->PlayGame();
    EXPECT_FALSE(on(menuScreen)) << "play leaves the main menu on screen";
    EXPECT_TRUE(on(gameplayScreen));
    // Returns from gameplay to the menu, so the second way out starts from the same screen as the
    // first.
    screens->StartMainMenu(shell::Scenes::GamePlay);
    menu->PlayerSelection();
    EXPECT_TRUE(on(selectionScreen));
    EXPECT_FALSE(on(menuScreen));
}

TEST_F(MainMenuTest, ThePrivacyButtonReopensTheConsentDialogue) {
    struct Dialogue final : shared::ConsentDialogue {
        int shown = 0;
        void ShowConsentDialogue() override { ++shown; }
    } dialogue;
    build();
    menu->PrivacyDialogue(); // none registered: only a log line
    shared::ConsentDialogue::Register(&dialogue);
    menu->PrivacyDialogue();
    // The registered pointer leads to a local object, so it is taken back before that object goes
    // out of scope.
    shared::ConsentDialogue::Unregister(&dialogue);
    EXPECT_EQ(dialogue.shown, 1);
}

} // namespace
} // namespace shelltest
