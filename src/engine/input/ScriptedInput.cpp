/*
 * Plays timed key, pointer and joystick values against a clock that attached() starts. A poll
 * first applies the events that have come due, each one once, by moving m_nextEvent forward. It
 * then looks up the current value of each joystick track afresh, so a joystick found late still
 * gets the value in force.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/time/Time.h"

namespace engine {

// The reference holds only until another track is added, as push_back may move the elements.
ScriptedInput::JoystickTrack& ScriptedInput::track(const std::string& name) {
    for (JoystickTrack& t : m_joysticks) {
        if (t.name == name) return t;
    }
    m_joysticks.push_back({name, nullptr, {}, {}});
    return m_joysticks.back();
}

void ScriptedInput::driveJoystick(std::function<vec2(double)> axes, std::string joystick) {
    track(joystick).fn = std::move(axes);
}

void ScriptedInput::joystickAt(double time, vec2 axes, std::string joystick) {
    auto& keys = track(joystick).keys;
    // upper_bound puts an equal time after those already there, so the last one added wins.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](double t, const auto& k) { return t < k.first; });
    keys.insert(it, {time, axes});
}

void ScriptedInput::keyAt(double time, Key key, bool down) {
    ButtonEvent e{time, false, key, vec2(0), down};
    // The search skips events already applied. Inserting among them would shift the list under
    // m_nextEvent and replay one. A late event goes ahead of the later pending ones instead.
    auto it = std::upper_bound(m_events.begin() + std::ptrdiff_t(m_nextEvent), m_events.end(), time,
                               [](double t, const ButtonEvent& ev) { return t < ev.time; });
    m_events.insert(it, e);
}

void ScriptedInput::pointerAt(double time, vec2 position, bool down) {
    ButtonEvent e{time, true, Key::Up, position, down};
    auto it = std::upper_bound(m_events.begin() + std::ptrdiff_t(m_nextEvent), m_events.end(), time,
                               [](double t, const ButtonEvent& ev) { return t < ev.time; });
    m_events.insert(it, e);
}

void ScriptedInput::attached() { m_start = Time::unscaledTime(); }

void ScriptedInput::poll(Input& input) {
    m_elapsed = Time::unscaledTime() - m_start;
    // Events already in the past when added still apply, in order.
    while (m_nextEvent < m_events.size() && m_events[m_nextEvent].time <= m_elapsed + 1e-9) {
        const ButtonEvent& e = m_events[m_nextEvent++];
        if (e.pointer)
            input.setPointer(e.position, e.down);
        else
            input.setKey(e.key, e.down);
    }
    for (JoystickTrack& t : m_joysticks) {
        if (!t.joystick) t.joystick.reset(Joystick::find(t.name));
        Joystick* j = t.joystick.get();
        if (!j) continue;
        // A function takes precedence over timed keys on the same track.
        if (t.fn) {
            const vec2 v = t.fn(m_elapsed);
            j->setAxes(v.x, v.y);
            continue;
        }
        auto it = std::upper_bound(t.keys.begin(), t.keys.end(), m_elapsed + 1e-9,
                                   [](double time, const auto& k) { return time < k.first; });
        // With keys at 0.5 and 2.0, time 1.2 uses the one at 0.5. Before the first key the axes
        // are left alone.
        if (it != t.keys.begin()) j->setAxes(std::prev(it)->second.x, std::prev(it)->second.y);
    }
}

} // namespace engine
