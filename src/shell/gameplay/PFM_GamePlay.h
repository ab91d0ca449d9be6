#pragma once
// The controller of one running level: score and remaining-players displays,
// the optional start countdown, and the one-shot end of the level.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"

namespace engine::ui {
class Text;
}

namespace shell {

class PFM_GamePlay : public engine::Component {
public:
    bool EnableScoring = false;
    engine::WeakRef<engine::SceneObject> ScorePanel;
    engine::WeakRef<engine::ui::Text> ScoreText;
    engine::WeakRef<engine::ui::Text> RemainingPlayersText;
    engine::WeakRef<engine::ui::Text> RewardText;
    int rewardAmount = 0;
    bool GameEnded = false;

    // Game-side hooks, so the kit needs no knowledge of the game it runs:
    // a won level, any ended level (win or loss), and leaving or reloading.
    engine::Event<> OnLevelWon;
    engine::Event<> OnLevelEnded;
    engine::Event<> OnLevelLeaving;

    void UpdateScore();
    void UpdatePlayers(int Amount);
    void UpdateSubLevel();
    void GameWin();
    void GameLoose();
    void OverrideRewardsValue(int rewardVal);

    void onEnable() override;
};

} // namespace shell
