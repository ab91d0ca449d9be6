#pragma once
// What a tween writes to. The built-in kinds live in TweenFactory.cpp; other
// modules (UI fades, audio volumes) add their own by implementing this.

namespace engine {

class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    // Once, when the tween starts (after its delay): capture start values here,
    // so a tween queued behind another starts from where that one ended.
    virtual void begin() {}
    // Eased progress: 0 at the start, exactly 1 at the end (Back easing overshoots).
    virtual void apply(float progress) = 0;
};

} // namespace engine
