#pragma once
// The desktop's input source: pumps SDL's event queue once a frame (inside
// Input's poll, so everything it feeds is seen the same frame) and turns it
// into engine input. Mouse and touch go to Input's pointer, which the UI
// event system follows; a press that lands on no UI starts a drag that steers
// the on-screen joystick instead. Arrows/WASD and a game controller's left
// stick steer too; for the menus, the D-pad and flicks of the stick come in
// as arrow keys, A as Enter and B as Escape (the game reads Escape as "back",
// which in a level is pause). A controller's Start button and losing the
// window focus call the pause hook. Window events go to the window hook.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/desktop/input/JoystickDrag.h"
#include "backend/desktop/ui/UiRenderer.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"

union SDL_Event;
struct _SDL_GameController;

namespace backend::desktop {

struct InputHooks {
    std::function<void()> pause;
    std::function<void()> quit;
    std::function<void()> toggleFullscreen;
    // Every SDL_WINDOWEVENT, before input handles it.
    std::function<void(const SDL_Event&)> windowEvent;
    // The window's size in event coordinates and in drawable pixels.
    std::function<engine::vec2()> windowSize;
    std::function<engine::vec2()> drawableSize;
};

class DesktopInput final : public engine::InputSource {
public:
    explicit DesktopInput(InputHooks hooks);
    ~DesktopInput() override;
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    void poll(engine::Input& input) override;
    // One event; poll() calls this for each queued one (tests feed their own).
    void handle(const SDL_Event& event, engine::Input& input);

    void setPauseOnFocusLoss(bool on) { m_pauseOnFocusLoss = on; }
    // The stick's full-deflection radius, in drawable pixels.
    void setStickRadius(float pixels) { m_drag.setRadius(pixels); }
    std::string joystickName = "Joystick";

    JoystickOverlay overlay() const;
    const JoystickDrag& drag() const { return m_drag; }

private:
    engine::vec2 toScreen(int x, int y) const;
    void pointerDown(engine::vec2 p, engine::Input& input);
    void steer();
    void stickArrows(engine::vec2 pad);
    void openController(int deviceIndex);

    InputHooks m_hooks;
    JoystickDrag m_drag;
    bool m_pauseOnFocusLoss = true;
    bool m_pointerDown = false;
    bool m_steered = false; // the joystick was set non-zero last frame
    bool m_pressedThisPoll = false;
    // A release that came in the same poll as its press, fed to Input next poll.
    std::optional<engine::vec2> m_deferredRelease;
    _SDL_GameController* m_controller = nullptr;
    bool m_stickHeld[4] = {false, false, false, false};
};

// The engine key for an SDL scancode, if the game reads that key.
bool mapScancode(int scancode, engine::Key& key);

} // namespace backend::desktop
