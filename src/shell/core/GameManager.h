#pragma once
// The running game's state and the one entry through which the match reports
// to the level controller. A plain object, one per process, created on first use.

#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"
#include "shell/core/Scenes.h"

namespace shell {

class PFM_GamePlay;

enum class GameMode { LevelMode = 0, SurvivalMode = 1 };

class GameManager {
public:
    // The single instance, created by the first call. The first call in each
    // running engine also makes the game objects there (the fade system).
    static GameManager* Instance();
    // Drops the instance so the next Instance() starts afresh (tests, a new engine).
    static void ResetInstance();

    engine::Event<> OnGameInitialized;
    engine::Event<> OnStartCounterCompleted;
    // Raised by the relays below, for observers such as traces.
    engine::Event<int> OnPlayersUpdated;  // the amount passed on
    engine::Event<int> OnScoreUpdated;    // the new score
    engine::Event<> OnGameWinRelayed;
    engine::Event<> OnGameLooseRelayed;
    int CurrentLevel = 1;
    int CurrentPlayer = 0;
    int Score = 0;
    bool FirstLaunch = true;
    bool RestartGamePlay = false;
    int PlayCount = 0;
    bool ReloadGame = false;
    Scenes NextSceneToLoad = Scenes::SplashScreen;
    engine::WeakRef<PFM_GamePlay> GC;

    void CreateGameObjects();
    // The shared SaveData record, created and loaded from the save file once per process.
    void LoadProgressOnce();
    void InitializeGame();
    bool IsSFXControllerAvailable() const;
    void InitializeGC();
    void StartCounterComplete();
    void SubLevelComplete();
    void UpdateScore(int ScoreValue);
    void UpdatePlayers(int amount);
    void GameWin();
    void GameLoose();
    void UpdateRewards(int RewardAmount);

private:
    GameManager() = default;
    // Relays need a running level; outside one they are logged and skipped.
    PFM_GamePlay* levelOrLog(const char* operation);

    // The engine (by serial) the game objects were made in; 0 for none yet.
    std::uint64_t m_objectsMadeIn = 0;
};

} // namespace shell
