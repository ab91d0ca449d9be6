#pragma once
// The in-game toast: a coloured panel with a text at the top or bottom of the
// screen that hides itself after `displayTime` seconds of real time, so it
// also goes while the game is paused. A new toast replaces the one on screen
// and starts its time again. It never takes the pointer.

#include <string>

#include "engine/core/WeakRef.h"
#include "engine/ui/TextMarkup.h"
#include "shared/SingletonPersistent.h"
#include "shell/notifications/NotificationTypes.h"

namespace engine {
class Animator;
}
namespace engine::ui {
class Image;
class RectTransform;
class Text;
} // namespace engine::ui

namespace shell {

class PFM_NotificationToast final : public shared::SingletonPersistent<PFM_NotificationToast> {
public:
    float topMargin = 150;
    float bottomMargin = 100;
    float displayTime = 2;
    engine::ui::Color infoColor{0.16f, 0.45f, 0.78f, 0.95f};
    engine::ui::Color warningColor{0.9f, 0.6f, 0.12f, 0.95f};
    engine::ui::Color errorColor{0.82f, 0.22f, 0.2f, 0.95f};
    engine::WeakRef<engine::ui::Image> notificationPanel;
    engine::WeakRef<engine::ui::Text> notificationText;
    engine::WeakRef<engine::ui::RectTransform> rectTransform;
    engine::WeakRef<engine::Animator> animator;

    // Takes the panel, animator, layout rectangle and first text label from its own view.
    void Init();
    void ShowToast(const std::string& message, NotificationType type, NotificationPosition position);

private:
    engine::Routine hideAfterDisplayTime();
    engine::RoutineId m_hide = 0;
};

} // namespace shell
