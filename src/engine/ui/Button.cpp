/*
 * Passes left clicks on an interactable button to its listeners and logs bindings that cannot
 * work.
 */
#include "engine/ui/Button.h"

#include "engine/platform/Log.h"

namespace engine::ui {

void Button::onPointerClick(const PointerEvent& e) {
    if (e.button != PointerButton::Left || !isInteractable()) return;
    onClick.invoke();
}

void Button::reportBadBinding() const { Log::error("Button '" + name() + "': cannot bind a null target or operation"); }

// Called at click time; the listener does not remove itself.
void Button::reportMissingTarget() const {
    Log::warning("Button '" + name() + "': the bound component is gone; its operation was skipped");
}

} // namespace engine::ui
