/*
 * Derives an emitter's playing state from its start time and a stopped flag whenever it is asked,
 * with no update step, and finds the main camera through a cached weak reference.
 */
#include "engine/render/Renderers.h"

#include "engine/core/Objects.h"
#include "engine/time/Time.h"

namespace engine {

void ParticleEmitter::play() {
    m_startedAt = Time::time();
    m_stopped = false;
    ++m_playCount;
}

void ParticleEmitter::stop() { m_stopped = true; }

bool ParticleEmitter::isPlaying() const {
    if (m_stopped || m_startedAt < 0) return false;
    // With duration 1 and no loop this is true at 0.5 s and false at 1.0 s, though m_stopped stays
    // false.
    return loop || Time::time() - m_startedAt < duration;
}

float ParticleEmitter::elapsed() const { return m_startedAt < 0 ? 0.0f : float(Time::time() - m_startedAt); }

Camera* Camera::main() {
    // Asked every frame: the last answer stands while it still qualifies.
    static WeakRef<Camera> last;
    if (Camera* c = last.get(); c && c->isActiveAndEnabled() && c->object().compareTag("MainCamera")) return c;
    last = nullptr;
    for (SceneObject* o : findAllWithTag("MainCamera")) {
        if (Camera* c = o->getComponent<Camera>(); c && c->isActiveAndEnabled()) {
            last = c;
            return c;
        }
    }
    return nullptr;
}

} // namespace engine
