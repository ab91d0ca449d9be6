/*
 * Runs one level from set-up to outcome. onEnable() subscribes to the game manager's event, and
 * initialise() then resets the level's state and closes its dialogues. GameWin() and GameLoose()
 * share GameEnded as a latch; they save the outcome at once and leave the dialogue to a delayed
 * routine. ContinueAfterRevive() opens the latch again and stops the pending routines, so a level
 * can end twice, and scoreBanked keeps its points from counting twice. Pausing, full-screen ads
 * and the result dialogues all set the one global time scale, so update() checks who else holds it
 * before restoring it.
 */
#include "shell/gameplay/PFM_GamePlay.h"

#include <string>

#include "engine/Engine.h"
#include "engine/core/Saturating.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shared/SharedUtils.h"
#include "shell/ads/AdsManager.h"
#include "shell/ads/EventsManager.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"
#include "shell/settings/PFMSettings.h"

namespace shell {

using engine::SceneObject;
using shared::SharedUtils;

namespace {

// An unset reference, or one whose object is gone, is passed over, so a scene may leave out the
// panels it does not use.
void setActive(const engine::WeakRef<SceneObject>& object, bool active) {
    if (SceneObject* o = object.get()) o->setActive(active);
}

void setText(const engine::WeakRef<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.get()) t->setText(value);
}

// An empty `what` adds no trailing space. It is read at index 0, so it must not be null.
std::string levelLine(int level, const char* what) {
    return "LEVEL " + std::to_string(level) + (what[0] ? std::string(" ") + what : std::string());
}

// The analytics names of a level's progression and of the coins it pays.
constexpr const char* kProgression = "level";
constexpr const char* kCoins = "coins";

// The shared progress record; the game manager creates it before any level starts.
SaveData* progress() {
    // Null is a normal answer here: it is logged, and the callers go on without recording
    // anything.
    SaveData* save = SaveData::Instance.get();
    if (!save) {
        SharedUtils::Log("No save data: the level's progress is not recorded", SharedUtils::MessageSource::PFM,
                         SharedUtils::MessageTypes::Error);
    }
    return save;
}

} // namespace

void PFM_GamePlay::onEnable() {
    GameManager* gm = GameManager::Instance();
    // Drops a subscription left from an earlier enable; with two of them initialise() would run
    // twice for one event and report the level's start twice.
    gm->OnGameInitialized.removeAll(static_cast<const void*>(this));
    gm->OnGameInitialized.add([this] { initialise(); }, this);
    gm->InitializeGame();
    gm->InitializeGC();
    // leave() sets this flag before it reloads the scene; clearing it here keeps one restart
    // request from reaching a later load.
    gm->RestartGamePlay = false;
    if (gm->IsSFXControllerAvailable()) PFM_SFXController::Instance()->CrossFadeMusicLoop(SoundType::GamePlayMusic);
}

void PFM_GamePlay::onDisable() {
    // A reward whose video outlives the level would be paid into the next one.
    doubleReward.Cancel();
}

