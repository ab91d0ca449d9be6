#pragma once
// An axis-aligned rectangle in UI pixels (canvas or screen), y up: `min` is
// the bottom-left corner, `max` the top-right.

#include "engine/core/MathUtil.h"

namespace engine::ui {

struct Rect {
    vec2 min{0};
    vec2 max{0};

    static Rect fromPositionSize(vec2 position, vec2 size) { return {position, position + size}; }

    vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    vec2 center() const { return (min + max) * 0.5f; }
    bool empty() const { return !(max.x > min.x && max.y > min.y); }
    // Half-open, so neighbouring rects never both contain a point.
    bool contains(vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine::ui
