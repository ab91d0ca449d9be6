/*
 * Puts a message on one shared panel and lets its animator bring it in and out. Init has to run
 * first to find the panel's parts; ShowToast then restyles them, fires the show trigger and starts
 * the countdown that later fires the hide trigger. The parts are weak references tested at each
 * use, so a missing part loses only its own step.
 */
#include "shell/notifications/PFM_NotificationToast.h"

#include "engine/animation/Animator.h"
#include "engine/core/Objects.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace shell {

void PFM_NotificationToast::Init() {
    // The panel carries the image, the animator and the placement; the
    // toast's own object is the canvas they draw on.
    engine::ui::Image* panel = object().getComponentInChildren<engine::ui::Image>(true);
    notificationPanel = panel;
    animator = panel ? panel->getComponent<engine::Animator>() : nullptr;
    rectTransform = panel ? panel->getComponent<engine::ui::RectTransform>() : nullptr;
    notificationText = object().getComponentInChildren<engine::ui::Text>(true);
}

void PFM_NotificationToast::ShowToast(const std::string& message, NotificationType type,
                                      NotificationPosition position) {
    // The countdown of the previous toast would otherwise still run and hide this one early.
    stopRoutine(m_hide);
    m_hide = 0;
    if (engine::ui::Image* panel = notificationPanel.get()) {
        switch (type) {
        case NotificationType::Error: panel->setColor(errorColor); break;
        case NotificationType::Warning: panel->setColor(warningColor); break;
        case NotificationType::Info: panel->setColor(infoColor); break;
        }
    }
    if (engine::ui::RectTransform* rect = rectTransform.get()) {
        // The pivot follows the anchor, so the margin is the gap to the edge.
        const bool bottom = position == NotificationPosition::Bottom;
        const engine::vec2 anchor(0.5f, bottom ? 0.0f : 1.0f);
        rect->setAnchors(anchor, anchor);
        rect->setPivot(anchor);
        // Both offsets point into the screen: with the default margins a bottom toast sits at y =
        // 100, a top one at y = -150.
        rect->setAnchoredPosition(engine::vec2(0, bottom ? bottomMargin : -topMargin));
    }
    if (engine::ui::Text* text = notificationText.get()) text->setText(message);
    object().setActive(true);
    if (engine::Animator* anim = animator.get()) {
        // A trigger can stay set until a transition uses it, so a leftover Hide is cleared before
        // it can dismiss the new toast.
        anim->resetTrigger("Hide");
        anim->setTrigger("Show");
    }
    m_hide = startRoutine(hideAfterDisplayTime());
}

engine::Routine PFM_NotificationToast::hideAfterDisplayTime() {
    co_await engine::WaitForSecondsRealtime(displayTime);
    if (engine::Animator* anim = animator.get()) {
        anim->resetTrigger("Show");
        anim->setTrigger("Hide");
    }
}

} // namespace shell
