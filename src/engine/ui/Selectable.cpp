/*
 * Derives one of four states from flags, pointer events and keyboard focus, and tints the target
 * graphic to match. The state is never stored: whatever changes an input records it first, then
 * calls applyTint(), which asks state() afresh.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Image.h"
#include "engine/ui/UiNavigation.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {

void Selectable::setInteractable(bool on) {
    m_interactable = on;
    applyTint();
}

bool Selectable::isInteractable() const {
    return m_interactable && isActiveAndEnabled() && groupsAllowInteraction(object());
}

void Selectable::setColors(const ColorBlock& colors) {
    m_colors = colors;
    applyTint();
}

// Once a target has been set, even to null, the object's own Image is no longer a fallback.
Image* Selectable::targetGraphic() const { return m_targetSet ? m_targetGraphic.get() : getComponent<Image>(); }

void Selectable::setTargetGraphic(Image* image) {
    // Must run before the new target is stored; afterwards targetGraphic() no longer finds the old
    // image, which would keep its last tint.
    if (Image* previous = targetGraphic(); previous && previous != image) previous->setTint(kWhite);
    m_targetGraphic = image;
    m_targetSet = true;
    applyTint();
}

void Selectable::setPrimary(bool on) {
    m_primary = on;
    // Switching off needs no removal, as UiNavigation::primary() skips controls whose flag is off.
    if (on) UiNavigation::get().addPrimary(*this);
}

SelectionState Selectable::state() const {
    if (!isInteractable()) return SelectionState::Disabled;
    // A held press that slides off stops showing Pressed but keeps m_pointerDown, so sliding back
    // shows it again.
    if (m_pointerDown && m_pointerInside) return SelectionState::Pressed;
    if (m_pointerInside) return SelectionState::Highlighted;
    if (const UiNavigation* nav = UiNavigation::find(); nav && nav->focused() == this) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::onPointerEnter(const PointerEvent&) {
    m_pointerInside = true;
    applyTint();
}

void Selectable::onPointerExit(const PointerEvent&) {
    m_pointerInside = false;
    applyTint();
}

void Selectable::onPointerDown(const PointerEvent& e) {
    if (e.button == PointerButton::Left) m_pointerDown = true;
    applyTint();
}

void Selectable::onPointerUp(const PointerEvent& e) {
    if (e.button == PointerButton::Left) m_pointerDown = false;
    applyTint();
}

void Selectable::onDisable() {
    // Without this reset, a control disabled mid-press could come back looking pressed.
    m_pointerInside = false;
    m_pointerDown = false;
    applyTint();
}

void Selectable::applyTint() {
    Image* graphic = targetGraphic();
    if (!graphic) return;
    switch (state()) {
    case SelectionState::Normal: graphic->setTint(m_colors.normal); break;
    case SelectionState::Highlighted: graphic->setTint(m_colors.highlighted); break;
    case SelectionState::Pressed: graphic->setTint(m_colors.pressed); break;
    case SelectionState::Disabled: graphic->setTint(m_colors.disabled); break;
    }
}

} // namespace engine::ui
