#pragma once
// The few UI pieces the ad overlays are made of, in canvas pixels of the
// 1280×720 reference layout.

#include "engine/core/Objects.h"
#include "engine/ui/TextMarkup.h"

namespace engine::ui {
class Button;
class Image;
class Text;
} // namespace engine::ui

namespace sdk::sim::overlay {

using engine::vec2;

// A root canvas under `parent` at `sortOrder`, filling the screen.
engine::SceneObject* canvas(engine::SceneObject& parent, const char* name, int sortOrder);
// An element whose pivot sits on `anchor` (0..1 of the parent), moved by `offset`.
engine::SceneObject* element(engine::SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size,
                             vec2 pivot = vec2(0.5f));
engine::ui::Image* box(engine::SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size,
                       engine::ui::Color color);
engine::ui::Text* label(engine::SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size,
                        float fontSize, const std::string& text, engine::ui::Color color = engine::ui::kWhite);
// A coloured button with its text on a child named "Label".
engine::ui::Button* button(engine::SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size,
                           const std::string& text, engine::ui::Color color, float fontSize = 26);

} // namespace sdk::sim::overlay
