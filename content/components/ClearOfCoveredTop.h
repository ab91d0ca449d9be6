#pragma once
// Keeps a top-anchored UI element (a line of the match HUD) below whatever
// covers the top of the screen above it (an ad banner): while something
// there overlaps its width, the element drops by as much as that area reaches
// down, and goes back when it is gone.

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace content {

class ClearOfCoveredTop : public engine::Component {
public:
    void lateUpdate() override;
    // The current drop, in canvas pixels (0: nothing covers the top above it).
    float drop() const { return m_drop; }

private:
    bool m_restKnown = false;
    engine::vec2 m_rest{0};
    float m_drop = 0;
};

} // namespace content
