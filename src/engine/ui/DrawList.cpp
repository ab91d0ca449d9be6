/*
 * Flattens the UI trees into a list by walking each canvas depth first. Geometry and the opacity
 * product travel down as arguments, so what one branch changes never reaches its siblings. An
 * object's own components are appended before its children, and that append order is the drawing
 * order.
 */
#include "engine/ui/DrawList.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {
namespace {

struct Walk {
    std::vector<DrawItem>& out;
    int sortOrder;

    void image(const Image& image, const UiGeometry& g, float alpha) {
        Color color = image.color() * image.tint();
        color.a *= alpha;
        if (color.a <= 0) return;
        DrawItem& item = out.emplace_back();
        item.kind = DrawKind::Rect;
        item.rect = g.screen();
        item.canvasSortOrder = sortOrder;
        item.source = &image;
        item.color = color;
        item.sprite = image.sprite();
        item.imageType = image.type();
        item.fillMethod = image.fillMethod();
        item.fillAmount = image.fillAmount();
        item.fillClockwise = image.fillClockwise();
    }

    void rawImage(const RawImage& image, const UiGeometry& g, float alpha) {
        Color color = image.color();
        color.a *= alpha;
        // A texture that exists but has not been created yet is skipped too, so an item's texture
        // is ready to sample.
        if (color.a <= 0 || !image.texture() || !image.texture()->created()) return;
        DrawItem& item = out.emplace_back();
        item.kind = DrawKind::Rect;
        item.rect = g.screen();
        item.canvasSortOrder = sortOrder;
        item.source = &image;
        item.color = color;
        item.texture = image.texture();
    }

    void text(const Text& text, const UiGeometry& g, float alpha) {
        std::vector<ColoredRun> runs;
        for (const ColoredRun& run : text.runs()) {
            // Transparent runs are dropped one by one, so a text with one visible run still yields
            // an item.
            if (run.color.a * alpha <= 0) continue;
            runs.push_back(run);
            runs.back().color.a *= alpha;
        }
        // With no run left the outline goes as well, whatever its own alpha.
        if (runs.empty()) return;
        DrawItem& item = out.emplace_back();
        item.kind = DrawKind::Text;
        item.rect = g.screen();
        item.canvasSortOrder = sortOrder;
        item.source = &text;
        item.runs = std::move(runs);
        // A negative y scale would give a negative font size, so only its magnitude counts: size
        // 20 at scale -1.5 becomes 30.
        item.fontSize = text.fontSize() * std::abs(g.scale.y);
        item.alignment = text.alignment();
        item.outline = text.outline();
        item.outline.a *= alpha;
    }

    // `alpha` is the product of the groups above; enabled groups here multiply into it, so 0.5
    // inside 0.5 draws at 0.25.
    void node(const SceneObject& o, const UiGeometry& g, float alpha) {
        if (!o.isAlive() || !o.activeInHierarchy()) return;
        for (const OpacityGroup* group : o.getComponents<OpacityGroup>()) {
            if (group->enabled()) alpha *= group->alpha();
        }
        // Ends the whole subtree, since no group below can bring a zero product back up.
        if (alpha <= 0) return;
        for (const auto& c : o.components()) {
            if (!c->isAlive() || !c->isActiveAndEnabled()) continue;
            if (const auto* i = dynamic_cast<const Image*>(c.get()))
                image(*i, g, alpha);
            else if (const auto* t = dynamic_cast<const Text*>(c.get()))
                text(*t, g, alpha);
            else if (const auto* r = dynamic_cast<const RawImage*>(c.get()))
                rawImage(*r, g, alpha);
        }
        for (const auto& child : o.children()) node(*child, childGeometry(*child, g), alpha);
    }
};

} // namespace

void collectDrawItems(std::vector<DrawItem>& out) {
    out.clear();
    for (const Canvas* canvas : canvasesInDrawOrder()) {
        // Each canvas starts afresh at full opacity, and its sort order is stamped on its items.
        Walk walk{out, canvas->sortOrder()};
        walk.node(canvas->object(), canvasGeometry(*canvas), 1);
    }
}

} // namespace engine::ui
