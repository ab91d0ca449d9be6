#pragma once
// Easing curves: map linear progress in [0, 1] to eased progress. Every curve
// is exactly 0 at 0 and exactly 1 at 1 (so tweens land on their targets);
// Back curves overshoot in between.

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

// `t` is clamped to [0, 1].
float evaluateEase(Ease ease, float t);

} // namespace engine
