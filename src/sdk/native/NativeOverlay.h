#pragma once
// The native services drawn as engine UI: one canvas above every screen of
// the game, surviving scene loads, holding the visible alert, the share
// sheet or the review prompt. Buttons are named after their labels, e.g.
// "NativeOverlay/Alert/Panel/Ok".

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/WeakRef.h"

namespace sdk::native {

inline constexpr const char* kOverlayCanvas = "NativeOverlay";
// Above every screen, dialogue and ad of the game.
inline constexpr int kOverlaySortOrder = 1000;

struct OverlayButton {
    std::string label;
    std::function<void()> onClick;
    bool destructive = false;
};

class NativeOverlay {
public:
    // Replaces whatever the overlay shows. `detail` (a link, say) goes on a
    // line of its own in smaller type under the message, on a wider panel:
    // an address has no spaces to wrap at.
    void show(const std::string& name, const std::string& title, const std::string& message,
              std::vector<OverlayButton> buttons, const std::string& detail = {});
    void hide();

private:
    engine::SceneObject* canvas();
    engine::WeakRef<engine::SceneObject> m_canvas;
    engine::WeakRef<engine::SceneObject> m_current;
};

} // namespace sdk::native
