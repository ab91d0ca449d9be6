#pragma once
// One row of a leaderboard: a player's name, picture and score.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace shell {

struct LB_PlayerProperties {
    engine::WeakRef<engine::ui::Text> PlayerName;
    engine::WeakRef<engine::ui::Image> PlayerImage;
    engine::WeakRef<engine::ui::Text> PlayerScore;
};

class LeaderboardPlayer : public engine::Component {
public:
    LB_PlayerProperties PlayerProperties;

    // The name only; the picture and score stay as they are.
    void SetupUI(const std::string& playerName);
};

} // namespace shell
