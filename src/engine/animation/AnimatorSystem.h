#pragma once
// Advances every live animator in frame step 6, in the order they were made.
// Animators join on awake; nothing else needs to call this.

#include <vector>

#include "engine/Engine.h"
#include "engine/core/WeakRef.h"

namespace engine {

class Animator;

class AnimatorSystem final : public EngineSystem {
public:
    static AnimatorSystem& get();

    void add(Animator& animator);
    void animate() override;

private:
    std::vector<WeakRef<Animator>> m_animators;
};

} // namespace engine
