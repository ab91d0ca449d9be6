#pragma once
// The on-screen joystick the player steers with. Input sources set its axes
// (drags, keys, gamepads on the desktop; a script headless); game code reads
// them. Found by the name of its object, "Joystick" in this game's scenes.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace engine {

class Joystick : public Component {
public:
    // The first active object of that name that carries a Joystick, across loaded scenes.
    static Joystick* find(std::string_view objectName = "Joystick");

    // Each in [-1, 1]; zero inside the dead zone.
    float horizontal() const { return direction().x; }
    float vertical() const { return direction().y; }
    // Length at most 1.
    vec2 direction() const;

    // A vector longer than 1 is normalised; non-finite input counts as zero.
    void setAxes(float x, float y);
    void reset() { m_input = vec2(0); }
    // Inputs shorter than this read as zero (not rescaled); [0, 1).
    float deadZone() const { return m_deadZone; }
    void setDeadZone(float deadZone);

    // A hidden joystick must not keep steering.
    void onDisable() override { reset(); }

private:
    vec2 m_input{0};
    float m_deadZone = 0;
};

} // namespace engine
