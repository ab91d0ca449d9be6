#pragma once
// The interface's colours, shared by every screen, dialogue, toast and overlay
// so they read as one game.

#include "engine/ui/TextMarkup.h"

namespace engine::ui::palette {

// Dims and blocks what lies under an open dialogue.
inline constexpr Color backdrop{0, 0, 0, 0.6f};
// A dialogue's panel.
inline constexpr Color panel{0.11f, 0.13f, 0.2f, 0.96f};
// A strip over a panel or the scene: reward lines, round buttons.
inline constexpr Color strip{0.05f, 0.06f, 0.1f, 0.9f};
// Buttons: a plain choice, the way forward, one that plays a video.
inline constexpr Color plain{0.3f, 0.35f, 0.48f, 1};
inline constexpr Color go{0.2f, 0.66f, 0.34f, 1};
// Deep enough for white labels to stand out (over 3:1; the lighter orange was about 2.3:1).
inline constexpr Color video{0.82f, 0.47f, 0.06f, 1};
// Texts: coins and wins, losses and warnings.
inline constexpr Color gold{1, 0.82f, 0.25f, 1};
inline constexpr Color danger{0.95f, 0.35f, 0.3f, 1};
inline constexpr Color text = kWhite;

// The colour without its see-through: solid panels over a busy screen.
inline Color opaque(Color c) { return {c.r, c.g, c.b, 1}; }

} // namespace engine::ui::palette
