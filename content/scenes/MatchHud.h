#pragma once
// The match's heads-up display: countdown, lobby log, kill banner,
// remaining players, score, the level's number and a revived top's protection.

#include "engine/core/Objects.h"
#include "engine/ui/TextMarkup.h"

namespace engine {
class Animator;
namespace ui {
class Text;
}
} // namespace engine

namespace content {

// The rim of the HUD's lines that carry the match's red names.
inline constexpr engine::ui::Color kHudOutline{0.02f, 0.02f, 0.05f, 1};

struct MatchHud {
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* countdownPanel = nullptr;
    engine::ui::Text* countdownText = nullptr;
    engine::ui::Text* lobbyLog = nullptr;
    engine::ui::Text* killText = nullptr;
    engine::Animator* killAnimator = nullptr;
    engine::SceneObject* scorePanel = nullptr;
    engine::ui::Text* scoreText = nullptr;
    engine::ui::Text* playersText = nullptr;
    engine::ui::Text* levelText = nullptr;
    engine::SceneObject* protectionBadge = nullptr;
    engine::ui::Text* protectionText = nullptr;
};

MatchHud buildMatchHud(engine::SceneObject* parent);

} // namespace content
