/*
 * Forwards each call on a tween handle to the Tweens service by id. The service is looked up every
 * time with Tweens::find(), so a handle that outlives the engine does nothing instead of failing,
 * and the setters still return *this to keep chains working.
 */
#include "engine/tween/Tween.h"

namespace engine {

bool Tween::isActive() const {
    Tweens* t = Tweens::find();
    // A default handle has id 0, which the service treats as no tween.
    return t && t->isActive(m_id);
}

Tween& Tween::setEase(Ease ease) {
    if (Tweens* t = Tweens::find()) t->setEase(m_id, ease);
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (Tweens* t = Tweens::find()) t->setDelay(m_id, seconds);
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (Tweens* t = Tweens::find()) t->setLoops(m_id, loops, type);
    return *this;
}

Tween& Tween::setUpdate(bool unscaledTime) {
    if (Tweens* t = Tweens::find()) t->setUnscaled(m_id, unscaledTime);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (Tweens* t = Tweens::find()) t->setOnComplete(m_id, std::move(fn));
    return *this;
}

Tween& Tween::setTarget(SceneObject& target) {
    if (Tweens* t = Tweens::find()) t->setTarget(m_id, &target);
    return *this;
}

void Tween::kill(bool complete) {
    if (Tweens* t = Tweens::find()) t->kill(m_id, complete);
}

} // namespace engine
