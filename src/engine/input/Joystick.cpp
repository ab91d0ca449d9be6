/*
 * Keeps one steering vector that input sources overwrite and game code reads. Bad input is cleaned
 * when stored, while the dead zone is applied on reading, so a new dead zone also affects the
 * vector already held.
 */
#include "engine/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Objects.h"

namespace engine {

Joystick* Joystick::find(std::string_view objectName) {
    // Asked every frame: the last answer stands while it still qualifies.
    static WeakRef<Joystick> last;
    if (Joystick* j = last.get(); j && j->object().activeInHierarchy() && j->object().name() == objectName &&
                                  j->object().getComponent<Joystick>() == j)
        return j;
    Joystick* found = nullptr;
    forEachObject([&](SceneObject& o) {
        // An object of that name without a Joystick leaves this null.
        if (o.name() == objectName) found = o.getComponent<Joystick>();
        return found == nullptr;
    });
    last = found;
    return found;
}

vec2 Joystick::direction() const {
    if (m_deadZone > 0 && glm::length(m_input) < m_deadZone) return vec2(0);
    return m_input;
}

void Joystick::setAxes(float x, float y) {
    vec2 v(std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f);
    const float len = glm::length(v);
    // (3, 4) has length 5 and becomes (0.6, 0.8).
    if (len > 1) v /= len;
    m_input = glm::clamp(v, vec2(-1), vec2(1));
}

void Joystick::setDeadZone(float deadZone) {
    // std::clamp would pass a NaN through.
    m_deadZone = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, 0.99f) : 0.0f;
}

} // namespace engine
