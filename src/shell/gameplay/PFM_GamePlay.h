#pragma once
// The controller of one running level: score, remaining-players and
// sub-level displays, the optional start countdown, the one-shot end of the
// level with its delay, dialogue, reward and interstitial, the revive offer,
// the double reward, pause and resume, leaving and reloading.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"
#include "shared/KitRecords.h"
#include "shared/KitSceneRecords.h"
#include "shell/ads/RewardedVideoRequest.h"

namespace engine::ui {
class Button;
class Image;
class Text;
} // namespace engine::ui

namespace shell {

class PFM_GamePlay : public engine::Component {
public:
    // Set in the scene.
    bool DeactivateOnStart = false;
    std::vector<shared::PlayerAttributes> Players;
    bool RandomSpawn = false;
    std::vector<engine::WeakRef<engine::SceneObject>> SpawnPoints;
    bool EnableStartCounter = false;
    bool EnableScoring = false;
    bool EnableSublevelSystem = false;
    int TotalSubLevels = 3;
    bool EnableRewardSystem = false;
    shared::RewardData GameReward;
    float GameWinDelay = 0;
    float GameLooseDelay = 0;
    bool EnableReviveSystem = false;
    int ReviveCountdown = 0;
    engine::WeakRef<engine::SceneObject> ScorePanel;
    engine::WeakRef<engine::ui::Text> ScoreText;
    engine::WeakRef<engine::ui::Text> RemainingPlayersText;
    engine::WeakRef<engine::SceneObject> SubLevelPanel;
    engine::WeakRef<engine::ui::Text> SubCurrentLevel;
    engine::WeakRef<engine::ui::Text> SubNextLevel;
    engine::WeakRef<engine::ui::Image> SubLevelProgress;
    engine::WeakRef<engine::SceneObject> StartCounterObject;
    engine::WeakRef<engine::ui::Text> StartCounterText;
    engine::WeakRef<engine::SceneObject> PauseDialogue;
    engine::WeakRef<engine::SceneObject> ExitDialogue;
    engine::WeakRef<engine::SceneObject> RewardPanel;
    engine::WeakRef<engine::SceneObject> DoubleRewardBtn;
    engine::WeakRef<engine::ui::Text> RewardText;
    engine::WeakRef<engine::SceneObject> GameWinDialogue;
    engine::WeakRef<engine::SceneObject> GameWinMenuButton;
    engine::WeakRef<engine::SceneObject> GameWinNextButton;
    engine::WeakRef<engine::SceneObject> GameLooseDialogue;
    engine::WeakRef<engine::ui::Button> ReviveButton;
    engine::WeakRef<engine::ui::Image> ReviveFill;

    // The level's state: read freely, written only by the controller.
    engine::WeakRef<engine::SceneObject> currentPlayerObj;
    int currentPlayer = 0;
    int currentLevel = 0;
    int startCounter = 3;
    int currentSublevel = 0;
    int reviveCounter = 0;
    int rewardAmount = 0;
    bool GameEnded = false;

    // Game-side hooks, so the kit needs no knowledge of the game it runs:
    // a won level, a lost one, any ended level (win or loss), and leaving or reloading.
    engine::Event<> OnLevelWon;
    engine::Event<> OnLevelLost;
    engine::Event<> OnLevelEnded;
    engine::Event<> OnLevelLeaving;

    void UpdateScore();
    void UpdatePlayers(int Amount);
    void UpdateSubLevelUI();
    void UpdateSubLevel();
    void GameWin();
    void GameLoose();
    void DoubleRewardsVideo();
    void OverrideRewardsValue(int rewardVal);
    // Ignored once the level has ended (its result is on its way) and while paused.
    void PauseGame();
    void ResumeGame();
    void LoadMainMenu();
    void ReloadGame();

    void onEnable() override;
    void onDisable() override;

private:
    void initialise();
    engine::Routine startCountdown();
    engine::Routine winRoutine();
    engine::Routine looseRoutine();
    engine::Routine reviveCountdown();
    void CalculateRewards(bool win);
    void doubleRewardEarned();
    void leave(bool restart);

    RewardedVideoRequest doubleReward;
};

} // namespace shell
