/*
 * Builds overlay UI out of scene objects and engine components. Each box, label and button starts
 * in element, which creates the child and places its rectangle, then adds its own graphic or text.
 * A button goes through element twice, once for itself and once for its label.
 */
#include "sdk/sim/overlay/OverlayWidgets.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace sdk::sim::overlay {

using namespace engine;

SceneObject* canvas(SceneObject& parent, const char* name, int sortOrder) {
    SceneObject* o = createObject(name, &parent);
    o->addComponent<ui::RectTransform>()->stretchToParent();
    auto* c = o->addComponent<ui::Canvas>();
    c->setReferenceResolution(vec2(1280, 720));
    c->setSortOrder(sortOrder);
    return o;
}

SceneObject* element(SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size, vec2 pivot) {
    SceneObject* o = createObject(name, parent);
    auto* rect = o->addComponent<ui::RectTransform>();
    // Both anchors are the same point, so the element does not stretch with its parent and size is
    // its full size. With anchor x 0, pivot x 0.5, offset x 100 and width 200 it spans 0 to 200
    // from the parent's left edge.
    rect->setAnchors(anchor, anchor);
    rect->setPivot(pivot);
    rect->setAnchoredPosition(offset);
    rect->setSizeDelta(size);
    return o;
}

ui::Image* box(SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size, ui::Color color) {
    return element(parent, name, anchor, offset, size)->addComponent<ui::Image>(color);
}

ui::Text* label(SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size, float fontSize,
                const std::string& text, ui::Color color) {
    auto* t = element(parent, name, anchor, offset, size)->addComponent<ui::Text>();
    t->setText(text);
    t->setFontSize(fontSize);
    t->setColor(color);
    t->setAlignment(ui::TextAlignment::MiddleCenter);
    return t;
}

ui::Button* button(SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size, const std::string& text,
                   ui::Color color, float fontSize) {
    SceneObject* o = element(parent, name, anchor, offset, size);
    // The background image sits on the same object as the button, so colour and click handling
    // share one rectangle.
    o->addComponent<ui::Image>(color)->setSprite("rounded");
    auto* b = o->addComponent<ui::Button>();
    // Centred with no offset and given the button's own size, the text area covers the whole
    // button; the text colour is the default white.
    label(o, "Label", vec2(0.5f), vec2(0), size, fontSize, text);
    return b;
}

} // namespace sdk::sim::overlay
