#pragma once
// A handle to one tween: an id, cheap to copy and safe to keep after the tween
// has ended (every call on an ended tween does nothing). Settings chain:
//
//   tween::localScale(*panel, vec3(1), 0.3f).setEase(Ease::OutBack).onComplete([] { ... });

#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

namespace engine {

class SceneObject;

class Tween {
public:
    Tween() = default;
    explicit Tween(TweenId id) : m_id(id) {}

    TweenId id() const { return m_id; }
    // False once it has completed, been killed, or lost its target.
    bool isActive() const;

    // Default OutQuad.
    Tween& setEase(Ease ease);
    // Seconds before it starts; start values are captured when it starts.
    Tween& setDelay(float seconds);
    // `loops`: 1 plays once, -1 repeats for ever.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    // True: runs on unscaled time, so it keeps moving while the game is paused by the time scale.
    Tween& setUpdate(bool unscaledTime);
    Tween& onComplete(std::function<void()> fn);
    // Ties a value tween to an object's lifetime (transform tweens are tied to theirs already).
    Tween& setTarget(SceneObject& target);

    void kill(bool complete = false);

private:
    TweenId m_id = 0;
};

} // namespace engine
