#include "content/components/ClearOfCoveredTop.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace content {

using namespace engine;

void ClearOfCoveredTop::lateUpdate() {
    // Nothing covers the screen (always so headless): the element rests where
    // it is, and its screen rectangle is not worth working out.
    if (m_restKnown && m_drop == 0 && !ui::Screen::anyCovered()) return;
    auto* rect = object().getComponent<ui::RectTransform>();
    const auto* canvas = object().getComponentInParent<ui::Canvas>();
    if (!rect || !canvas) return;
    const float scale = canvas->scaleFactor();
    if (!(scale > 0)) return;
    if (!m_restKnown) {
        m_rest = rect->anchoredPosition();
        m_restKnown = true;
    }
    // Only the width decides, so an element's own pop or drop never changes it.
    const ui::Rect at = rect->screenRect();
    const float drop = ui::Screen::coveredFromTop(at.min.x, at.max.x) / scale;
    if (drop == m_drop) return;
    m_drop = drop;
    rect->setAnchoredPosition(m_rest - vec2(0, drop));
}

} // namespace content
