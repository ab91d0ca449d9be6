#pragma once
// An on/off control flipped by a click while interactable. Its graphic (a
// check mark) is enabled while on. In a ToggleGroup at most one member is on.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    // An active group may refuse to switch its last toggle off.
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }

    ToggleGroup* group() const;
    // Null leaves the current group.
    void setGroup(ToggleGroup* group);
    Image* graphic() const;
    void setGraphic(Image* graphic);

    void onPointerClick(const PointerEvent& e) override;
    void onDestroy() override { setGroup(nullptr); }

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void updateGraphic();

    bool m_isOn = false;
    WeakRef<ToggleGroup> m_group;
    WeakRef<Image> m_graphic;
};

} // namespace engine::ui
