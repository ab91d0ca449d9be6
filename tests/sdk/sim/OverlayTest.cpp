/*
 * Opens full-screen ads and banners over a small game UI and checks what a player can see, press
 * and reach by keyboard. Widgets are found by path, built from a common root, the network and the
 * ad kind. Hooks given to each ad count clicks, rewards and closes, and the tests compare those
 * counts after running the engine for a set time. Some tests press the buttons themselves, while
 * others let the simulated viewer act.
 */
#include <gtest/gtest.h>

#include "sdk/SdkFixture.h"
#include "engine/core/Objects.h"
#include "engine/platform/AppInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiNavigation.h"
#include "engine/ui/UiPaths.h"
#include "sdk/sim/Viewer.h"
#include "sdk/sim/overlay/BannerOverlay.h"
#include "sdk/sim/overlay/FullScreenOverlay.h"

namespace sdk::sim {
namespace {

using namespace engine;

constexpr const char* kRoot = "Ad SDK stand-ins/";

// Keeps the counters as members so that the hooks, which capture this, can update them after open
// has returned.
class OverlayTest : public sdktest::SdkFixture {
protected:
    struct Outcome {
        int clicks = 0, rewards = 0, closes = 0;
    } outcome;

    // Shows an ad whose hooks feed outcome, then steps one frame before the test looks at it. The
    // network and kind decide the path, such as "AdMob Interstitial" under kRoot.
    FullScreenOverlay* open(FullScreenKind kind, bool viewer = false) {
        FullScreenSpec look;
        look.kind = kind;
        look.network = "AdMob";
        look.rewardText = "10 coins";
        look.viewer = viewer;
        FullScreenHooks hooks;
        hooks.clicked = [this] { ++outcome.clicks; };
        hooks.rewardEarned = [this] { ++outcome.rewards; };
        hooks.closed = [this] { ++outcome.closes; };
        FullScreenOverlay* o = FullScreenOverlay::open(look, hooks);
        engine.step();
        return o;
    }

