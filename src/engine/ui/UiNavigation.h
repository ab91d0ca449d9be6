#pragma once
// Keyboard and gamepad navigation of the UI: one focused control at a time,
// moved with the arrow keys (to the nearest control that way) or Tab (the
// next in reading order, round again after the last), pressed with Enter. A focused
// slider takes Left and Right as steps of its value instead. The candidates
// are the navigable, interactable controls the pointer could press right now
// (so nothing under a dialog's backdrop or a fade), which is also why a
// focus that becomes covered or hidden is dropped.
//
// A screen or dialogue opens with its primary control (Selectable::primary)
// focused: whenever the top-most reachable primary changes (a dialogue
// opened over the screen, or closed, or a screen came in) and nothing
// reachable holds the focus, that primary takes it. Without a focus an
// arrow starts from the primary and Enter presses it, so both work at once.
//
// Fed from Input's keys once a frame; a pointer press clears the focus, so
// the highlight of a control the player moved to shows only while the
// keyboard is in use. Enabling a Canvas creates the service, so any screen
// with UI gets it.

#include <vector>

#include "engine/Engine.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Selectable;

class UiNavigation final : public EngineSystem {
public:
    static UiNavigation& get();
    static UiNavigation* find();

    Selectable* focused() const;
    // Screen pixels of the focused control, for the focus outline.
    bool focusedRect(Rect& out) const;
    void setFocused(Selectable* control);

    // Controls that navigation can reach now.
    std::vector<Selectable*> candidates() const;
    // The primary control on the top-most canvas that can be pressed now, or null.
    Selectable* primary();
    // Called by Selectable::setPrimary, so the search walks only these.
    void addPrimary(Selectable& control);
    // Towards `direction` (screen axes, y up); without a focus, focuses the
    // primary, else the control nearest the screen's centre. False when
    // nothing is there.
    bool move(vec2 direction);
    bool next();
    // Presses the focused control (without one, the primary) as a tap would;
    // false when there is neither.
    bool submit();

    void poll() override;

private:
    WeakRef<Selectable> m_focus;
    WeakRef<Selectable> m_primary; // the top-most primary seen at the last poll
    std::vector<WeakRef<Selectable>> m_primaries;
    bool m_pointerWasDown = false;
};

} // namespace engine::ui
