#pragma once
// Builders for the interface's common pieces: elements placed by anchor, texts,
// canvases, buttons and dialogues. Sizes and offsets are in the canvas's
// reference pixels; colours default to the palette (engine/ui/Palette.h).

#include <memory>

#include "engine/core/Objects.h"
#include "engine/ui/Palette.h"

namespace engine {
class AudioClip;
}

namespace engine::ui {

class Button;
class Text;

inline constexpr vec2 kCentre{0.5f, 0.5f};
// The reference resolution every screen is laid out in.
inline constexpr vec2 kReferenceResolution{1280, 720};

// A UI element under `parent` anchored at `anchor` (0..1 of the parent), centred
// on `offset` pixels from it, `size` pixels large.
SceneObject* uiElement(SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size);

// A centred, single-style text on an element of its own.
Text* uiText(SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size, float fontSize,
             const char* text = "");

// A canvas filling the screen; higher sort orders draw over (and take input
// before) lower ones.
SceneObject* uiCanvas(SceneObject* parent, const char* name, int sortOrder = 0);

// A coloured, clickable element with a centred label (none when `label` is
// empty), named "Label", so tests press it by path and read its text.
struct ButtonStyle {
    Color color = palette::plain;
    float fontSize = 28;
    vec2 anchor = kCentre;
    const char* sprite = nullptr; // e.g. "rounded"; none draws a plain rectangle
};
Button* uiButton(SceneObject* parent, const char* name, vec2 offset, vec2 size, const char* label,
                 const ButtonStyle& style = {});

// A dimmed, input-blocking full-screen backdrop under `canvas` holding a centred
// panel with a title; built hidden, for its owner to open.
struct Dialogue {
    SceneObject* root = nullptr;
    SceneObject* panel = nullptr;
    Text* title = nullptr;
};
struct DialogueStyle {
    Color titleColor = palette::text;
    vec2 panelSize{560, 420};
    float titleFontSize = 46;
};
Dialogue uiDialogue(SceneObject* canvas, const char* name, const char* title, const DialogueStyle& style = {});

// Every button under `root` (built so far, active or not) plays `clip` when
// clicked, from a source on `root` that outlives a scene the click replaces.
void playOnClick(SceneObject* root, std::shared_ptr<AudioClip> clip);

} // namespace engine::ui
