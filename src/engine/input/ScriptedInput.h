#pragma once
// Input from a script, for headless runs and tests. Times are seconds of
// unscaled time since the script was added to Input; a timed value holds
// until the next one. Joysticks are looked up by object name each frame
// until found, so a script may start before its scene is loaded.
//
//   auto script = std::make_shared<ScriptedInput>();
//   script->joystickAt(0.5, {1, 0});
//   script->keyAt(2.0, Key::Escape, true);
//   Input::get().addSource(script);

#include <functional>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/core/WeakRef.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"

namespace engine {

class Joystick;

class ScriptedInput final : public InputSource {
public:
    // Axes as a function of script time, every frame.
    void driveJoystick(std::function<vec2(double)> axes, std::string joystick = "Joystick");
    void joystickAt(double time, vec2 axes, std::string joystick = "Joystick");
    void keyAt(double time, Key key, bool down);
    void pointerAt(double time, vec2 position, bool down);

    // Script time of the latest poll.
    double elapsed() const { return m_elapsed; }

    void attached() override;
    void poll(Input& input) override;

private:
    struct JoystickTrack {
        std::string name;
        std::function<vec2(double)> fn;
        std::vector<std::pair<double, vec2>> keys; // in time order
        WeakRef<Joystick> joystick;
    };
    struct ButtonEvent {
        double time;
        bool pointer;
        Key key;
        vec2 position;
        bool down;
    };
    JoystickTrack& track(const std::string& name);

    std::vector<JoystickTrack> m_joysticks;
    std::vector<ButtonEvent> m_events; // in time order
    std::size_t m_nextEvent = 0;
    double m_start = 0;
    double m_elapsed = 0;
};

} // namespace engine
