#pragma once
// Pieces the menu screens share: a full-screen tinted backdrop, a coin
// badge, a volume slider, a screen title.

#include "engine/core/Objects.h"
#include "engine/ui/Builders.h"

namespace engine::ui {
class Slider;
class Text;
} // namespace engine::ui

namespace content {

// Sort orders of the menu canvases: over the arena, under the faders.
inline constexpr int kMenuSortOrder = 20;

// A dimmed full screen with a darker band of `bandHeight` pixels at the top for the title.
engine::SceneObject* menuBackdrop(engine::SceneObject* canvas, float bandHeight);
// A gold coin and the balance beside it, at the top right; returns the balance text.
engine::ui::Text* coinBadge(engine::SceneObject* canvas);
// The player's level on a pill at the top left; returns its text.
engine::ui::Text* levelBadge(engine::SceneObject* canvas);
engine::ui::Text* screenTitle(engine::SceneObject* canvas, const char* title, float y, float size);
// A rounded menu button.
engine::ui::Button* menuButton(engine::SceneObject* parent, const char* name, engine::vec2 offset, engine::vec2 size,
                               const char* label, engine::ui::Color color = engine::ui::palette::plain,
                               float fontSize = 30, engine::vec2 anchor = engine::ui::kCentre);
// A dialogue in the menus' look: a solid, rounded panel (engine/ui/Builders.h's uiDialogue otherwise).
engine::ui::Dialogue menuDialogue(engine::SceneObject* canvas, const char* name, const char* title,
                                  const engine::ui::DialogueStyle& style = {});
// Every button under `root` drawn without a sprite gets the menus' rounded one.
void roundButtons(engine::SceneObject* root);
// 0..1 from left to right, with a gold fill and a round handle.
engine::ui::Slider* volumeSlider(engine::SceneObject* parent, const char* name, const char* label, engine::vec2 offset);

} // namespace content
