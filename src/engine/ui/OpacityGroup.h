#pragma once
// Opacity of an object and everything under it; the UI model multiplies the
// groups up the chain when it draws. Animators and tweens write `alpha`.
// A group also gates the pointer for its subtree: `interactable` off leaves
// the elements drawn but unresponsive; `blocksRaycasts` off (or an alpha of
// 0) lets the pointer fall through to whatever lies beneath.

#include <algorithm>

#include "engine/core/Component.h"

namespace engine::ui {

class OpacityGroup : public Component {
public:
    float alpha() const { return m_alpha; }
    // Clamped to [0, 1].
    void setAlpha(float alpha) { m_alpha = alpha > 0 ? std::min(alpha, 1.0f) : 0.0f; }

    ~OpacityGroup() override;
    bool interactable() const { return m_interactable; }
    void setInteractable(bool on);
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void setBlocksRaycasts(bool on) { m_blocksRaycasts = on; }

    // Groups with interactable off, not yet freed. While there are none every
    // control is free to interact without walking up the tree to ask.
    static int refusingCount() { return s_refusing; }

private:
    static int s_refusing;
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

} // namespace engine::ui