void PFM_GamePlay::initialise() {
    GameManager* gm = GameManager::Instance();
    gm->OnGameInitialized.removeAll(static_cast<const void*>(this));

    GameEnded = false;
    reviveUsed = false;
    // Must restart together with the manager's Score, since bankScore() adds their difference: a
    // leftover 80 against a new score of 50 would take 30 off the saved total.
    scoreBanked = 0;
    endRoutine = 0;
    reviveRoutine = 0;
    startCounter = 3;
    gm->Score = 0;
    rewardAmount = 0;
    currentSublevel = 0;
    // A copy, taken once. GameWin() raises save->Level, but the result texts and the analytics go
    // on naming the level that was played.
    if (SaveData* save = progress()) currentLevel = save->Level;
    currentPlayer = gm->CurrentPlayer;
    showLevel();
    EventsManager::ProgressionStart(kProgression, currentLevel);

    setActive(PauseDialogue, false);
    setActive(ExitDialogue, false);
    setActive(GameLooseDialogue, false);
    setActive(GameWinDialogue, false);
    if (engine::ui::Button* revive = ReviveButton.get()) revive->object().setActive(false);
    setActive(RewardPanel, false);
    UpdateScore();
    if (EnableSublevelSystem) {
        UpdateSubLevelUI();
        setActive(SubLevelPanel, true);
        setActive(GameWinMenuButton, true);
        setActive(GameWinNextButton, true);
    } else {
        setActive(SubLevelPanel, false);
        setActive(GameWinMenuButton, true);
    }
    if (EnableStartCounter) {
        setActive(StartCounterObject, true);
        startRoutine(startCountdown());
    } else {
        setActive(StartCounterObject, false);
    }
    setActive(ScorePanel, EnableScoring);

    if (!Players.empty()) {
        // The whole list is switched off before the first entry is switched on, so the player in
        // use ends up active.
        if (DeactivateOnStart) {
            for (const shared::PlayerAttributes& p : Players) setActive(p.PlayerObject, false);
        }
        currentPlayerObj = Players.front().PlayerObject;
        setActive(currentPlayerObj, true);
    } else {
        engine::Log::error("No Players have been assigned in the inspector !");
    }

    if (RandomSpawn) {
        SceneObject* player = currentPlayerObj.get();
        SceneObject* spawn = nullptr;
        // An empty list leaves spawn null, so no index is drawn for it and the warning branch
        // below takes over.
        if (!SpawnPoints.empty()) spawn = SpawnPoints[std::size_t(engine::Random::range(0, int(SpawnPoints.size())))].get();
        if (player && spawn) {
            player->transform().setPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
        } else {
            SharedUtils::Log("Random spawn needs a player and spawn points; the player stays where it is",
                             SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Warning);
        }
    }
}

// Shows 3, 2, 1 and GO one second apart, then hides the counter and tells the game manager, four
// seconds after the start. The waits use scaled time, so a frozen level holds the countdown too.
engine::Routine PFM_GamePlay::startCountdown() {
    startCounter = 3;
    setText(StartCounterText, "3");
    co_await engine::WaitForSeconds(1);
    for (;;) {
        // `shown` is the value before the decrement and startCounter the one after it: with shown
        // 3 the text becomes "2", and with shown 1 it becomes "GO" instead of "0".
        const int shown = startCounter--;
        if (shown == 1) {
            setText(StartCounterText, "GO");
        } else if (shown >= 2) {
            setText(StartCounterText, std::to_string(startCounter));
        } else if (shown == 0) {
            setActive(StartCounterObject, false);
            GameManager::Instance()->StartCounterComplete();
        }
        if (startCounter <= -1) co_return;
        co_await engine::WaitForSeconds(1);
    }
}

void PFM_GamePlay::showLevel() {
    setText(LevelText, levelLine(currentLevel, ""));
    setText(GameWinLevelText, levelLine(currentLevel, "CLEARED"));
    setText(GameLooseLevelText, levelLine(currentLevel, "FAILED"));
}

void PFM_GamePlay::UpdateScore() { setText(ScoreText, std::to_string(GameManager::Instance()->Score)); }

void PFM_GamePlay::UpdatePlayers(int Amount) {
    // A count below zero is shown as "0", so a caller that overshoots never puts a minus sign on
    // the display.
    setText(RemainingPlayersText, Amount <= 0 ? "0" : std::to_string(Amount));
}

void PFM_GamePlay::UpdateSubLevelUI() {
    const int level = SaveData::Instance ? SaveData::Instance->Level : currentLevel;
    setText(SubCurrentLevel, std::to_string(level));
    // At the largest int the sum stays there instead of wrapping to a negative level number.
    setText(SubNextLevel, std::to_string(engine::saturatingAdd(level, 1)));
    // With 3 sub-levels the fill goes 0, 0.33, 0.67, 1. The casts matter: integer division would
    // hold it at 0 until the last step.
    if (engine::ui::Image* fill = SubLevelProgress.get())
        fill->setFillAmount(float(currentSublevel) / float(TotalSubLevels));
}

