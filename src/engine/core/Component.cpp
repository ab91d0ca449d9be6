/*
 * Connects a component to the engine services that do its work: enable changes go to the lifecycle
 * code, routines to the routine runner and delayed calls to the timer service. The component
 * passes itself as owner when it starts something, which is what lets the stop-all and cancel-all
 * calls pick out its own entries.
 */
#include "engine/core/Component.h"

#include "engine/Engine.h"
#include "engine/core/Lifecycle.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return m_object->transform(); }
const std::string& Component::name() const { return m_object->name(); }

void Component::setEnabled(bool enabled) {
    // Setting the same value again does nothing, so the lifecycle refresh runs only on a real
    // change.
    if (m_enabled == enabled || m_destroyed) return;
    m_enabled = enabled;
    Lifecycle::refreshComponent(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    // Tests the object and not the enabled flag, so a disabled component on an active object can
    // still start routines. A refusal returns 0.
    if (m_destroyed || !m_object->activeInHierarchy()) {
        Log::warning("Routine couldn't be started on '" + name() + "' because the object is inactive");
        return 0;
    }
    return Engine::get().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { Engine::get().routines().stop(id); }
void Component::stopAllRoutines() { Engine::get().routines().stopAll(*this); }

TimerId Component::invoke(std::function<void()> fn, float delaySeconds) {
    return Engine::get().timedCalls().add(this, std::move(fn), delaySeconds);
}

TimerId Component::invokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds) {
    // An interval of zero or less is refused with an error and the id 0, and nothing is scheduled.
    if (repeatSeconds <= 0) {
        Log::error("invokeRepeating on '" + name() + "' needs a repeat interval above 0");
        return 0;
    }
    return Engine::get().timedCalls().add(this, std::move(fn), delaySeconds, repeatSeconds);
}

void Component::cancelInvoke(TimerId id) { Engine::get().timedCalls().cancel(id); }
void Component::cancelAllInvokes() { Engine::get().timedCalls().cancelAll(*this); }
bool Component::isInvoking() const { return Engine::get().timedCalls().hasPending(*this); }

} // namespace engine
