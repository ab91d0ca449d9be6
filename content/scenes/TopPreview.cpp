#include "content/scenes/TopPreview.h"

#include <map>
#include <string>

#include "content/data/Skins.h"
#include "content/scenes/TopFace.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace content {

using namespace engine;

namespace {
void disc(SceneObject* parent, const char* name, vec2 offset, float d, ui::Color c) {
    SceneObject* o = ui::uiElement(parent, name, ui::kCentre, offset, vec2(d));
    auto* image = o->addComponent<ui::Image>(c);
    image->setSprite("circle");
    image->setRaycastTarget(false);
}
} // namespace

SceneObject* buildTopPreview(SceneObject* parent, const char* name, const SkinLook& look, vec2 offset, float d) {
    SceneObject* root = ui::uiElement(parent, name, ui::kCentre, offset, vec2(d));
    // A soft shadow under the face as the match draws it: pattern, rim band and handle.
    disc(root, "Shadow", vec2(d * 0.03f, -d * 0.05f), d * 1.02f, {0, 0, 0, 0.35f});
    SceneObject* face = ui::uiElement(root, "Face", ui::kCentre, vec2(0), vec2(d));
    // The textures of one skin are shared by all its previews.
    static std::map<std::string, std::shared_ptr<RenderTexture>> made;
    std::shared_ptr<RenderTexture>& texture = made[look.name];
    if (!texture) texture = topFaceTexture(look, 192);
    face->addComponent<ui::RawImage>(texture);
    return root;
}

} // namespace content
