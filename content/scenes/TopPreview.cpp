/*
 * Draws a top as seen from above by laying ever smaller discs over one another, so that a ring of
 * each coloured layer stays visible around the next.
 */
#include "content/scenes/TopPreview.h"

#include "content/data/Skins.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Image.h"

namespace content {

using namespace engine;

namespace {
// Scales red, green and blue but leaves alpha alone, so a shade of 0.6 turns 0.5 into 0.3 without
// making it see-through.
ui::Color colour(const glm::vec4& c, float shade = 1) { return {c.r * shade, c.g * shade, c.b * shade, c.a}; }

void disc(SceneObject* parent, const char* name, vec2 offset, float d, ui::Color c) {
    SceneObject* o = ui::uiElement(parent, name, ui::kCentre, offset, vec2(d));
    auto* image = o->addComponent<ui::Image>(c);
    image->setSprite("circle");
    image->setRaycastTarget(false);
}
} // namespace

SceneObject* buildTopPreview(SceneObject* parent, const char* name, const SkinLook& look, vec2 offset, float d) {
    SceneObject* root = ui::uiElement(parent, name, ui::kCentre, offset, vec2(d));
    // A soft shadow, the rim, the body in the skin's two colours, and the spindle.
    disc(root, "Shadow", vec2(d * 0.03f, -d * 0.05f), d * 1.02f, {0, 0, 0, 0.35f});
    disc(root, "Rim", vec2(0), d, colour(look.primary, 0.6f));
    disc(root, "Body", vec2(0), d * 0.9f, colour(look.primary));
    disc(root, "Band", vec2(0), d * 0.62f, colour(look.secondary));
    disc(root, "Core", vec2(0), d * 0.42f, colour(look.primary, 0.85f));
    disc(root, "Spindle", vec2(0), d * 0.14f, {0.92f, 0.92f, 0.95f, 1});
    return root;
}

} // namespace content
