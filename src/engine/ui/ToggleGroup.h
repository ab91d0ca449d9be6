#pragma once
// Makes its toggles exclusive: turning one on turns the others off. With
// allowSwitchOff false the last toggle that is on cannot be turned off.
// Groups that are not active and enabled impose nothing.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"

namespace engine::ui {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return m_allowSwitchOff; }
    void setAllowSwitchOff(bool on) { m_allowSwitchOff = on; }

    std::vector<Toggle*> toggles() const;
    std::vector<Toggle*> activeToggles() const;
    bool anyTogglesOn() const { return !activeToggles().empty(); }
    // Ignores allowSwitchOff, like a reset of the form.
    void setAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void add(Toggle* toggle);
    void remove(Toggle* toggle);
    // `toggle` turned on: every other member turns off.
    void notifyOn(Toggle& toggle, bool notify);

    std::vector<WeakRef<Toggle>> m_toggles;
    bool m_allowSwitchOff = false;
};

} // namespace engine::ui
