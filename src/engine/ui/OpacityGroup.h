#pragma once
// Opacity of an object and everything under it; the UI model multiplies the
// groups up the chain when it draws. Animators and tweens write `alpha`.

#include <algorithm>

#include "engine/core/Component.h"

namespace engine::ui {

class OpacityGroup : public Component {
public:
    float alpha() const { return m_alpha; }
    // Clamped to [0, 1].
    void setAlpha(float alpha) { m_alpha = alpha > 0 ? std::min(alpha, 1.0f) : 0.0f; }

private:
    float m_alpha = 1;
};

} // namespace engine::ui
