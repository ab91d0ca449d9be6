/*
 * Holds a drag as an origin and a latest position, and turns drags, keys or raw gamepad values
 * into steering axes of length at most 1.
 */
#include "backend/desktop/input/JoystickDrag.h"

#include <algorithm>
#include <cmath>

namespace backend::desktop {

using engine::vec2;

// The minimum of 1 keeps axes() from dividing by zero; NaN or infinity gives 80.
void JoystickDrag::setRadius(float pixels) { m_radius = std::isfinite(pixels) ? std::max(1.0f, pixels) : 80.0f; }

void JoystickDrag::begin(vec2 origin) {
    m_active = true;
    m_origin = origin;
    m_position = origin;
}

void JoystickDrag::move(vec2 position) {
    if (m_active && std::isfinite(position.x) && std::isfinite(position.y)) m_position = position;
}

void JoystickDrag::end() { m_active = false; }

vec2 JoystickDrag::axes() const {
    if (!m_active) return vec2(0);
    const vec2 v = (m_position - m_origin) / m_radius;
    const float len = glm::length(v);
    return len > 1 ? v / len : v;
}

vec2 keyboardAxes(bool up, bool down, bool left, bool right) {
    const vec2 v(float(right) - float(left), float(up) - float(down));
    const float len = glm::length(v);
    return len > 0 ? v / len : v;
}

vec2 gamepadAxes(std::int16_t x, std::int16_t y, float deadZone) {
    // The clamp is for -32768, which would give slightly less than -1. y is negated because SDL's
    // axis grows downwards.
    const vec2 raw(std::max(-1.0f, float(x) / 32767.0f), -std::max(-1.0f, float(y) / 32767.0f));
    const float len = glm::length(raw);
    const float dz = std::clamp(deadZone, 0.0f, 0.95f);
    if (len <= dz) return vec2(0);
    // Starts from zero at the dead zone's edge instead of jumping: with 0.2, a length of 0.6 gives
    // 0.4 / 0.8 = 0.5.
    const float scaled = std::min(1.0f, (len - dz) / (1 - dz));
    return raw / len * scaled;
}

vec2 combineSteering(const JoystickDrag& drag, vec2 keys, vec2 pad) {
    // Wins even when its axes are zero.
    if (drag.active()) return drag.axes();
    if (keys != vec2(0)) return keys;
    return pad;
}

} // namespace backend::desktop
