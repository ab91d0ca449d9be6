#pragma once
// Lays the shown ones of a list of buttons out in rows, in list order, so a
// button a store or stage hides leaves no hole: each row holds `columns`
// cells `step` apart (y: down to the next row), the first row at `origin`,
// rows centred on it or starting at it. The cells keep their own names and
// parents (scripts find them where they are); only their places change.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/RectTransform.h"

namespace content {

class FlowGrid : public engine::Component {
public:
    std::vector<engine::WeakRef<engine::SceneObject>> cells;
    int columns = 3;
    engine::vec2 origin{0};
    engine::vec2 step{270, 90};
    bool centred = true;

    void lateUpdate() override {
        std::vector<engine::ui::RectTransform*> shown;
        for (const auto& cell : cells) {
            engine::SceneObject* o = cell.get();
            if (!o || !o->activeSelf()) continue;
            if (auto* rect = o->getComponent<engine::ui::RectTransform>()) shown.push_back(rect);
        }
        const int n = int(shown.size());
        for (int k = 0; k < n; ++k) {
            const int row = k / columns, column = k % columns;
            const int inRow = std::min(columns, n - row * columns);
            const float first = centred ? -float(inRow - 1) / 2 : 0;
            shown[std::size_t(k)]->setAnchoredPosition(origin + engine::vec2((first + float(column)) * step.x, -float(row) * step.y));
        }
    }
};

} // namespace content