void PFM_GamePlay::UpdateSubLevel() {
    // Calls after the last sub-level change nothing, so the bar cannot pass full and the win is
    // not asked for again.
    if (currentSublevel + 1 > TotalSubLevels) return;
    ++currentSublevel;
    // Drawn before GameWin() raises the saved level, so the full bar still stands between the
    // level just played and the next one.
    UpdateSubLevelUI();
    if (currentSublevel == TotalSubLevels) GameWin();
}

// Changes the label only; rewardAmount and the saved coins stay as they are.
void PFM_GamePlay::OverrideRewardsValue(int rewardVal) { setText(RewardText, std::to_string(rewardVal)); }

// Only the points since the last call are added. A loss at 120 adds 120; if the level is revived
// and then won at 200, the second end adds 80, for 200 in all. The caller must save afterwards.
void PFM_GamePlay::bankScore() {
    SaveData* save = progress();
    const int score = GameManager::Instance()->Score;
    // A running total of level scores, not a best.
    if (save) save->HighScore = engine::saturatingAdd(save->HighScore, score - scoreBanked);
    scoreBanked = score;
}

// The reward is saved in the same write as the level's outcome: a game killed
// before the result dialogue opens has lost neither. The dialogue then shows
// the amount saved.
void PFM_GamePlay::GameWin() {
    if (GameEnded) return;
    OnLevelWon.invoke();
    GameEnded = true;
    OnLevelEnded.invoke();
    endRoutine = startRoutine(winRoutine());
    if (EnableRewardSystem) CalculateRewards(true);
    if (SaveData* save = progress()) {
        // Saturated: the stored fields are 32-bit, and a crafted save can sit at their limit.
        save->Level = engine::saturatingAdd(save->Level, 1);
        bankScore();
        PFM_SaveSystem::SaveProgress();
    }
    EventsManager::ProgressionComplete(kProgression, currentLevel);
    if (EnableRewardSystem) EventsManager::ResourceAddedEvent(kCoins, rewardAmount, "reward", "level_win");
    setActive(DoubleRewardBtn, AdsManager::IsRewardVideoAvailable());
}

engine::Routine PFM_GamePlay::winRoutine() {
    co_await engine::WaitForSeconds(GameWinDelay);
    setActive(GameWinDialogue, true);
    if (EnableRewardSystem) {
        OverrideRewardsValue(rewardAmount);
        setActive(RewardPanel, true);
    }
    GameManager::Instance()->PlayCount += 1;
    AdsManager::ShowAds(shared::PlacementNames::LevelComplete);
    // Set after the wait, because the wait runs on scaled time: slowing time first would stretch
    // GameWinDelay as well.
    engine::Time::setTimeScale(PFMSettings::Instance().PauseTimeScale);
}

void PFM_GamePlay::GameLoose() {
    if (GameEnded) return;
    // Set before the events and before ReviveAvailable(), which answers false for a level that is
    // still running. A handler that reports another outcome is turned away by the same flag.
    GameEnded = true;
    OnLevelLost.invoke();
    OnLevelEnded.invoke();
    endRoutine = startRoutine(looseRoutine());
    engine::ui::Button* revive = ReviveButton.get();
    if (ReviveAvailable()) {
        if (revive) revive->object().setActive(true);
        // The offer starts at once and does not wait for GameLooseDelay, so the button can be up
        // before the loss dialogue opens.
        reviveRoutine = startRoutine(reviveCountdown());
    } else if (revive) {
        revive->object().setActive(false);
    }
    if (EnableRewardSystem) CalculateRewards(false);
    if (progress()) {
        bankScore();
        PFM_SaveSystem::SaveProgress();
    }
    EventsManager::ProgressionFail(kProgression, currentLevel);
    if (EnableRewardSystem) EventsManager::ResourceAddedEvent(kCoins, rewardAmount, "reward", "level_loss");
}

engine::Routine PFM_GamePlay::looseRoutine() {
    co_await engine::WaitForSeconds(GameLooseDelay);
    setActive(GameLooseDialogue, true);
    if (EnableRewardSystem) {
        OverrideRewardsValue(rewardAmount);
        setActive(RewardPanel, true);
    }
    AdsManager::ShowAds(shared::PlacementNames::LevelFailed);
    GameManager::Instance()->PlayCount += 1;
    engine::Time::setTimeScale(PFMSettings::Instance().PauseTimeScale);
}

