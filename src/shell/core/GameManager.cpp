/*
 * Holds the process-wide game state and passes match events on to the level controller. Instance()
 * creates the object on demand and makes its scene objects once per engine, told apart by serial
 * number. InitializeGame loads the save record before it raises its event. Most relays look up the
 * level through levelOrLog, and those with an event of their own raise it first, so observers hear
 * of it even when no level is running.
 */
#include "shell/core/GameManager.h"

#include "engine/core/ProcessState.h"

#include <string>

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/Saturating.h"
#include "engine/platform/Log.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/flow/FadeSystem.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"

namespace shell {

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"shell", [] { GameManager::ResetInstance(); }};

namespace {
// A function-local static is built on first use, so it is ready even when called during static
// initialisation.
std::unique_ptr<GameManager>& instanceSlot() {
    static std::unique_ptr<GameManager> instance;
    return instance;
}
} // namespace

GameManager* GameManager::Instance() {
    auto& slot = instanceSlot();
    // The constructor is private, which rules out std::make_unique.
    if (!slot) slot.reset(new GameManager());
    // Made before any engine ran, or in one that has gone: the running engine
    // gets the game objects the first time the manager is asked for in it.
    if (const engine::Engine* e = engine::Engine::tryGet(); e && slot->m_objectsMadeIn != e->serial()) {
        slot->CreateGameObjects();
    }
    return slot.get();
}

void GameManager::ResetInstance() { instanceSlot().reset(); }

void GameManager::CreateGameObjects() {
    const engine::Engine* e = engine::Engine::tryGet();
    if (!e) return;
    // Marked before the objects are made, so a nested Instance() call does not start making them
    // again.
    m_objectsMadeIn = e->serial();
    // The fade system's home; it survives every scene load from here on.
    FadeSystem::Instance();
}

void GameManager::LoadProgressOnce() {
    // An existing record is kept: calling InitializeGame again must not replace values changed
    // since the load.
    if (SaveData::Instance) return;
    SaveData::Instance = std::make_shared<SaveData>();
    PFM_SaveSystem::LoadProgress();
}

void GameManager::InitializeGame() {
    LoadProgressOnce();
    // Listeners such as the sound controller read the save record, so it has to be loaded by now.
    if (!OnGameInitialized.empty()) OnGameInitialized.invoke();
}

bool GameManager::IsSFXControllerAvailable() const { return PFM_SFXController::Instance() != nullptr; }

void GameManager::InitializeGC() {
    GC = engine::findFirst<PFM_GamePlay>();
}

void GameManager::StartCounterComplete() { OnStartCounterCompleted.invoke(); }

PFM_GamePlay* GameManager::levelOrLog(const char* operation) {
    PFM_GamePlay* gc = GC.get();
    if (!gc) engine::Log::warning(std::string("GameManager: no level controller is running; ") + operation + " ignored");
    return gc;
}

void GameManager::SubLevelComplete() {
    if (PFM_GamePlay* gc = levelOrLog("SubLevelComplete")) gc->UpdateSubLevel();
}

void GameManager::UpdateScore(int ScoreValue) {
    // Saturates because plain int overflow is undefined behaviour; a score at the largest int
    // stays there when more is added. The score counts even without a level, and only the relay is
    // skipped.
    Score = engine::saturatingAdd(Score, ScoreValue);
    OnScoreUpdated.invoke(Score);
    if (PFM_GamePlay* gc = levelOrLog("UpdateScore")) gc->UpdateScore();
}

void GameManager::UpdatePlayers(int amount) {
    OnPlayersUpdated.invoke(amount);
    // Looks for the level when the reference is empty or its target has gone, so this relay can
    // work before anyone has called InitializeGC.
    if (!GC) InitializeGC();
    if (PFM_GamePlay* gc = levelOrLog("UpdatePlayers")) gc->UpdatePlayers(amount);
}

void GameManager::GameWin() {
    OnGameWinRelayed.invoke();
    if (PFM_GamePlay* gc = levelOrLog("GameWin")) gc->GameWin();
}

void GameManager::GameLoose() {
    OnGameLooseRelayed.invoke();
    if (PFM_GamePlay* gc = levelOrLog("GameLoose")) gc->GameLoose();
}

void GameManager::UpdateRewards(int RewardAmount) {
    if (PFM_GamePlay* gc = levelOrLog("UpdateRewards")) gc->OverrideRewardsValue(RewardAmount);
}

} // namespace shell
