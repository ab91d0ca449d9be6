/*
 * Runs an animator's state machine: tick() moves the clip time on, fires the events passed, takes
 * at most one transition and writes the pose. Every state change goes through enter(), which
 * resets the time and raises m_enterSerial. User callbacks may call back into the animator, so
 * event firing compares that serial after each call and stops once the state it was working on has
 * been left. Callbacks run through guarded(), and problems that would recur each frame are logged
 * through warnOnce().
 */
#include "engine/animation/Animator.h"

#include "engine/Engine.h"

#include <cmath>
#include <exception>

#include "engine/animation/AnimatorSystem.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/OpacityGroup.h"

namespace engine {
namespace {
// A huge step over a very short looping clip fires each event at most this many times.
constexpr long long kMaxPassesPerFrame = 64;
// Lets currentStateName() return a reference even when there is no state.
const std::string kNoState;
} // namespace

void Animator::awake() { AnimatorSystem::get().add(*this); }

AnimatorState& Animator::addState(std::string name, AnimationClip clip) {
    if (findState(name)) Log::warning("Animator on '" + object().name() + "' has two states named '" + name + "'");
    // A deque keeps existing elements in place as it grows, so m_default, m_current and the
    // references handed out stay valid. With a repeated name both states are kept, but lookups
    // find the first.
    AnimatorState& s = m_states.emplace_back();
    s.name = std::move(name);
    s.clip = std::move(clip);
    if (!m_default) m_default = &s;
    return s;
}

AnimatorState* Animator::findState(std::string_view name) {
    for (AnimatorState& s : m_states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Matters only until a state is entered, as tick() reads the default just once there is no current
// state. An unknown name leaves the old default.
void Animator::setDefaultState(std::string_view name) {
    if (AnimatorState* s = findState(name))
        m_default = s;
    else
        Log::warning("Animator on '" + object().name() + "': no state '" + std::string(name) + "'");
}

// The target is looked up by name when the transition fires, so it may be added later.
AnimatorTransition& Animator::addAnyStateTransition(std::string to) {
    AnimatorTransition& t = m_anyState.emplace_back();
    t.to = std::move(to);
    return t;
}

void Animator::play(std::string_view state) {
    if (AnimatorState* s = findState(state))
        enter(*s);
    else
        Log::warning("Animator on '" + object().name() + "': no state '" + std::string(state) + "' to play");
}

bool Animator::isInState(std::string_view name) const { return m_current && m_current->name == name; }

const std::string& Animator::currentStateName() const { return m_current ? m_current->name : kNoState; }

float Animator::normalizedTime() const {
    if (!m_current) return 0;
    const float len = m_current->clip.length();
    // Time is not wrapped or capped: 5 seconds into a 2 second clip gives 2.5, looping or not. A
    // clip without length counts as one full pass.
    return len > 0 ? float(m_time / len) : 1.0f;
}

void Animator::bindEvent(std::string operation, std::function<void()> fn) {
    if (!fn) return;
    bindReceiver(std::move(operation), [fn = std::move(fn)](SceneObject&) {
        fn();
        return true;
    });
}

void Animator::bindReceiver(std::string operation, Receiver receiver) {
    m_receivers[std::move(operation)] = std::move(receiver);
}

void Animator::tick() {
    if (!isActiveAndEnabled() || m_states.empty()) return;
    // m_default is set whenever there is a state, since addState() fills it with the first.
    if (!m_current) enter(*m_default);
    const double base = m_unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    double stateSpeed = m_current->speed;
    if (!m_current->speedParameter.empty()) stateSpeed *= m_params.getFloat(m_current->speedParameter);
    // Clamping at 0 means a negative state speed or parameter holds the clip still and time never
    // runs backwards. With a 0.02 second frame, animator speed 2 and state speed 1.5, the clip
    // moves 0.06 seconds.
    advance(base * m_speed * std::max(0.0, stateSpeed));
    // An event may have disabled or destroyed us: then hold the pose.
    if (!isAlive() || !isActiveAndEnabled()) return;
    // Before the pose, so a newly entered state shows its first pose in this same frame; its
    // events at time 0 follow on the next tick.
    takeTransition();
    if (m_drawnOnly) {
        const Engine* engine = Engine::tryGet();
        if (!engine || !engine->drawsFrames()) return;
    }
    applyPose();
}

void Animator::enter(AnimatorState& state) {
    if (m_current && m_current->onExit) guarded("onExit", m_current->onExit);
    m_current = &state;
    m_time = 0;
    m_fresh = true;
    // Changes even when the same state is entered again, which comparing m_current would miss.
    ++m_enterSerial;
    // Last, so that a play() made from the callback finds this entry complete and its own state
    // stands.
    if (state.onEnter) guarded("onEnter", state.onEnter);
}

void Animator::advance(double dt) {
    const double from = m_time;
    const bool includeStart = m_fresh;
    // The flag and the time are both updated before events fire: a handler that calls play()
    // resets them, and nothing here overwrites that afterwards.
    m_fresh = false;
    m_time += dt;
    fireEvents(from, m_time, includeStart);
}

void Animator::fireEvents(double from, double to, bool includeStart) {
    const AnimationClip& clip = m_current->clip;
    if (clip.events().empty()) return;
    const std::uint64_t serial = m_enterSerial;
    const double len = clip.length();
    // Windows (from, to] of successive frames tile the timeline, so each event time is hit exactly once.
    auto due = [&](double t, double end) { return (t > from || (includeStart && t >= from)) && t <= end; };
    if (!clip.loop() || len <= 0) {
        // Time past the end counts as the end: in a 1 second clip a step from 0.9 to 1.1 fires an
        // event at 1.0, while one at 1.2 never fires.
        const double end = len > 0 ? std::min(to, len) : to;
        for (const AnimationEvent& e : clip.events()) {
            if (due(e.time, end) && !callEvent(e.operation, serial)) return;
        }
        return;
    }
    // Passes are whole loops since entry. With a 2 second clip, a step from 3.9 to 4.1 covers
    // passes 1 and 2, so an event at 2.0 and one at 0 both fire, at time 4.0.
    const long long last = (long long)std::floor(to / len);
    // A very long step drops the oldest passes: from 0 to 100 over a 1 second clip starts at pass
    // 36.
    const long long first = std::max((long long)std::floor(from / len), last - kMaxPassesPerFrame);
    for (long long pass = first; pass <= last; ++pass) {
        for (const AnimationEvent& e : clip.events()) {
            if (due(double(pass) * len + e.time, to) && !callEvent(e.operation, serial)) return;
        }
    }
}

bool Animator::callEvent(const std::string& operation, std::uint64_t serial) {
    auto it = m_receivers.find(operation);
    if (it == m_receivers.end()) {
        warnOnce("event:" + operation, "Animator on '" + object().name() + "': nothing bound to event '" + operation + "'");
    } else {
        // Copied: the handler may rebind its own name.
        Receiver receiver = it->second;
        // Starts true so that a receiver that throws is logged as an exception and not also
        // reported as missing.
        bool found = true;
        guarded(operation.c_str(), [&] { found = receiver(object()); });
        if (!found)
            warnOnce("receiver:" + operation,
                     "Animator on '" + object().name() + "': no component to receive event '" + operation + "'");
    }
    return isAlive() && serial == m_enterSerial;
}

// Earlier transitions win. One whose target is unknown does not block those after it.
void Animator::takeTransition() {
    const float norm = normalizedTime();
    for (const AnimatorTransition& t : m_anyState) {
        // Otherwise a condition that stays true would restart its own state every frame.
        if (!t.canTransitionToSelf && t.to == m_current->name) continue;
        if (t.ready(m_params, norm) && fire(t)) return;
    }
    for (const AnimatorTransition& t : m_current->transitions) {
        // Must return after a hit: m_current has changed, and this loop walks the old state's
        // list.
        if (t.ready(m_params, norm) && fire(t)) return;
    }
}

bool Animator::fire(const AnimatorTransition& t) {
    AnimatorState* target = findState(t.to);
    // Looked up before the triggers are consumed, so a failed transition leaves them set.
    if (!target) {
        warnOnce("state:" + t.to, "Animator on '" + object().name() + "': transition to unknown state '" + t.to + "'");
        return false;
    }
    // Before enter(), so a trigger set again by onExit or onEnter is kept.
    t.consumeTriggers(m_params);
    enter(*target);
    return true;
}

double Animator::clipTime() const {
    const double len = m_current->clip.length();
    if (len <= 0) return 0;
    // At 5 seconds a 2 second clip is sampled at 1 if it loops, and otherwise held at 2.
    return m_current->clip.loop() ? std::fmod(m_time, len) : std::min(m_time, len);
}

void Animator::applyPose() {
    const float t = float(clipTime());
    for (const AnimationTrack& track : m_current->clip.tracks()) {
        // Resolved anew for each pose, so renamed or replaced children are followed; a missing one
        // skips only its own track.
        SceneObject* target = resolve(track.path());
        if (!target) {
            warnOnce("path:" + track.path(),
                     "Animator on '" + object().name() + "': no object at path '" + track.path() + "'");
            continue;
        }
        const vec3 v = track.sample(t);
        switch (track.property()) {
        case AnimatedProperty::Opacity:
            if (auto* group = target->getComponent<ui::OpacityGroup>())
                group->setAlpha(v.x);
            else
                warnOnce("opacity:" + track.path(), "Animator on '" + object().name() + "': '" + target->name() +
                                                        "' has no OpacityGroup to fade");
            break;
        case AnimatedProperty::LocalScale: target->transform().setLocalScale(v); break;
        case AnimatedProperty::LocalPosition: target->transform().setLocalPosition(v); break;
        case AnimatedProperty::Active:
            // Touches the flag only when it differs, as a held key would otherwise set it every
            // frame.
            if (target->activeSelf() != (v.x >= 0.5f)) target->setActive(v.x >= 0.5f);
            break;
        }
    }
}

SceneObject* Animator::resolve(const std::string& path) {
    if (path.empty()) return &object();
    Transform* t = transform().find(path);
    return t ? &t->object() : nullptr;
}

void Animator::warnOnce(const std::string& key, const std::string& text) {
    // insert() reports true only for a new key, so each problem is logged once per animator. The
    // prefixes keep an event and a path of the same name apart.
    if (m_warned.insert(key).second) Log::warning(text);
}

// An exception stops at the callback: a throwing onExit, for example, is logged and the new state
// is still entered.
bool Animator::guarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& ex) {
        Log::error("Exception in animator " + std::string(what) + " on '" + object().name() + "': " + ex.what());
    } catch (...) {
        Log::error("Exception in animator " + std::string(what) + " on '" + object().name() + "': unknown exception");
    }
    return false;
}

} // namespace engine