// With ReviveCountdown at 5 the ring is at 0.8 after one second and empty after five, and the
// button goes after six.
engine::Routine PFM_GamePlay::reviveCountdown() {
    reviveCounter = ReviveCountdown;
    if (engine::ui::Image* fill = ReviveFill.get()) fill->setFillAmount(1);
    // Ends at -1, so the button stays one second after the ring is empty.
    while (reviveCounter > -1) {
        co_await engine::WaitForSeconds(1);
        --reviveCounter;
        if (engine::ui::Image* fill = ReviveFill.get())
            fill->setFillAmount(float(reviveCounter) / float(ReviveCountdown));
    }
    if (engine::ui::Button* revive = ReviveButton.get()) revive->object().setActive(false);
}

// A ready video is enough by itself; gems are looked at only without one. A price of 5 needs a
// balance of 5 or more, and a price of 0 rules gems out. Nothing is charged here: the method only
// answers whether an offer can be made.
bool PFM_GamePlay::ReviveAvailable() const {
    if (!EnableReviveSystem || !GameEnded || reviveUsed || (CanRevive && !CanRevive())) return false;
    if (AdsManager::IsRewardVideoAvailable()) return true;
    const SaveData* save = SaveData::Instance.get();
    return ReviveGemPrice > 0 && save && save->OtherCurrency >= ReviveGemPrice;
}

void PFM_GamePlay::ContinueAfterRevive() {
    if (!GameEnded || reviveUsed) {
        engine::Log::warning("ContinueAfterRevive ignored: the level is not lost, or was revived already");
        return;
    }
    // Only a lost level has a revive offer: a win is never undone.
    SceneObject* loss = GameLooseDialogue.get();
    engine::ui::Button* revive = ReviveButton.get();
    // Either sign will do, since the button may be showing while the loss dialogue is still
    // waiting for its delay.
    const bool offered = (loss && loss->activeSelf()) || (revive && revive->object().activeSelf());
    if (!offered) {
        engine::Log::warning("ContinueAfterRevive ignored: no revive was on offer");
        return;
    }
    reviveUsed = true;
    GameEnded = false;
    // A looseRoutine() still in its wait would otherwise open the loss dialogue over the revived
    // level and change its time scale.
    stopRoutine(endRoutine);
    stopRoutine(reviveRoutine);
    endRoutine = reviveRoutine = 0;
    // The loss's coins stay paid: they were saved and shown.
    rewardAmount = 0;
    setActive(GameLooseDialogue, false);
    setActive(RewardPanel, false);
    setActive(DoubleRewardBtn, false);
    if (revive) revive->object().setActive(false);
    engine::Time::setTimeScale(PFMSettings::GetDefaultTimeScale());
    if (PFM_SFXController* sfx = PFM_SFXController::Instance()) sfx->CrossFadeMusicLoop(SoundType::GamePlayMusic);
    // The revived attempt is an attempt of its own in the analytics.
    EventsManager::ProgressionStart(kProgression, currentLevel);
    OnLevelRevived.invoke();
}

// With a base of 25, a loss pays 25, a win at level 4 pays 100 under the Level condition, and
// under another condition a win with a score of 60 pays 1500. The products saturate, so a huge
// score cannot turn the reward negative.
void PFM_GamePlay::CalculateRewards(bool win) {
    const int base = GameReward.BaseAmount;
    if (!win) {
        rewardAmount = base;
    } else if (GameReward.MultiplierCondition == shared::RewardMultipliers::Level) {
        rewardAmount = engine::saturatingMul(currentLevel, base);
    } else {
        rewardAmount = engine::saturatingMul(GameManager::Instance()->Score, base);
    }
    // Saved by the caller, with the level's outcome.
    if (SaveData* save = progress()) save->Coins = engine::saturatingAdd(save->Coins, rewardAmount);
}

void PFM_GamePlay::DoubleRewardsVideo() {
    // Asking for the video pays nothing; the coins come only when the request calls back.
    doubleReward.Show("Double_Rewards", [this] { doubleRewardEarned(); });
}

