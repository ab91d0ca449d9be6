/*
 * Maps elements to screen pixels and gathers canvases, opacity and interaction state from the
 * scene tree. Geometry runs downwards: canvasGeometry gives the root map, childGeometry composes
 * one level onto it, and geometryOf repeats that along the chain from the root canvas to the
 * object. Alpha and interaction are read upwards through the ancestors instead. Nothing is cached
 * here, so a result holds only until the tree changes.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::ui {
namespace {

void collectCanvases(SceneObject& object, std::vector<Canvas*>& out) {
    if (!object.isAlive() || !object.activeInHierarchy()) return;
    if (Canvas* canvas = object.getComponent<Canvas>()) {
        // Nested canvases belong to this one's tree.
        if (canvas->isActiveAndEnabled()) out.push_back(canvas);
        // Reached for a disabled canvas too, so an enabled canvas nested under a disabled one is
        // not collected either.
        return;
    }
    for (const auto& child : object.children()) collectCanvases(*child, out);
}

} // namespace

Rect UiGeometry::screen() const {
    // A negative scale swaps the corners, hence the min and max below: x from 0 to 10 with scale
    // -1 and offset 50 maps to 50 and 40, returned as 40 to 50.
    const vec2 a = toScreen(local.min);
    const vec2 b = toScreen(local.max);
    return {glm::min(a, b), glm::max(a, b)};
}

UiGeometry canvasGeometry(const Canvas& canvas) {
    const float scale = canvas.scaleFactor();
    return {canvas.rect(), vec2(0), vec2(scale)};
}

UiGeometry childGeometry(const SceneObject& child, const UiGeometry& parent) {
    const RectTransform* rect = child.getComponent<RectTransform>();
    // A plain grouping object is transparent to layout: its children lay out in the parent's rect,
    // and its own local scale is not applied.
    if (!rect) return parent;
    UiGeometry g;
    const VerticalLayoutGroup* layout = child.parent() ? child.parent()->getComponent<VerticalLayoutGroup>() : nullptr;
    const std::optional<Rect> slot = layout && layout->enabled() ? layout->slotOf(child, parent.local) : std::nullopt;
    g.local = slot ? *slot : rect->layoutIn(parent.local);
    const vec2 localScale(child.transform().localScale());
    const vec2 pivotAt = g.local.min + g.local.size() * rect->pivot();
    // Scaling about the pivot: screen = parent(pivot + s * (p - pivot)).
    g.scale = parent.scale * localScale;
    // Keeps the pivot still on screen. With parent scale 2, parent offset 0, pivot at 100 and
    // local scale 0.5, the offset is 100 and the scale 1, so the pivot lands on 200, as it did in
    // the parent.
    g.offset = parent.offset + parent.scale * pivotAt * (vec2(1) - localScale);
    return g;
}

std::optional<UiGeometry> geometryOf(const SceneObject& object) {
    const Canvas* root = rootCanvasOf(object);
    if (!root) return std::nullopt;
    std::vector<const SceneObject*> chain;
    // Gathered from the object upwards, then walked in reverse because each step needs its
    // parent's geometry. For the canvas object itself the chain is empty and the canvas geometry
    // is the answer.
    for (const SceneObject* o = &object; o != &root->object(); o = o->parent()) chain.push_back(o);
    UiGeometry g = canvasGeometry(*root);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) g = childGeometry(**it, g);
    return g;
}

Canvas* rootCanvasOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        // Overwritten at each canvas on the way up, so the last one found, the outermost, wins.
        if (Canvas* canvas = o->getComponent<Canvas>()) root = canvas;
    }
    return root;
}

std::vector<Canvas*> canvasesInDrawOrder() {
    std::vector<Canvas*> canvases;
    Engine* engine = Engine::tryGet();
    if (!engine) return canvases;
    for (Scene* scene : engine->scenes().loadedScenes()) {
        for (const auto& root : scene->rootObjects()) collectCanvases(*root, canvases);
    }
    // Stable, so canvases of equal sort order keep the order of scenes and hierarchy in which they
    // were collected.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    return canvases;
}

float effectiveAlpha(const SceneObject& object) {
    float alpha = 1;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            const auto* group = dynamic_cast<const OpacityGroup*>(c.get());
            if (group && group->isAlive() && group->enabled()) alpha *= group->alpha();
        }
    }
    return alpha;
}

bool groupsAllowInteraction(const SceneObject& object) {
    // Asked by every button each frame: no lists built on the way up, and no
    // walk at all while no group anywhere refuses.
    if (OpacityGroup::refusingCount() == 0) return true;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            const auto* group = dynamic_cast<const OpacityGroup*>(c.get());
            if (group && group->isAlive() && group->enabled() && !group->interactable()) return false;
        }
    }
    return true;
}

} // namespace engine::ui
