/*
 * Builds the default loader in code and registers it as two resource templates, one per
 * orientation. Both use the same builder and differ only in the canvas reference resolution. Each
 * template is a lambda that builds the whole tree, a canvas with a shade and a label, under the
 * parent it is handed.
 */
#include "mediation/core/AppOpenLoader.h"

#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace mediation {

using namespace engine;

std::string AppOpenLoaderPath(shared::Orientation orientation) {
    return "VeltoGames/Adwick/Loader/Prefabs/Loader (" + shared::ToString(orientation) + ")";
}

namespace {

SceneObject* buildLoader(SceneObject* parent, vec2 reference) {
    SceneObject* root = createObject("AppOpenLoader", parent);
    root->addComponent<ui::RectTransform>()->stretchToParent();
    auto* canvas = root->addComponent<ui::Canvas>();
    canvas->setReferenceResolution(reference);
    canvas->setSortOrder(kAppOpenLoaderSortOrder);
    // Covers the game and swallows its input while an app-open ad is on its way.
    SceneObject* shade = createObject("Shade", root);
    shade->addComponent<ui::RectTransform>()->stretchToParent();
    shade->addComponent<ui::Image>(ui::Color(0.02f, 0.03f, 0.06f, 0.82f));
    SceneObject* label = createObject("Label", root);
    auto* rect = label->addComponent<ui::RectTransform>();
    rect->setAnchors(vec2(0.5f), vec2(0.5f));
    // At 600 wide the label fits the narrower reference too, which is 720 across in portrait.
    rect->setSizeDelta(vec2(600, 80));
    auto* text = label->addComponent<ui::Text>();
    // The escaped bytes are the UTF-8 form of the ellipsis, so the text does not depend on the
    // encoding of the source file.
    text->setText("Loading ad\xE2\x80\xA6");
    text->setFontSize(40);
    text->setColor(ui::kWhite);
    text->setAlignment(ui::TextAlignment::MiddleCenter);
    return root;
}

} // namespace

void RegisterAppOpenLoaderTemplates() {
    const std::string landscape = AppOpenLoaderPath(shared::Orientation::Landscape);
    const std::string portrait = AppOpenLoaderPath(shared::Orientation::Portrait);
    // Each name is checked on its own, so a game that brought only landscape art still gets the
    // default portrait loader, and a second call changes nothing.
    if (!Resources::has(landscape))
        Resources::registerTemplate(landscape, [](SceneObject* p) { return buildLoader(p, vec2(1280, 720)); });
    if (!Resources::has(portrait))
        Resources::registerTemplate(portrait, [](SceneObject* p) { return buildLoader(p, vec2(720, 1280)); });
}

} // namespace mediation
