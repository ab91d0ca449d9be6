#pragma once
// All of the player's progress: one process-wide record, stored whole in the
// save file. Whoever changes it saves at once (PFM_SaveSystem::SaveProgress).
// The field order is the key order of the file.

#include "shell/save/PlayerData.h"

#include <memory>
#include <string>
#include <vector>

namespace shell {

struct SaveData {
    float MusicVolume = 1.0f;
    float SFXVolume = 1.0f;
    // The next level to play.
    int Level = 1;
    int Coins = 100;
    // Running total of level scores, won or lost.
    int HighScore = 0;
    int LastPlayer = 0;
    // By player index.
    std::vector<PlayerData> PlayersData;
    // Carried for the cross-promotion network; the game never changes them.
    int VeltoAdsCounter = 0;
    int VeltoAdsConditionalCounter = 0;
    // Carried in the file; never set or read. Absent is written as "".
    std::string hashOfSaveData;
    // The store's second currency (CurrencyTypes::Other), bought with coins.
    // Last in the file, so a file without it reads as 0.
    int OtherCurrency = 0;

    // Absent until the game manager creates it; shared, so a reset never
    // leaves a holder of the old record dangling.
    static std::shared_ptr<SaveData> Instance;

    SaveData() = default;
    // The volumes keep their defaults.
    SaveData(int lastPlayer, int level, int coins, int highScore, std::vector<PlayerData> playersData, int counter,
             int conditionalCounter);

    // A record with Instance's values (a copy: the players list is not shared).
    static SaveData SaveObjectCreator();

    template <class V>
    void visit(V& v) {
        v("MusicVolume", MusicVolume);
        v("SFXVolume", SFXVolume);
        v("Level", Level);
        v("Coins", Coins);
        v("HighScore", HighScore);
        v("LastPlayer", LastPlayer);
        v("PlayersData", PlayersData);
        v("VeltoAdsCounter", VeltoAdsCounter);
        v("VeltoAdsConditionalCounter", VeltoAdsConditionalCounter);
        v("hashOfSaveData", hashOfSaveData);
        v("OtherCurrency", OtherCurrency);
    }
};

} // namespace shell
