/*
 * Holds toggles by weak reference and builds a fresh list of plain pointers from those that still
 * resolve. The loops that turn toggles off run over such a list, so a change to m_toggles during
 * Toggle::set does not disturb them.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine::ui {

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const WeakRef<Toggle>& ref : m_toggles) {
        if (Toggle* t = ref.get()) out.push_back(t);
    }
    return out;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out = toggles();
    std::erase_if(out, [](const Toggle* t) { return !t->isOn(); });
    return out;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    // Raised for the loop, since a group that forbids switching off would keep its last toggle on;
    // the old setting comes back afterwards.
    const bool allow = m_allowSwitchOff;
    m_allowSwitchOff = true;
    for (Toggle* t : toggles()) t->set(false, notify);
    m_allowSwitchOff = allow;
}

void ToggleGroup::add(Toggle* toggle) {
    // Dead references go first, so the list does not grow with destroyed toggles.
    std::erase_if(m_toggles, [](const WeakRef<Toggle>& ref) { return !ref; });
    if (std::none_of(m_toggles.begin(), m_toggles.end(), [&](const WeakRef<Toggle>& ref) { return ref == toggle; }))
        m_toggles.emplace_back(toggle);
}

void ToggleGroup::remove(Toggle* toggle) {
    std::erase_if(m_toggles, [&](const WeakRef<Toggle>& ref) { return !ref || ref == toggle; });
}

void ToggleGroup::notifyOn(Toggle& toggle, bool notify) {
    for (Toggle* t : toggles()) {
        if (t != &toggle && t->isOn()) t->set(false, notify);
    }
}

} // namespace engine::ui
