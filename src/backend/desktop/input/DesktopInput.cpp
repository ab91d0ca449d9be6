/*
 * Turns SDL's queued events into engine input and then steers the on-screen joystick once per
 * poll. poll() first delivers a release held back from the poll before, then passes each queued
 * event to handle(), and calls steer() last so that it sees the state those events left. The mouse
 * cases share the pressed flag, the deferred release and the drag, which have to change together
 * for a press to end cleanly. steer() merges drag, keys and controller stick into one pair of
 * axes, and stickArrows() feeds the same stick to Input as arrow keys.
 */
#include "backend/desktop/input/DesktopInput.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/platform/Log.h"
#include "engine/ui/UiEventSystem.h"

namespace backend::desktop {

using engine::Key;
using engine::vec2;

// Scancodes name physical key positions, so WASD stays in the same place on other keyboard
// layouts. Return and keypad Enter share one engine key. On false, key is left as it was, so
// callers must not read it.
bool mapScancode(int scancode, Key& key) {
    switch (scancode) {
    case SDL_SCANCODE_UP: key = Key::Up; return true;
    case SDL_SCANCODE_DOWN: key = Key::Down; return true;
    case SDL_SCANCODE_LEFT: key = Key::Left; return true;
    case SDL_SCANCODE_RIGHT: key = Key::Right; return true;
    case SDL_SCANCODE_W: key = Key::W; return true;
    case SDL_SCANCODE_A: key = Key::A; return true;
    case SDL_SCANCODE_S: key = Key::S; return true;
    case SDL_SCANCODE_D: key = Key::D; return true;
    case SDL_SCANCODE_ESCAPE: key = Key::Escape; return true;
    case SDL_SCANCODE_TAB: key = Key::Tab; return true;
    case SDL_SCANCODE_SPACE: key = Key::Space; return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: key = Key::Enter; return true;
    default: return false;
    }
}

DesktopInput::DesktopInput(InputHooks hooks) : m_hooks(std::move(hooks)) {}

// The controller has to be closed while SDL is still running, so this object must go before the
// SdlSession.
DesktopInput::~DesktopInput() {
    if (m_controller) SDL_GameControllerClose(m_controller);
}

// Converts event coordinates (origin top-left) to drawable pixels with the origin at the
// bottom-left. With a 1280x720 window and a 2560x1440 drawable the scale is 2, so an event at
// (100, 50) becomes (200, 1440 - 100) = (200, 1340). A window side of zero falls back to scale 1
// instead of dividing by zero.
vec2 DesktopInput::toScreen(int x, int y) const {
    const vec2 window = m_hooks.windowSize ? m_hooks.windowSize() : vec2(1280, 720);
    const vec2 drawable = m_hooks.drawableSize ? m_hooks.drawableSize() : window;
    const vec2 scale = window.x > 0 && window.y > 0 ? drawable / window : vec2(1);
    return vec2(float(x) * scale.x, drawable.y - float(y) * scale.y);
}

void DesktopInput::pointerDown(vec2 p, engine::Input& input) {
    m_pointerDown = true;
    // Tells a release later in this same poll that it has to wait for the next one.
    m_pressedThisPoll = true;
    // Input still holds the press a deferred release belongs to: they merge.
    m_deferredRelease.reset();
    const auto* ui = engine::ui::UiEventSystem::find();
    // Only the free part of the screen steers; UI keeps its presses.
    if (!ui || !ui->isOverUi(p)) m_drag.begin(p);
    // Input gets the press either way, also when it has just started a drag.
    input.setPointer(p, true);
}

// The first controller to open is kept; others are ignored while it is connected.
void DesktopInput::openController(int deviceIndex) {
    if (m_controller || !SDL_IsGameController(deviceIndex)) return;
    m_controller = SDL_GameControllerOpen(deviceIndex);
    if (m_controller)
        engine::Log::info(std::string("Game controller connected: ") + SDL_GameControllerName(m_controller));
    else
        engine::Log::warning(std::string("Game controller could not be opened: ") + SDL_GetError());
}

void DesktopInput::handle(const SDL_Event& e, engine::Input& input) {
    auto* ui = engine::ui::UiEventSystem::find();
    switch (e.type) {
    case SDL_QUIT:
        if (m_hooks.quit) m_hooks.quit();
        break;
    case SDL_WINDOWEVENT:
        if (m_hooks.windowEvent) m_hooks.windowEvent(e);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // A press held now ends without a click: the player never let go over it.
            if (ui) ui->pointerLeave(engine::ui::UiEventSystem::kInputPointer);
            // Keys held while the focus leaves would never see their release.
            input.releaseAll();
            m_drag.end();
            m_pointerDown = false;
            // A release still waiting belongs to the press just ended, so the next poll must not
            // deliver it.
            m_deferredRelease.reset();
            if (m_pauseOnFocusLoss && m_hooks.pause) m_hooks.pause();
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const int sc = e.key.keysym.scancode;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        // Repeats are excluded so that holding the key does not flip the mode back and forth. The
        // break keeps this press from also submitting a text field or counting as Enter.
        if (down && !e.key.repeat && (sc == SDL_SCANCODE_F11 || (alt && sc == SDL_SCANCODE_RETURN))) {
            if (m_hooks.toggleFullscreen) m_hooks.toggleFullscreen();
            break;
        }
        // Backspace and Enter come as key events rather than as SDL_TEXTINPUT, so the focused
        // field gets them here. Repeats pass, so holding Backspace keeps erasing.
        if (down && ui && ui->focusedField()) {
            if (sc == SDL_SCANCODE_BACKSPACE) ui->backspace();
            if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) ui->submit();
        }
        Key key;
        if (mapScancode(sc, key)) input.setKey(key, down);
        break;
    }
    case SDL_TEXTINPUT:
        if (ui) ui->typeText(e.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) pointerDown(toScreen(e.button.x, e.button.y), input);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            m_pointerDown = false;
            m_drag.end();
            const vec2 p = toScreen(e.button.x, e.button.y);
            // A tap (touchpad, touch screen) often brings its press and release
            // together; fed at once they would cancel before the UI saw the press.
            if (m_pressedThisPoll)
                m_deferredRelease = p;
            else
                input.setPointer(p, false);
        }
        break;
    case SDL_MOUSEMOTION: {
        const vec2 p = toScreen(e.motion.x, e.motion.y);
        m_drag.move(p);
        // While a release is deferred the pointer still counts as down; otherwise a motion later
        // in the same poll would end the press early and undo the deferral.
        input.setPointer(p, m_pointerDown || m_deferredRelease);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // The added event carries a device index but the removed one an instance id, so the open
        // controller's instance id is what has to match. Another controller being unplugged
        // changes nothing.
        if (m_controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_controller)) == e.cdevice.which) {
            SDL_GameControllerClose(m_controller);
            m_controller = nullptr;
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
            input.setKey(Key::Space, down);
            input.setKey(Key::Enter, down);
            break;
        case SDL_CONTROLLER_BUTTON_B: input.setKey(Key::Escape, down); break;
        // The D-pad shares the arrow keys with the keyboard, so steer() reads it as keyboard
        // steering too.
        case SDL_CONTROLLER_BUTTON_DPAD_UP: input.setKey(Key::Up, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: input.setKey(Key::Down, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: input.setKey(Key::Left, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: input.setKey(Key::Right, down); break;
        default: break;
        }
        if (down && e.cbutton.button == SDL_CONTROLLER_BUTTON_START && m_hooks.pause) m_hooks.pause();
        break;
    }
    default: break;
    }
}

