#pragma once
// Base of the controls the player operates (button, toggle, slider, input
// field): the interactable flag, the pointer state, and the tint of the
// target graphic for each state. A control is interactable when its own flag
// is on, it is active and enabled, and no opacity group above forbids it; a
// control that is not still catches the pointer, so it blocks what lies
// beneath without responding.

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/TextMarkup.h"

namespace engine::ui {

class Image;

struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component, public PointerHandler {
public:
    bool interactable() const { return m_interactable; }
    void setInteractable(bool on);
    bool isInteractable() const;

    const ColorBlock& colors() const { return m_colors; }
    void setColors(const ColorBlock& colors);
    // The image tinted by state: the one set, else the Image on this object.
    Image* targetGraphic() const;
    void setTargetGraphic(Image* image);

    SelectionState state() const;

    // Reached by keyboard and gamepad navigation (UiNavigation); off for
    // controls that only the pointer should use, such as a pause button in play.
    bool navigable() const { return m_navigable; }
    void setNavigable(bool on) { m_navigable = on; }
    // The action a keyboard or gamepad player expects under Enter when the
    // screen or dialogue holding it opens (PLAY, NEXT, the safe choice of a
    // question): navigation focuses it as it becomes reachable.
    bool primary() const { return m_primary; }
    void setPrimary(bool on);

    void onPointerEnter(const PointerEvent&) override;
    void onPointerExit(const PointerEvent&) override;
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    // Keeps the tint in step with groups that change without telling us.
    void lateUpdate() override { applyTint(); }
    void onEnable() override { applyTint(); }
    void onDisable() override;

protected:
    void applyTint();

private:
    ColorBlock m_colors;
    WeakRef<Image> m_targetGraphic;
    bool m_targetSet = false;
    bool m_interactable = true;
    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_navigable = true;
    bool m_primary = false;
};

} // namespace engine::ui
