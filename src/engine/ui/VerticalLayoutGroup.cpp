/*
 * Finds one child's slot by walking the siblings in order from the padded top edge downwards, with
 * y growing upwards; nothing is kept between calls.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/ui/RectTransform.h"

namespace engine::ui {

std::optional<Rect> VerticalLayoutGroup::slotOf(const SceneObject& child, const Rect& rect) const {
    if (child.parent() != &object() || !child.activeSelf()) return std::nullopt;
    float top = rect.max.y - m_padding.top;
    const float left = rect.min.x + m_padding.left;
    const float width = rect.width() - m_padding.left - m_padding.right;
    for (const auto& sibling : object().children()) {
        const RectTransform* laid = sibling->getComponent<RectTransform>();
        // A skipped sibling takes neither height nor spacing, so it leaves no gap.
        if (!sibling->isAlive() || !sibling->activeSelf() || !laid) continue;
        const vec2 size = laid->sizeDelta();
        if (sibling.get() == &child) {
            const float w = m_controlsWidth ? width : size.x;
            float x = left;
            if (m_alignment == HorizontalAlignment::Center) x = left + (width - w) * 0.5f;
            if (m_alignment == HorizontalAlignment::Right) x = left + width - w;
            return Rect{{x, top - size.y}, {x + w, top}};
        }
        // Reached only for siblings ahead of the child. From a top of 100, a height of 20 and
        // spacing 5 put the next slot's top at 75.
        top -= size.y + m_spacing;
    }
    return std::nullopt;
}

} // namespace engine::ui
