/*
 * Flips an on/off state on a left click and keeps it in agreement with an optional group. Clicks
 * and public setters all go through set(), which applies the group's rule, stores the state, shows
 * or hides the graphic, and then tells the group before its own listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Image.h"
#include "engine/ui/ToggleGroup.h"

namespace engine::ui {

ToggleGroup* Toggle::group() const { return m_group.get(); }

Image* Toggle::graphic() const { return m_graphic.get(); }

void Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* previous = m_group.get(); previous && previous != group) previous->remove(this);
    m_group = group;
    if (group) {
        // Added first, so the group already knows this toggle when its active toggles are counted.
        group->add(this);
        // Joining a group that already has a toggle on keeps the group's choice.
        if (m_isOn && group->isActiveAndEnabled() && group->activeToggles().size() > 1) set(false, false);
    }
}

void Toggle::setGraphic(Image* graphic) {
    m_graphic = graphic;
    updateGraphic();
}

void Toggle::onPointerClick(const PointerEvent& e) {
    if (e.button != PointerButton::Left || !isInteractable()) return;
    setIsOn(!m_isOn);
}

void Toggle::set(bool on, bool notify) {
    ToggleGroup* group = m_group.get();
    const bool grouped = group && group->isActiveAndEnabled() && isActiveAndEnabled();
    if (grouped && !on && !group->allowSwitchOff()) {
        bool otherOn = false;
        for (const Toggle* t : group->activeToggles()) otherOn = otherOn || t != this;
        // With no other toggle on, a request to switch off becomes on; for a toggle already on,
        // the next check then returns without any event.
        if (!otherOn) on = true;
    }
    if (on == m_isOn) return;
    // Stored before anyone is told, so a callback that sets the same state again returns early.
    m_isOn = on;
    updateGraphic();
    if (grouped && on) group->notifyOn(*this, notify);
    if (notify) onValueChanged.invoke(m_isOn);
}

void Toggle::updateGraphic() {
    if (Image* graphic = m_graphic.get()) graphic->setEnabled(m_isOn);
}

} // namespace engine::ui
