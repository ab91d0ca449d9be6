// The star rating as the game offers it: after the third won level and then
// every fifth, until the player rated or declined twice; four or five stars
// go on to the store's review. And the dialog as the player sees it: a solid
// panel with stars that read filled or empty.

#include "match/MatchFixture.h"

#include "content/launch/Launch.h"
#include "content/components/BackKey.h"
#include "content/components/RateOffer.h"
#include "engine/ui/Contrast.h"
#include "engine/ui/Image.h"
#include "engine/ui/Palette.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiPaths.h"
#include "sdk/native/NativeServices.h"
#include "shell/ads/FakeMediation.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/rating/RateSystem.h"

namespace {

using namespace engine;
namespace ui = engine::ui;
using content::RateOffer;
using content::RateOfferState;

const std::string kWin = "Gameplay/LevelUi/GameWinDialogue";
const std::string kRating = "Rate-Dialog/RatingPanel/";

TEST(RateOfferRule, ThirdWinThenEveryFifthUntilRatedOrDeclinedTwice) {
    std::vector<int> due;
    for (int wins = 1; wins <= 20; ++wins) {
        if (RateOffer::Due({wins, 0, false, false})) due.push_back(wins);
    }
    EXPECT_EQ(due, (std::vector<int>{3, 8, 13, 18}));
    EXPECT_TRUE(RateOffer::Due({8, 1, false, false}));
    EXPECT_FALSE(RateOffer::Due({8, 2, false, false})) << "declined twice";
    EXPECT_FALSE(RateOffer::Due({8, 0, true, false})) << "already rated";
    EXPECT_TRUE(RateOffer::Due({4, 0, false, true})) << "left pending by the third";
    EXPECT_FALSE(RateOffer::Due({4, 2, false, true}));
}

class RatingOfferTest : public matchtest::MatchFixture {
protected:
    RatingOfferTest() {
        shell::GameManager::ResetInstance();
        content::Launch::on(shell::Scenes::GamePlay).start(engine, startup);
        engine.runFor(6);
    }
    static shell::PFM_GamePlay* level() { return shell::GameManager::Instance()->GC.get(); }
    // Wins the running level, waits for its victory dialogue; true when the
    // rating came up over it (a moment later: the victory is seen first).
    bool win() {
        shell::GameManager::Instance()->GameWin();
        EXPECT_TRUE(engine.runUntil([] { return ui::isVisible(kWin); }, 4));
        engine.runFrames(2);
        EXPECT_FALSE(shell::RateSystem::IsShowing()) << "offered before the victory was seen";
        engine.runFor(RateOffer::kDelay + 0.2);
        return shell::RateSystem::IsShowing();
    }
    void nextLevel() {
        shell::GameManager::Instance()->ReloadGame = true;
        level()->ReloadGame();
        engine.runFor(6);
    }
    shell::StartupSequence startup;
};

TEST_F(RatingOfferTest, OfferedAfterTheThirdWinAndAGoodRatingGoesOnToTheStoresReview) {
    EXPECT_FALSE(win());
    nextLevel();
    EXPECT_FALSE(win());
    nextLevel();
    ASSERT_TRUE(win()) << "the third win offers the rating";
    EXPECT_TRUE(ui::isVisible(kRating + "SubmitRating"));

    // The dialog as the player sees it: solid, with stars drawn as stars.
    const ui::Color panel = ui::find("Rate-Dialog/RatingPanel")->getComponent<ui::Image>()->color();
    EXPECT_FLOAT_EQ(panel.a, 1) << "the victory dialogue shows through the panel";
    const ui::Color filled = ui::find(kRating + "FilledStar")->getComponent<ui::Image>()->color();
    const ui::Color empty = ui::find(kRating + "DefaultStar")->getComponent<ui::Image>()->color();
    EXPECT_GE(ui::contrastRatio(empty, panel), 3);
    EXPECT_GE(ui::contrastRatio(filled, panel), 3);
    EXPECT_GE(ui::contrastRatio(filled, empty), 3);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(ui::find(kRating + "Star" + std::to_string(i))->getComponent<ui::Image>()->sprite(), "star");
    }

    auto& native = sdk::native::NativeServices::get();
    const int reviews = native.ReviewRequests();
    ui::find(kRating + "RatingSlider")->getComponent<ui::Slider>()->setValue(5);
    ASSERT_TRUE(ui::press(kRating + "SubmitRating"));
    engine.runFrames(3);
    EXPECT_EQ(native.ReviewRequests(), reviews + 1) << "five stars did not reach the store's review";
    EXPECT_TRUE(RateOffer::Stored().rated);

    // Rated: never offered again.
    for (int i = 0; i < 5; ++i) {
        nextLevel();
        EXPECT_FALSE(win()) << "offered again after a rating, win " << RateOffer::Stored().wins;
    }
}

// A player who moves on before the offer comes up meets it after the next win.
TEST_F(RatingOfferTest, AnOfferLeftBeforeItCameUpComesWithTheNextVictory) {
    Preferences::setInt("RateOfferWins", 2);
    shell::GameManager::Instance()->GameWin();
    ASSERT_TRUE(engine.runUntil([] { return ui::isVisible(kWin); }, 4));
    nextLevel(); // Next at once
    EXPECT_FALSE(shell::RateSystem::IsShowing());
    EXPECT_TRUE(RateOffer::Stored().pending);
    EXPECT_TRUE(win()) << "the fourth win did not bring the offer the third left";
    EXPECT_FALSE(RateOffer::Stored().pending);
}

// The level's interstitial covers the victory: the offer comes a moment
// after the ad closed, not under it (the player met the rating, not the
// victory, when the ad went).
TEST_F(RatingOfferTest, TheOfferWaitsForTheLevelsInterstitialToClose) {
    adstest::FakeMediation facade;
    Preferences::setInt("RateOfferWins", 2);
    facade.fullScreenActive = true;
    shell::GameManager::Instance()->GameWin();
    ASSERT_TRUE(engine.runUntil([] { return ui::isVisible(kWin); }, 4));
    engine.runFor(RateOffer::kDelay * 4);
    EXPECT_FALSE(shell::RateSystem::IsShowing()) << "offered under the ad";
    facade.fullScreenActive = false;
    engine.runFrames(2);
    EXPECT_FALSE(shell::RateSystem::IsShowing()) << "offered before the victory was seen";
    engine.runFor(RateOffer::kDelay + 0.3);
    EXPECT_TRUE(shell::RateSystem::IsShowing());
}

TEST_F(RatingOfferTest, TwoDeclinesEndTheOffers) {
    Preferences::setInt("RateOfferWins", 2);
    ASSERT_TRUE(win());
    content::goBack(); // Escape, gamepad B: a decline
    EXPECT_FALSE(shell::RateSystem::IsShowing());
    EXPECT_EQ(RateOffer::Stored().declines, 1);
    for (int w = 4; w <= 8; ++w) {
        nextLevel();
        EXPECT_EQ(win(), w == 8) << "win " << w;
    }
    ASSERT_TRUE(ui::press(kRating + "CloseRate"));
    EXPECT_EQ(RateOffer::Stored().declines, 2);
    Preferences::setInt("RateOfferWins", 12);
    nextLevel();
    EXPECT_FALSE(win()) << "the 13th win offered it after two declines";
}

} // namespace