// The single reward was saved when the level ended, so only the second half is paid here. For a
// reward of 100 another 100 is saved and reported, and the label then shows 200.
void PFM_GamePlay::doubleRewardEarned() {
    if (SaveData* save = progress()) {
        save->Coins = engine::saturatingAdd(save->Coins, rewardAmount);
        PFM_SaveSystem::SaveProgress();
    }
    EventsManager::ResourceAddedEvent(kCoins, rewardAmount, "reward", "double_rewards");
    // Doubled only after the payment and the analytics call, which both need the single amount.
    rewardAmount = engine::saturatingMul(rewardAmount, 2);
    OverrideRewardsValue(rewardAmount);
    // One doubling per level: another video would double the doubled amount again.
    setActive(DoubleRewardBtn, false);
}

void PFM_GamePlay::PauseGame() {
    // Once the level has ended its result is on its way: pausing now would
    // hold the ending delay (scaled time) and with it the result dialogue.
    if (GameEnded) {
        engine::Log::info("PauseGame ignored: the level has ended");
        return;
    }
    // Without this a second press would ask for another pause ad and play the sound again.
    if (IsPaused()) return;
    PFM_SFXController* sfx = PFM_SFXController::Instance();
    if (sfx) sfx->PlaySingleSFX(SoundType::ButtonPressed);
    setActive(PauseDialogue, true);
    AdsManager::ShowAds(shared::PlacementNames::PauseScreen);
    AdsManager::ShowBanner();
    if (sfx) sfx->PauseMusicLoop();
    // Stopped, not slowed (the kit setting's scale is for the result dialogue).
    engine::Time::setTimeScale(PFMSettings::kFrozenTimeScale);
}

// The open dialogue is itself the paused state, with no separate flag to keep in step. A dialogue
// switched on under an inactive parent does not count as open.
bool PFM_GamePlay::IsPaused() const {
    engine::SceneObject* open = PauseDialogue.get();
    return open && open->activeInHierarchy();
}

void PFM_GamePlay::update() {
    // A full-screen ad over a level in play (one the level did not ask for,
    // such as the launch's app-open ad) must not let the match run on behind
    // it: the match waits, and goes on by itself once the ad has closed.
    const bool adUp = AdsManager::IsFullScreenAdActive();
    // heldForAd is set only when time is stopped here, so the branch below never restarts a clock
    // that something else stopped.
    if (!heldForAd && adUp && !GameEnded && !IsPaused()) {
        heldForAd = true;
        engine::Log::info("A full-screen ad is over the level: the match waits for it");
        engine::Time::setTimeScale(PFMSettings::kFrozenTimeScale);
    } else if (heldForAd && !adUp) {
        heldForAd = false;
        // If the level was paused or ended while the ad was up, the time scale belongs to that
        // dialogue and is left alone.
        if (!IsPaused() && !GameEnded) engine::Time::setTimeScale(PFMSettings::GetDefaultTimeScale());
    }
}

void PFM_GamePlay::ResumeGame() {
    engine::Time::setTimeScale(PFMSettings::GetDefaultTimeScale());
    PFM_SFXController* sfx = PFM_SFXController::Instance();
    if (sfx) sfx->PlaySingleSFX(SoundType::ButtonPressed);
    // Closing the dialogue is also what makes IsPaused() false, which lets PauseGame() and the ad
    // hold in update() act again.
    setActive(PauseDialogue, false);
    if (sfx) sfx->ResumMusicLoop();
}

void PFM_GamePlay::LoadMainMenu() { leave(false); }

void PFM_GamePlay::ReloadGame() { leave(true); }

// Both ways out load the same scene; RestartGamePlay is what tells a restart from a return to the
// menu, so it is set before the load is requested.
void PFM_GamePlay::leave(bool restart) {
    OnLevelLeaving.invoke();
    GameManager::Instance()->RestartGamePlay = restart;
    if (engine::Engine* e = engine::Engine::tryGet()) e->scenes().loadScene(sceneName(Scenes::GamePlay));
    // The reloaded scene opens on the player selection.
    engine::Preferences::setInt("LoadPlayerSelec", 1);
}

} // namespace shell
