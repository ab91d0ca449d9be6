/*
 * Assembles ready-made pieces of interface out of scene objects and components. The text, button
 * and panel builders start from uiElement, which places a RectTransform at a single anchor point,
 * and then add the visible components. playOnClick is called last, once the buttons exist, because
 * it only reaches those it finds at that moment.
 */
#include "engine/ui/Builders.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

SceneObject* uiElement(SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size) {
    SceneObject* o = createObject(name, parent);
    auto* rect = o->addComponent<RectTransform>();
    // With both anchors on the same point, the size delta is the element's whole size and does not
    // vary with the parent's.
    rect->setAnchorMin(anchor);
    rect->setAnchorMax(anchor);
    rect->setPivot(vec2(0.5f));
    rect->setAnchoredPosition(offset);
    rect->setSizeDelta(size);
    return o;
}

Text* uiText(SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size, float fontSize,
             const char* text) {
    SceneObject* o = uiElement(parent, name, anchor, offset, size);
    auto* t = o->addComponent<Text>();
    t->setText(text);
    t->setFontSize(fontSize);
    t->setAlignment(TextAlignment::MiddleCenter);
    return t;
}

SceneObject* uiCanvas(SceneObject* parent, const char* name, int sortOrder) {
    SceneObject* o = createUiObject(name, parent);
    auto* canvas = o->addComponent<Canvas>();
    canvas->setReferenceResolution(kReferenceResolution);
    canvas->setSortOrder(sortOrder);
    return o;
}

Button* uiButton(SceneObject* parent, const char* name, vec2 offset, vec2 size, const char* label,
                 const ButtonStyle& style) {
    SceneObject* o = uiElement(parent, name, style.anchor, offset, size);
    // The pointer hits images, so the button needs this one even with a transparent colour.
    auto* image = o->addComponent<Image>(style.color);
    // The sprite setter takes a std::string, which must not be built from a null pointer.
    if (style.sprite) image->setSprite(style.sprite);
    auto* b = o->addComponent<Button>();
    if (label && *label) uiText(o, "Label", kCentre, vec2(0), size, style.fontSize, label);
    return b;
}

Dialogue uiDialogue(SceneObject* canvas, const char* name, const char* title, const DialogueStyle& style) {
    Dialogue d;
    d.root = createUiObject(name, canvas);
    d.root->getComponent<RectTransform>()->stretchToParent();
    d.root->addComponent<Image>(palette::backdrop);
    d.panel = uiElement(d.root, "Panel", kCentre, vec2(0), style.panelSize);
    d.panel->addComponent<Image>(palette::panel);
    // With the default style the title is 46 + 24 = 70 high. Its centre sits 35 + 20 = 55 below
    // the panel's top edge, which leaves a 20 pixel gap above it.
    const float titleHeight = style.titleFontSize + 24;
    d.title = uiText(d.panel, "Title", vec2(0.5f, 1), vec2(0, -(titleHeight / 2 + 20)),
                     vec2(style.panelSize.x - 40, titleHeight), style.titleFontSize, title);
    d.title->setColor(style.titleColor);
    d.root->setActive(false);
    return d;
}

void playOnClick(SceneObject* root, std::shared_ptr<AudioClip> clip) {
    auto* source = root->addComponent<AudioSource>();
    source->setPlayOnAwake(false);
    for (Button* b : root->getComponentsInChildren<Button>(true)) {
        // The listener shares ownership of the clip but holds the source weakly, so a click after
        // the source is destroyed plays nothing.
        b->onClick.add([source = WeakRef<AudioSource>(source), clip] {
            if (AudioSource* s = source.get()) s->playOneShot(clip);
        });
    }
}

} // namespace engine::ui
