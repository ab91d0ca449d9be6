#include "engine/animation/AnimatorSystem.h"

#include "engine/animation/Animator.h"

namespace engine {

AnimatorSystem& AnimatorSystem::get() { return Engine::get().service<AnimatorSystem>(); }

void AnimatorSystem::add(Animator& animator) { m_animators.emplace_back(&animator); }

void AnimatorSystem::animate() {
    // Animators made during the walk (by events) start next frame.
    const std::size_t count = m_animators.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Animator* a = m_animators[i].get()) a->tick();
    }
    std::erase_if(m_animators, [](const WeakRef<Animator>& a) { return !a; });
}

} // namespace engine
