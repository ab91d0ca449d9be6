#pragma once
// Base of every behaviour attached to a scene object. The engine calls the
// virtual hooks at fixed points of the frame (see Engine.h for the order);
// a component only receives frame, physics and contact calls while it is
// enabled and its object is active in the hierarchy.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/EngineObject.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/WeakRef.h"
#include "engine/routines/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Contact;

using TimerId = std::uint64_t;


class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *m_object; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Enabled, object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const { return m_live; }
    bool isPendingDestroy() const { return m_pendingDestroy; }
    bool startedOnce() const { return m_started; }

    // Lifecycle hooks, in the order a component meets them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Physics notifications (enabled components only).
    virtual void onContactBegin(const Contact&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    // Application notifications (sent to every live component).
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}

    // Routines: run until their first wait at once, then resume once per frame.
    // They end when this component is destroyed or its object deactivated.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Timed calls in scaled time; cancelled when this component is destroyed.
    TimerId invoke(std::function<void()> fn, float delaySeconds);
    TimerId invokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds);
    void cancelInvoke(TimerId id);
    void cancelAllInvokes();
    bool isInvoking() const;

    template <class T> T* getComponent() const;

    // Frame hooks this component's class has (all of them unless it was added by type).
    std::uint8_t frameHooks() const { return m_frameHooks; }

private:
    friend class Lifecycle;
    SceneObject* m_object = nullptr;
    std::uint8_t m_frameHooks = kAllFrameHooks;
    bool m_enabled = true;
    bool m_live = false;      // onEnable delivered and onDisable not yet
    bool m_awoken = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_pendingDestroy = false;
    bool m_destroyed = false;
};

} // namespace engine

#include "engine/core/SceneObject.h"

template <class T>
T* engine::Component::getComponent() const {
    return m_object->getComponent<T>();
}
