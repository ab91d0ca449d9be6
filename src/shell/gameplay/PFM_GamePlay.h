#pragma once
// The controller of one running level: score, remaining-players and
// sub-level displays, the optional start countdown, the one-shot end of the
// level with its delay, dialogue, reward and interstitial, the revive offer,
// the double reward, pause and resume, leaving and reloading; and, for a
// game whose match can take the player back, the level going on after a revive.

#include <functional>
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
    // Gems (the store's second currency) a revive may be paid with instead of
    // the video; 0: only the video.
    int ReviveGemPrice = 0;
    // The level's number: in the HUD ("LEVEL 3"), on the win ("LEVEL 3
    // CLEARED") and on the loss ("LEVEL 3 FAILED"). Optional.
    engine::WeakRef<engine::ui::Text> LevelText;
    engine::WeakRef<engine::ui::Text> GameWinLevelText;
    engine::WeakRef<engine::ui::Text> GameLooseLevelText;
    // Game side: the match can still take the player back (a rival stands).
    // Unset: the game has no say.
    std::function<bool()> CanRevive;

    // The level's state: read freely, written only by the controller.
    engine::WeakRef<engine::SceneObject> currentPlayerObj;
    int currentPlayer = 0;
    int currentLevel = 0;
    int startCounter = 3;
    int currentSublevel = 0;
    int reviveCounter = 0;
    int rewardAmount = 0;
    bool GameEnded = false;
    // A revive has been used in this level (one per level).
    bool reviveUsed = false;

    // Game-side hooks, so the kit needs no knowledge of the game it runs:
    // a won level, a lost one, any ended level (win or loss), and leaving or reloading.
    engine::Event<> OnLevelWon;
    engine::Event<> OnLevelLost;
    engine::Event<> OnLevelEnded;
    engine::Event<> OnLevelLeaving;
    // The lost level goes on: the player's top is back in the match.
    engine::Event<> OnLevelRevived;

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
    // A revive was paid for and the match has the player's top back: the
    // lost level runs again where it was (its loss dialogue and offer close,
    // time runs at the default scale). Ignored unless the level was lost.
    void ContinueAfterRevive();
    // The revive offer may be shown now: a lost level, none used yet, the
    // match can take the player back, and a video or the gems to pay with.
    bool ReviveAvailable() const;
    // The level is paused (its dialogue open, time stopped).
    bool IsPaused() const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void initialise();
    engine::Routine startCountdown();
    engine::Routine winRoutine();
    engine::Routine looseRoutine();
    engine::Routine reviveCountdown();
    void CalculateRewards(bool win);
    void doubleRewardEarned();
    void leave(bool restart);
    void showLevel();
    // Adds what the level scored since the last save to the saved running total.
    void bankScore();

    RewardedVideoRequest doubleReward;
    engine::RoutineId endRoutine = 0;
    engine::RoutineId reviveRoutine = 0;
    // The part of the score already added to the saved high score (a revived level ends twice).
    int scoreBanked = 0;
    // Time is stopped for a full-screen ad over the level in play.
    bool heldForAd = false;
};

} // namespace shell
