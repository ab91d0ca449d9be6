/*
 * Builds a clip through chainable calls: the typed key helpers funnel into key(), which finds or
 * creates the track for a path and property, while event() keeps its own list. Times are clamped
 * to zero or above, and a non-finite time leaves the clip unchanged. Keys and events stay in time
 * order, which length() relies on.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A negative or non-finite length becomes 0, so length() derives it.
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : m_name(std::move(name)), m_length(std::isfinite(length) ? std::max(0.0f, length) : 0.0f), m_loop(loop) {}

float AnimationClip::length() const {
    // An explicit length wins even when keys or events lie beyond it. Otherwise the latest of them
    // decides: keys ending at 0.5 and an event at 0.8 give 0.8.
    if (m_length > 0) return m_length;
    float end = 0;
    for (const AnimationTrack& t : m_tracks) end = std::max(end, t.endTime());
    if (!m_events.empty()) end = std::max(end, m_events.back().time);
    return end;
}

AnimationClip& AnimationClip::key(std::string_view path, AnimatedProperty property, float time, vec3 value) {
    if (!std::isfinite(time)) return *this;
    auto it = std::find_if(m_tracks.begin(), m_tracks.end(),
                           [&](const AnimationTrack& t) { return t.path() == path && t.property() == property; });
    if (it == m_tracks.end()) {
        m_tracks.emplace_back(std::string(path), property);
        it = m_tracks.end() - 1;
    }
    it->addKey(std::max(0.0f, time), value);
    return *this;
}

AnimationClip& AnimationClip::opacityKey(std::string_view path, float time, float alpha) {
    return key(path, AnimatedProperty::Opacity, time, vec3(alpha, 0, 0));
}

AnimationClip& AnimationClip::scaleKey(std::string_view path, float time, vec3 scale) {
    return key(path, AnimatedProperty::LocalScale, time, scale);
}

AnimationClip& AnimationClip::positionKey(std::string_view path, float time, vec3 localPosition) {
    return key(path, AnimatedProperty::LocalPosition, time, localPosition);
}

AnimationClip& AnimationClip::activeKey(std::string_view path, float time, bool active) {
    return key(path, AnimatedProperty::Active, time, vec3(active ? 1.0f : 0.0f, 0, 0));
}

AnimationClip& AnimationClip::event(float time, std::string operation) {
    if (!std::isfinite(time)) return *this;
    AnimationEvent e{std::max(0.0f, time), std::move(operation)};
    // upper_bound places an event after those at the same time, so equal times fire in the order
    // added.
    auto it = std::upper_bound(m_events.begin(), m_events.end(), e.time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    m_events.insert(it, std::move(e));
    return *this;
}

} // namespace engine
