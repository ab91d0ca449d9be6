#pragma once
// Walking the UI tree: which canvas an object belongs to, where it lands on
// screen, and what its opacity groups say. Shared by drawing, hit-testing and
// the path queries so they can never disagree.

#include <optional>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Canvas;

// An element's rectangle in its own layout space plus the map from that
// space to screen pixels (scale, then offset). Children lay out in `local`.
struct UiGeometry {
    Rect local;
    vec2 offset{0};
    vec2 scale{1};

    vec2 toScreen(vec2 p) const { return offset + scale * p; }
    Rect screen() const;
};

UiGeometry canvasGeometry(const Canvas& canvas);
// `child`'s geometry given its parent's.
UiGeometry childGeometry(const SceneObject& child, const UiGeometry& parent);
// Null when the object is not under a canvas.
std::optional<UiGeometry> geometryOf(const SceneObject& object);

// The outermost canvas over the object (itself included), enabled or not.
Canvas* rootCanvasOf(const SceneObject& object);
// Root canvases that are active and enabled, bottom-most first.
std::vector<Canvas*> canvasesInDrawOrder();

// Product of the enabled opacity groups on the object and its ancestors.
float effectiveAlpha(const SceneObject& object);
// False when an enabled group on the object or an ancestor forbids interaction.
bool groupsAllowInteraction(const SceneObject& object);

} // namespace engine::ui
