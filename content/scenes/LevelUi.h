#pragma once
// The gameplay screen's own interface over the match HUD: the pause button,
// the pause, win and loss dialogues, the reward panel with its double-reward
// button and the revive offer, all bound to the level controller.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "shell/ads/RewardedVideoRequest.h"

namespace shell {
class PFM_GamePlay;
}
namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

namespace content {

inline constexpr const char* kLevelUiCanvas = "LevelUi";
// Above the match HUD, so open dialogues cover (and block) it.
inline constexpr int kLevelUiSortOrder = 10;

// The revive offer's two ways to pay, a rewarded video (the ring) or the
// level controller's gem price, and then the player's top back in the same
// match (BringBack, the game's part) and the level going on. A tap while a
// full-screen ad is opening or on screen (the level-failed interstitial)
// waits for it to close, and the ring says so; the top comes back once the
// paid video has closed.
class ReviveOffer : public engine::Component {
public:
    engine::WeakRef<shell::PFM_GamePlay> Level;
    // Puts the player's top back into the match; false when it cannot (the match is over).
    std::function<bool()> BringBack;
    // The ring's second line: "VIDEO", "NO VIDEO", "AFTER THE AD".
    engine::WeakRef<engine::ui::Text> VideoLine;
    engine::WeakRef<engine::ui::Button> GemButton;
    // "YOU HAVE 3 GEMS".
    engine::WeakRef<engine::ui::Text> GemBalance;

    void Revive();
    void ReviveWithGems();
    void update() override;
    void onDisable() override;

private:
    enum class Step { Offered, WaitingForAd, Watching, Paid };
    void showVideo();
    void bringBack();
    void refresh();
    bool videoReady(bool now);
    Step m_step = Step::Offered;
    // The kit logs each availability query: the ring asks a few times a
    // second, not every frame, so an offer left up does not flood the log.
    bool m_videoReady = false;
    double m_videoAskedAt = -1e9;
    int m_gemsPaid = 0;
    shell::RewardedVideoRequest request;
};

// Next and Retry: the level again, straight away (Menu goes back to the
// player selection instead).
class PlayAgain : public engine::Component {
public:
    engine::WeakRef<shell::PFM_GamePlay> Level;
    void Play();
};

// Builds the canvas under `parent` and sets the controller's display,
// dialogue and button fields to it.
engine::SceneObject* buildLevelUi(engine::SceneObject* parent, shell::PFM_GamePlay& level);

} // namespace content
