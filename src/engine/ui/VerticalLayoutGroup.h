#pragma once
// Stacks the active children of its object top to bottom, each as tall as
// its RectTransform's sizeDelta.y. Their anchors and anchored positions are
// ignored; their local scale still applies. Slots are computed whenever the
// tree is walked, so a child shown or hidden moves the others at once.

#include <optional>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

enum class HorizontalAlignment { Left, Center, Right };

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

class VerticalLayoutGroup : public Component {
public:
    const Padding& padding() const { return m_padding; }
    void setPadding(const Padding& padding) { m_padding = padding; }
    float spacing() const { return m_spacing; }
    void setSpacing(float spacing) { m_spacing = spacing; }
    // On: children span the padded width; off: they keep sizeDelta.x, aligned.
    bool controlsChildWidth() const { return m_controlsWidth; }
    void setControlsChildWidth(bool on) { m_controlsWidth = on; }
    HorizontalAlignment childAlignment() const { return m_alignment; }
    void setChildAlignment(HorizontalAlignment alignment) { m_alignment = alignment; }

    // `child`'s slot inside `rect` (this object's rect); null for objects that
    // are not active children with a RectTransform.
    std::optional<Rect> slotOf(const SceneObject& child, const Rect& rect) const;

private:
    Padding m_padding;
    float m_spacing = 0;
    bool m_controlsWidth = true;
    HorizontalAlignment m_alignment = HorizontalAlignment::Left;
};

} // namespace engine::ui
