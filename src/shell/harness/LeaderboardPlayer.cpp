/*
 * Puts the given name into the row's name label, and does nothing when that label is gone.
 */
#include "shell/harness/LeaderboardPlayer.h"

#include "engine/ui/Text.h"

namespace shell {

void LeaderboardPlayer::SetupUI(const std::string& playerName) {
    if (engine::ui::Text* name = PlayerProperties.PlayerName.get()) name->setText(playerName);
}

} // namespace shell