    // A game button under the overlays, to see whether presses get through.
    int gamePresses = 0;
    // The button fills its whole canvas, so a press on it fails only when something covers it, not
    // because of where an ad happens to sit.
    void gameButton() {
        SceneObject* canvas = ui::createUiObject("Game");
        canvas->getComponent<ui::RectTransform>()->stretchToParent();
        canvas->addComponent<ui::Canvas>();
        SceneObject* b = ui::createUiObject("Play", canvas);
        b->getComponent<ui::RectTransform>()->stretchToParent();
        b->addComponent<ui::Image>();
        b->addComponent<ui::Button>()->onClick.add([this] { ++gamePresses; });
    }
};

TEST_F(OverlayTest, InterstitialCountsDownThenOffersCloseAndSwallowsPresses) {
    gameButton();
    EXPECT_TRUE(ui::press("Game/Play"));
    open(FullScreenKind::Interstitial);
    const std::string base = std::string(kRoot) + "AdMob Interstitial/";
    EXPECT_EQ(ui::readText(base + "Status"), "Close in 5");
    EXPECT_FALSE(ui::isVisible(base + "Close"));
    EXPECT_FALSE(ui::press("Game/Play"));
    EXPECT_EQ(gamePresses, 1);
    // The countdown is shown rounded up: 5 - 2.05 leaves 2.95, which reads as 3. The extra 0.05
    // keeps the check clear of the moment the number changes.
    run(2.05);
    EXPECT_EQ(ui::readText(base + "Status"), "Close in 3");
    EXPECT_EQ(ui::readText(base + "Card/Title"), "Test Ad · AdMob stand-in · Interstitial");
    run(3);
    ASSERT_TRUE(ui::isVisible(base + "Close"));
    // Pressing the card counts as an ad click and leaves the overlay open, so Close can still be
    // pressed afterwards.
    EXPECT_TRUE(ui::press(base + "Card"));
    EXPECT_EQ(outcome.clicks, 1);
    EXPECT_TRUE(ui::press(base + "Close"));
    EXPECT_EQ(outcome.closes, 1);
    // One frame has to pass after closing before the game button is expected to take presses
    // again.
    engine.step();
    EXPECT_TRUE(ui::press("Game/Play"));
}

TEST_F(OverlayTest, RewardedSkipAsksFirstAndTheRewardComesWhileTheOverlayStays) {
    open(FullScreenKind::Rewarded);
    const std::string base = std::string(kRoot) + "AdMob Rewarded/";
    EXPECT_EQ(ui::readText(base + "Status"), "Reward in 15 s");
    ASSERT_TRUE(ui::press(base + "Skip"));
    EXPECT_TRUE(ui::isVisible(base + "Confirm"));
    EXPECT_EQ(ui::readText(base + "Confirm/Panel/Question"), "Close video?\nYou will lose your reward.");
    // 20 s is longer than the whole 15 s video, so a countdown that kept running would already
    // have paid the reward.
    run(20); // the video waits while the question is up
    EXPECT_EQ(outcome.rewards, 0);
    ASSERT_TRUE(ui::press(base + "Confirm/Panel/Resume"));
    run(15.1);
    EXPECT_EQ(outcome.rewards, 1);
    EXPECT_EQ(outcome.closes, 0);
    EXPECT_EQ(ui::readText(base + "Status"), "Reward granted: 10 coins");
    EXPECT_FALSE(ui::isVisible(base + "Skip"));
    ASSERT_TRUE(ui::press(base + "Close"));
    EXPECT_EQ(outcome.closes, 1);
}

// Here the viewer skips the video and no confirmation is pressed. Running past the full 15 s shows
// that no reward arrives late and that the close is reported only once.
TEST_F(OverlayTest, ClosingARewardedVideoEarlyLosesTheReward) {
    open(FullScreenKind::Rewarded);
    EXPECT_TRUE(Viewer::skip());
    run(20);
    EXPECT_EQ(outcome.rewards, 0);
    EXPECT_EQ(outcome.closes, 1);
}

TEST_F(OverlayTest, AppOpenCardContinuesAtOnce) {
    open(FullScreenKind::AppOpen);
    const std::string base = std::string(kRoot) + "AdMob App Open/";
    EXPECT_EQ(ui::readText(base + "Card/Title"), "Welcome to " + std::string(engine::AppInfo::productName()));
    EXPECT_EQ(ui::readText(base + "Card/Continue"), "Continue to app ›");
    // No time is run first: unlike the interstitial, this card has no countdown to wait for.
    EXPECT_TRUE(ui::press(base + "Card/Continue"));
    EXPECT_EQ(outcome.closes, 1);
}

TEST_F(OverlayTest, TheViewerActsByProfile) {
    struct Case {
        FullScreenKind kind;
        RewardedWatch watch;
        // Checked from both sides: an ad due at 5 s must still be open at 4.9 s and closed at 5.1
        // s.
        double closesAt; // seconds after the open
        int rewards;
    } cases[] = {
        {FullScreenKind::Interstitial, RewardedWatch::WatchToEnd, 5, 0}, // waits for the countdown
        {FullScreenKind::AppOpen, RewardedWatch::WatchToEnd, 2, 0},
        {FullScreenKind::Rewarded, RewardedWatch::WatchToEnd, 6, 1},
        {FullScreenKind::Rewarded, RewardedWatch::CloseEarly, 2, 0},
    };
    for (const Case& c : cases) {
        // The cases share one set of counters, so leftovers from the previous ad would spoil the
        // next comparison.
        outcome = {};
        // Must come before the viewer profile is handed to look below, so that the overlay gets
        // this case's choice.
        profile().viewer.rewarded = c.watch;
        FullScreenSpec look;
        look.kind = c.kind;
        look.network = "AdMob";
        look.viewer = true;
        look.viewerProfile = profile().viewer;
        FullScreenHooks hooks;
        hooks.rewardEarned = [this] { ++outcome.rewards; };
        hooks.closed = [this] { ++outcome.closes; };
        FullScreenOverlay::open(look, hooks);
        run(c.closesAt - 0.1);
        EXPECT_EQ(outcome.closes, 0) << int(c.kind);
        run(0.2);
        EXPECT_EQ(outcome.closes, 1) << int(c.kind);
        EXPECT_EQ(outcome.rewards, c.rewards) << int(c.kind);
    }
}

TEST_F(OverlayTest, BannersSitAtTheirAnchorsInsideTheScreen) {
    struct Case {
        BannerAnchor anchor;
        // Expected lower-left corner, with y growing upwards. The numbers follow from a 1280 x 720
        // canvas and a 300 x 250 ad: right is 1280 - 300 = 980, top is 720 - 250 = 470, and the
        // centre is half of each, 490 and 235.
        vec2 min;
    } cases[] = {
        {BannerAnchor::Top, {490, 470}},       {BannerAnchor::Bottom, {490, 0}},
        {BannerAnchor::TopLeft, {0, 470}},     {BannerAnchor::TopRight, {980, 470}},
        {BannerAnchor::BottomLeft, {0, 0}},    {BannerAnchor::BottomRight, {980, 0}},
        {BannerAnchor::Center, {490, 235}},
    };
    for (const Case& c : cases) {
        BannerSpec look;
        look.network = "AdMob";
        look.kind = "MREC";
        look.size = vec2(300, 250);
        look.anchor = c.anchor;
        BannerOverlay* b = BannerOverlay::create(look, {});
        b->setVisible(true);
        SceneObject* ad = ui::find(std::string(kRoot) + "AdMob MREC/Ad");
        ASSERT_TRUE(ad);
        const ui::Rect r = ad->getComponent<ui::RectTransform>()->canvasRect();
        EXPECT_NEAR(r.min.x, c.min.x, 0.5f) << int(c.anchor);
        EXPECT_NEAR(r.min.y, c.min.y, 0.5f) << int(c.anchor);
        // Every case uses the same path, so the old banner must be gone before the next lookup, or
        // find could return the wrong one.
        b->remove();
        engine.step();
    }
}

// Arrow keys, Tab and Enter reach the game's own buttons and an ad's close
// button, never the creative: a keyboard or gamepad player never clicks an ad
// by accident.
TEST_F(OverlayTest, KeyboardNavigationNeverReachesAnAdsCreative) {
    gameButton();
    BannerSpec look;
    look.network = "IronSource";
    look.kind = "Banner";
    look.size = vec2(400, 50);
    look.anchor = BannerAnchor::Bottom;
    int bannerClicks = 0;
    BannerOverlay::create(look, [&] { ++bannerClicks; })->setVisible(true);
    engine.step();
    ui::UiNavigation& nav = ui::UiNavigation::get();
    // Each direction is followed by a submit, then by a Tab step and another submit, so whatever
    // gets focus is also pressed.
    for (vec2 d : {vec2(0, -1), vec2(0, -1), vec2(1, 0), vec2(-1, 0), vec2(0, 1)}) {
        nav.move(d);
        nav.submit();
        nav.next();
        nav.submit();
    }
    EXPECT_EQ(bannerClicks, 0);
    // Shows that the submits did land somewhere; without it, navigation that did nothing would
    // pass the banner check.
    EXPECT_GT(gamePresses, 0);

    open(FullScreenKind::Interstitial);
    // Past the 5 s countdown, so Close is visible and can take the focus.
    run(5.5);
    const std::string base = std::string(kRoot) + "AdMob Interstitial/";
    ASSERT_TRUE(ui::isVisible(base + "Close"));
    // The game button and the banner still exist underneath, so repeated steps show that focus
    // stays on Close instead of cycling through them.
    for (int i = 0; i < 4; ++i) {
        nav.next();
        ASSERT_NE(nav.focused(), nullptr);
        EXPECT_EQ(nav.focused()->object().name(), "Close");
    }
    EXPECT_TRUE(nav.submit());
    EXPECT_EQ(outcome.clicks, 0);
    EXPECT_EQ(outcome.closes, 1);
}

} // namespace
} // namespace sdk::sim
