#pragma once
// Shows in-game toasts. The toast's view is a canvas of its own that survives
// scene loads and draws above every screen, dialogue and overlay, so a toast
// is seen whatever is open. It comes from the built-in template
// "Prefabs/NotificationToast" (the kit's own unless the game registered one),
// made on the first toast.

#include <string>

#include "shell/notifications/NotificationTypes.h"

namespace shell {

class NotificationSystem {
public:
    static constexpr const char* kToastTemplate = "Prefabs/NotificationToast";
    // Above everything else on screen: the faders (900), the native dialogs
    // (1000), the ad overlays (up to 3000) and the consent form (4000). It
    // never takes the pointer, so nothing under it loses a press.
    static constexpr int kToastSortOrder = 5000;

    static void ShowToast(const std::string& message, NotificationType type, NotificationPosition position);

    // The kit's toast view, under kToastTemplate unless one is registered there.
    static void RegisterToastTemplate();
};

} // namespace shell
