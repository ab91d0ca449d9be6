#pragma once
// A full-screen ad as a player sees it on the desktop, and as tests and
// headless runs drive it: an input-swallowing canvas over everything with
// an "Ad" badge and a creative card that can be clicked through.
//  - Interstitial: "Close in N" for the close countdown, then a Close button.
//  - Rewarded: a progress ring and "Reward in N s"; Skip asks "Close video?
//    You will lose your reward." with Resume and Close; at the end the
//    reward is reported while the overlay stays up, then Close appears.
//  - App-open: a welcome card ("Welcome to <game>" at launch, "Welcome back"
//    for a player returning to the app) whose Continue button works at once.
// Enter or Escape close it once its Close button shows. Timers run on
// unscaled time and stop while `paused` answers true. With the viewer on,
// the profile's simulated viewer acts instead of a player.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "sdk/sim/AdProfile.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace sdk::sim {

enum class FullScreenKind { Interstitial, Rewarded, AppOpen };

struct FullScreenSpec {
    FullScreenKind kind = FullScreenKind::Interstitial;
    std::string network;       // "AdMob", "IronSource"
    std::string adUnit;        // shown small on the card
    bool testAd = true;
    double closeCountdown = 5; // interstitial
    double rewardSeconds = 15; // rewarded, when a player watches
    std::string rewardText;    // "10 coins"
    std::string clickUrl;
    bool returning = false;    // app-open: the player comes back to the app (else it is a launch)
    bool viewer = false;
    ViewerProfile viewerProfile;
    std::function<bool()> paused;
};

struct FullScreenHooks {
    std::function<void()> clicked;
    std::function<void()> rewardEarned;
    std::function<void()> closed;
};

class FullScreenOverlay final : public engine::Component {
public:
    static constexpr int kSortOrder = 3000;

    // Builds the overlay under the stand-ins' persistent object.
    static FullScreenOverlay* open(const FullScreenSpec& look, FullScreenHooks hooks);
    // The name of the overlay's root object, e.g. "AdMob Interstitial".
    static std::string objectName(const FullScreenSpec& look);

    // Bound to the overlay's buttons (argument-less, so tests press them by path).
    void Close();        // only once the Close button shows
    void Skip();         // rewarded: ask before losing the reward
    void Resume();       // back to the video
    void ConfirmClose(); // close the video without the reward
    void ClickCard();    // click-through to the advertiser
    void Continue();     // app-open

    // The SDK took the ad away (destroyed): closes at once, no reward.
    void dismiss();

    FullScreenKind kind() const { return m_spec.kind; }
    bool closable() const;
    bool confirming() const { return m_confirming; }
    bool rewardEarned() const { return m_rewardEarned; }
    bool isClosed() const { return m_closed; }
    double shownSeconds() const { return m_elapsed; }

    void update() override;

private:
    void build();
    void refresh();
    void earnReward();
    void finish();
    void act(double dt);
    double videoSeconds() const;

    FullScreenSpec m_spec;
    FullScreenHooks m_hooks;
    double m_elapsed = 0; // seconds the ad was on screen, pauses excluded
    double m_watched = 0; // rewarded: seconds of video played
    double m_viewerClock = 0;
    bool m_confirming = false;
    bool m_rewardEarned = false;
    bool m_closed = false;
    bool m_viewerClicked = false;
    engine::ui::Text* m_status = nullptr;
    engine::ui::Image* m_ring = nullptr;
    engine::SceneObject* m_closeButton = nullptr;
    engine::SceneObject* m_skipButton = nullptr;
    engine::SceneObject* m_confirm = nullptr;
};

} // namespace sdk::sim
