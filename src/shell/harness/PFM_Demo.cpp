/*
 * Turns button presses into direct calls on the game manager and the store, and keeps no state of
 * its own.
 */
#include "shell/harness/PFM_Demo.h"

#include "engine/platform/Log.h"
#include "shell/core/GameManager.h"
#include "shell/store/PFM_StoreManager.h"

namespace shell {

void PFM_Demo::UpdateScore(int Score) { GameManager::Instance()->UpdateScore(Score); }

void PFM_Demo::AddScore() { UpdateScore(ScoreStep); }

void PFM_Demo::UpdateSublevel() { GameManager::Instance()->SubLevelComplete(); }

void PFM_Demo::GameWin() { GameManager::Instance()->GameWin(); }

void PFM_Demo::GameLoose() { GameManager::Instance()->GameLoose(); }

void PFM_Demo::OpenStore() {
    // The store may be absent, which ends in a warning; the calls above use the game manager
    // unchecked.
    if (PFM_StoreManager* store = PFM_StoreManager::Instance()) {
        store->OpenStore(false);
        return;
    }
    engine::Log::warning("StoreManager Instace not found !");
}

} // namespace shell