// A flick of the stick moves the menu focus like an arrow key: one press per
// flick, held while the stick stays out, released once it comes back.
void DesktopInput::stickArrows(vec2 pad) {
    auto& input = engine::Input::get();
    const struct {
        Key key;
        float value;
    } dirs[] = {{Key::Right, pad.x}, {Key::Left, -pad.x}, {Key::Up, pad.y}, {Key::Down, -pad.y}};
    // m_stickHeld follows the order of dirs. The gap between 0.6 and 0.4 stops a stick resting
    // near one threshold from firing repeatedly: 0.65 presses, 0.5 keeps the key held, 0.35
    // releases it. A full diagonal gives about 0.71 on both axes and so presses two keys.
    for (std::size_t i = 0; i < 4; ++i) {
        bool& held = m_stickHeld[i];
        if (!held && dirs[i].value > 0.6f) {
            held = true;
            input.setKey(dirs[i].key, true);
        } else if (held && dirs[i].value < 0.4f) {
            held = false;
            input.setKey(dirs[i].key, false);
        }
    }
}

void DesktopInput::steer() {
    vec2 keys(0), pad(0);
    const auto* ui = engine::ui::UiEventSystem::find();
    // While a text field has the focus, letters such as W and A are typing and must not steer.
    if (!ui || !ui->focusedField()) {
        using engine::Input;
        keys = keyboardAxes(Input::keyDown(Key::Up) || Input::keyDown(Key::W), Input::keyDown(Key::Down) || Input::keyDown(Key::S),
                            Input::keyDown(Key::Left) || Input::keyDown(Key::A), Input::keyDown(Key::Right) || Input::keyDown(Key::D));
    }
    if (m_controller)
        pad = gamepadAxes(SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_LEFTX),
                          SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_LEFTY));
    // Runs without a controller too: pad is then zero, which releases the arrow keys a stick was
    // holding when it was unplugged.
    stickArrows(pad);
    const vec2 axes = combineSteering(m_drag, keys, pad);
    // A drag counts as steering even at its centre, where the axes are zero, so it keeps control
    // of the joystick.
    const bool steering = m_drag.active() || axes != vec2(0);
    // Idle input leaves the joystick alone, so scripts and the autopilot can drive it.
    if (!steering && !m_steered) return;
    if (engine::Joystick* stick = engine::Joystick::find(joystickName)) stick->setAxes(axes.x, axes.y);
    // Remembering this frame lets the next one write once more after steering ends. When the last
    // key is let go the axes (0, 0) are still set, which recentres the joystick, and only the
    // frames after that return early.
    m_steered = steering;
}

void DesktopInput::poll(engine::Input& input) {
    // Goes before the new events, so a tap stays pressed from one poll to the next and a fresh
    // press in this queue follows the old release.
    if (m_deferredRelease) {
        input.setPointer(*m_deferredRelease, false);
        m_deferredRelease.reset();
    }
    m_pressedThisPoll = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, input);
    steer();
}

JoystickOverlay DesktopInput::overlay() const {
    JoystickOverlay o;
    o.visible = m_drag.active();
    o.origin = m_drag.origin();
    o.axes = m_drag.axes();
    o.radius = m_drag.radius();
    return o;
}

} // namespace backend::desktop
