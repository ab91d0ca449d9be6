#pragma once
// Lays the active children of a row out side by side, centred, so buttons
// that come and go (buy, watch a video, select, play) never leave a gap.

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace content {

class CentredRow : public engine::Component {
public:
    float spacing = 40;

    void lateUpdate() override {
        float width = 0;
        int shown = 0;
        for (const auto& child : object().children()) {
            if (!child->activeSelf()) continue;
            if (auto* rect = child->getComponent<engine::ui::RectTransform>()) {
                width += rect->sizeDelta().x;
                ++shown;
            }
        }
        if (shown == 0) return;
        float x = -(width + spacing * float(shown - 1)) / 2;
        for (const auto& child : object().children()) {
            if (!child->activeSelf()) continue;
            auto* rect = child->getComponent<engine::ui::RectTransform>();
            if (!rect) continue;
            const float w = rect->sizeDelta().x;
            rect->setAnchoredPosition({x + w / 2, rect->anchoredPosition().y});
            x += w + spacing;
        }
    }
};

} // namespace content
