#pragma once
// The gameplay screen's own interface over the match HUD: the pause button,
// the pause, win and loss dialogues, the reward panel with its double-reward
// button and the revive offer, all bound to the level controller.

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "shell/ads/RewardedVideoRequest.h"

namespace shell {
class PFM_GamePlay;
}

namespace content {

inline constexpr const char* kLevelUiCanvas = "LevelUi";
// Above the match HUD, so open dialogues cover (and block) it.
inline constexpr int kLevelUiSortOrder = 10;

// The revive button's action: a rewarded video, and once it has been
// watched to the end, the level again.
class ReviveOffer : public engine::Component {
public:
    engine::WeakRef<shell::PFM_GamePlay> Level;

    void Revive();
    void onDisable() override;

private:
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
