#pragma once
// Steering maths for the desktop: a drag on the free part of the screen acts
// as a virtual stick centred where it began; keys and a gamepad's left stick
// give the same axes. Screen positions have their origin at the bottom-left,
// so dragging up steers forward (+Y).

#include <cstdint>

#include "engine/core/MathUtil.h"

namespace backend::desktop {

class JoystickDrag {
public:
    explicit JoystickDrag(float radiusPixels = 80) { setRadius(radiusPixels); }

    // Pixels from the centre to full deflection; at least 1.
    void setRadius(float pixels);
    float radius() const { return m_radius; }

    void begin(engine::vec2 origin);
    void move(engine::vec2 position);
    void end();

    bool active() const { return m_active; }
    engine::vec2 origin() const { return m_origin; }
    // Length at most 1; zero when no drag is active.
    engine::vec2 axes() const;

private:
    float m_radius = 80;
    bool m_active = false;
    engine::vec2 m_origin{0};
    engine::vec2 m_position{0};
};

// Opposite keys cancel; diagonals have length 1.
engine::vec2 keyboardAxes(bool up, bool down, bool left, bool right);

// SDL axis values (y grows downwards) to steering axes; inside the dead zone
// (a fraction of full travel) reads zero and the rest is rescaled to [0, 1].
engine::vec2 gamepadAxes(std::int16_t x, std::int16_t y, float deadZone = 0.2f);

// A drag wins over keys, keys over the gamepad.
engine::vec2 combineSteering(const JoystickDrag& drag, engine::vec2 keys, engine::vec2 pad);

} // namespace backend::desktop
