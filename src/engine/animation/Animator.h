#pragma once
// A state machine of keyframed clips on a scene object. Each frame (step 6)
// the current state's clip advances, its events fire, at most one transition
// is taken, and the clip's pose is written to the target objects. A disabled
// animator holds its pose.
//
// Clip events name an operation; bind the name on the animator, either to a
// component method looked up on this object when the event fires, or to any
// callable:
//
//   animator->bindEvent("Explode", &ExplosionManager::Explode);
//   animator->bindEvent("Shown", [this] { onShown(); });

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/animation/AnimatorParameters.h"
#include "engine/animation/AnimatorState.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Animator final : public Component {
public:
    // The first state added is where the animator starts.
    AnimatorState& addState(std::string name, AnimationClip clip = {});
    AnimatorState* findState(std::string_view name);
    void setDefaultState(std::string_view name);
    // Checked before the current state's own transitions.
    AnimatorTransition& addAnyStateTransition(std::string to);

    AnimatorParameters& parameters() { return m_params; }
    void setFloat(std::string_view name, float v) { m_params.setFloat(name, v); }
    void setInt(std::string_view name, int v) { m_params.setInt(name, v); }
    void setBool(std::string_view name, bool v) { m_params.setBool(name, v); }
    void setTrigger(std::string_view name) { m_params.setTrigger(name); }
    void resetTrigger(std::string_view name) { m_params.resetTrigger(name); }
    float getFloat(std::string_view name) const { return m_params.getFloat(name); }
    int getInt(std::string_view name) const { return m_params.getInt(name); }
    bool getBool(std::string_view name) const { return m_params.getBool(name); }
    bool isTriggerSet(std::string_view name) const { return m_params.isTriggerSet(name); }

    // Enters the state at once, from its start (even when already in it).
    void play(std::string_view state);
    bool isInState(std::string_view name) const;
    // Empty before the first frame unless play() was called.
    const std::string& currentStateName() const;
    // Seconds into the current state, speed applied.
    float stateTime() const { return float(m_time); }
    // 1 = one pass of the current clip.
    float normalizedTime() const;

    // Multiplies every state's speed; negative counts as 0.
    float speed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed > 0 ? speed : 0.0f; }
    // For poses that only change what is drawn (a wobble, a pulse): where no
    // frames are drawn, time, events and transitions go on as ever and only
    // the pose is left unwritten.
    void setDrawnOnly(bool on) { m_drawnOnly = on; }
    bool unscaledTime() const { return m_unscaled; }
    void setUnscaledTime(bool unscaled) { m_unscaled = unscaled; }

    void bindEvent(std::string operation, std::function<void()> fn);
    // Calls `method` on this object's first component of type T when the event fires.
    template <class T>
    void bindEvent(std::string operation, void (T::*method)());

    void awake() override;

private:
    friend class AnimatorSystem;
    // Returns false when the receiver is missing.
    using Receiver = std::function<bool(SceneObject&)>;
    void bindReceiver(std::string operation, Receiver receiver);

    void tick();
    void enter(AnimatorState& state);
    void advance(double dt);
    void fireEvents(double from, double to, bool includeStart);
    // False when the state changed or the animator died meanwhile: stop firing.
    bool callEvent(const std::string& operation, std::uint64_t serial);
    void takeTransition();
    bool fire(const AnimatorTransition& t);
    void applyPose();
    double clipTime() const;
    SceneObject* resolve(const std::string& path);
    void warnOnce(const std::string& key, const std::string& text);
    bool guarded(const char* what, const std::function<void()>& fn);

    std::deque<AnimatorState> m_states;
    std::deque<AnimatorTransition> m_anyState;
    AnimatorState* m_default = nullptr;
    AnimatorState* m_current = nullptr;
    AnimatorParameters m_params;
    std::map<std::string, Receiver, std::less<>> m_receivers;
    std::set<std::string> m_warned;
    double m_time = 0;
    bool m_fresh = true; // events at time 0 are still due
    std::uint64_t m_enterSerial = 0;
    float m_speed = 1;
    bool m_unscaled = false;
    bool m_drawnOnly = false;
};

template <class T>
void Animator::bindEvent(std::string operation, void (T::*method)()) {
    bindReceiver(std::move(operation), [method](SceneObject& o) {
        T* c = o.getComponent<T>();
        if (c) (c->*method)();
        return c != nullptr;
    });
}

} // namespace engine
