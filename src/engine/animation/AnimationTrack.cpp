/*
 * Stores keyframes sorted by unique time and samples a value from the two around a given moment.
 */
#include "engine/animation/AnimationTrack.h"

#include <algorithm>

namespace engine {

void AnimationTrack::addKey(float time, vec3 value) {
    auto it = std::lower_bound(m_keys.begin(), m_keys.end(), time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != m_keys.end() && it->time == time)
        it->value = value;
    else
        m_keys.insert(it, Keyframe{time, value});
}

vec3 AnimationTrack::sample(float time) const {
    if (m_keys.empty()) return vec3(0);
    // Written as a negation so that a NaN time also yields the first key.
    if (!(time > m_keys.front().time)) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    // First key after `time`; there is one before it too, given the checks above.
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (m_property == AnimatedProperty::Active) return a.value;
    // Key times are unique, so the divisor is above zero. Keys of 0 at 0 s and 10 at 2 s give k =
    // 0.25 and a value of 2.5 at 0.5 s.
    const float k = (time - a.time) / (b.time - a.time);
    return a.value * (1 - k) + b.value * k;
}

} // namespace engine
