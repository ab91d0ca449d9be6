#include "shell/gameplay/PFM_GamePlay.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "shell/core/GameManager.h"

namespace shell {

void PFM_GamePlay::onEnable() {
    GameEnded = false;
    GameManager::Instance()->Score = 0;
    GameManager::Instance()->InitializeGC();
    if (engine::SceneObject* p = ScorePanel.get()) p->setActive(EnableScoring);
    UpdateScore();
}

void PFM_GamePlay::UpdateScore() {
    if (engine::ui::Text* t = ScoreText.get()) t->setText(std::to_string(GameManager::Instance()->Score));
}

void PFM_GamePlay::UpdatePlayers(int Amount) {
    if (engine::ui::Text* t = RemainingPlayersText.get()) t->setText(Amount <= 0 ? "0" : std::to_string(Amount));
}

void PFM_GamePlay::UpdateSubLevel() {}

void PFM_GamePlay::OverrideRewardsValue(int rewardVal) {
    if (engine::ui::Text* t = RewardText.get()) t->setText(std::to_string(rewardVal));
}

void PFM_GamePlay::GameWin() {
    if (GameEnded) return;
    OnLevelWon.invoke();
    GameEnded = true;
    OnLevelEnded.invoke();
}

void PFM_GamePlay::GameLoose() {
    if (GameEnded) return;
    GameEnded = true;
    OnLevelEnded.invoke();
}

} // namespace shell
