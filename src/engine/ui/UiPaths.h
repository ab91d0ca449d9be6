#pragma once
// The UI seen from outside, by object path: what tests, headless runs and
// tools use to drive screens the way a player would. A path starts at a root
// object of a loaded scene (the active scene first), e.g.
// "Canvas/PauseDialogue/ResumeButton".

#include <string>
#include <string_view>

namespace engine {
class SceneObject;
}

namespace engine::ui {

// The object at `path`, active or not; null when there is none.
SceneObject* find(std::string_view path);

// A pointer press and release at the centre of the element's screen rect,
// through the event system, so it fails as a player's tap would: false
// (with a log line saying why) when the element is missing, inactive,
// hidden, covered by other UI, not interactable, or has no handler.
bool press(std::string_view path);
// Why a press at `path` would fail now; empty when it would reach the
// element. Logs nothing, for callers that wait until it can be pressed.
std::string pressBlocker(std::string_view path);

// The raw text (mark-up included) of the element's Text, else of its
// InputField, else of the first active Text below it; "" (logged) when none.
std::string readText(std::string_view path);

// Active in the hierarchy, on an active canvas, and not faded out by
// opacity groups.
bool isVisible(std::string_view path);

} // namespace engine::ui
