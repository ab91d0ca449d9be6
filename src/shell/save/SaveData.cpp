#include "shell/save/SaveData.h"

#include "engine/core/ProcessState.h"

#include <utility>

namespace shell {

std::shared_ptr<SaveData> SaveData::Instance;

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"shell", [] { SaveData::Instance.reset(); }};

SaveData::SaveData(int lastPlayer, int level, int coins, int highScore, std::vector<PlayerData> playersData,
                   int counter, int conditionalCounter)
    : Level(level),
      Coins(coins),
      HighScore(highScore),
      LastPlayer(lastPlayer),
      PlayersData(std::move(playersData)),
      VeltoAdsCounter(counter),
      VeltoAdsConditionalCounter(conditionalCounter) {}

SaveData SaveData::SaveObjectCreator() {
    if (!Instance) return SaveData{};
    const SaveData& s = *Instance;
    SaveData copy(s.LastPlayer, s.Level, s.Coins, s.HighScore, s.PlayersData, s.VeltoAdsCounter,
                  s.VeltoAdsConditionalCounter);
    // Bought with coins: a copy without it would lose what the player paid for.
    copy.OtherCurrency = s.OtherCurrency;
    return copy;
}

} // namespace shell
