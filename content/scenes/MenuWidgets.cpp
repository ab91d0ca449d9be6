/*
 * Assembles the menu screens' shared pieces from the engine's interface builders. The functions
 * that create widgets add new objects under the canvas or parent they are given, then return the
 * part the caller goes on with: a text to rewrite, a button to bind, a slider to set. No state is
 * kept here, so calling a builder twice makes two widgets. Purely decorative images have their
 * raycast target turned off, so they do not stand between the pointer and a control.
 */
#include "content/scenes/MenuWidgets.h"

#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace content {

using namespace engine;
namespace pal = engine::ui::palette;

SceneObject* menuBackdrop(SceneObject* canvas, float bandHeight) {
    SceneObject* o = ui::createUiObject("Backdrop", canvas);
    o->getComponent<ui::RectTransform>()->stretchToParent();
    // The arena shows through, dimmed and cooled, behind the menu.
    o->addComponent<ui::Image>(ui::Color{0.04f, 0.05f, 0.12f, 0.72f});
    // The offset is half the height, so the band hangs from the screen's top edge: a height of 150
    // puts its centre 75 below it.
    SceneObject* band = ui::uiElement(canvas, "Band", vec2(0.5f, 1), vec2(0, -bandHeight / 2), vec2(1280, bandHeight));
    band->addComponent<ui::Image>(ui::Color{0.02f, 0.02f, 0.06f, 0.55f})->setRaycastTarget(false);
    return o;
}

ui::Text* coinBadge(SceneObject* canvas) {
    SceneObject* badge = ui::uiElement(canvas, "CoinBadge", vec2(1, 1), vec2(-140, -46), vec2(220, 60));
    auto* back = badge->addComponent<ui::Image>(pal::strip);
    back->setSprite("pill");
    back->setRaycastTarget(false);
    SceneObject* coin = ui::uiElement(badge, "Coin", vec2(0, 0.5f), vec2(34, 0), vec2(42, 42));
    auto* disc = coin->addComponent<ui::Image>(pal::gold);
    disc->setSprite("circle");
    disc->setRaycastTarget(false);
    ui::uiText(coin, "Mark", ui::kCentre, vec2(0), vec2(42, 42), 26, "$")->setColor({0.55f, 0.35f, 0.05f, 1});
    // The text box is shifted right to clear the coin: on the 220 wide badge the coin ends 55 from
    // the left edge and the box starts at 59.
    ui::Text* amount = ui::uiText(badge, "CoinsAmount", vec2(0.5f), vec2(24, 0), vec2(150, 56), 34, "0");
    amount->setColor(pal::gold);
    return amount;
}

ui::Text* levelBadge(SceneObject* canvas) {
    SceneObject* badge = ui::uiElement(canvas, "LevelBadge", vec2(0, 1), vec2(140, -46), vec2(220, 60));
    auto* back = badge->addComponent<ui::Image>(pal::strip);
    back->setSprite("pill");
    back->setRaycastTarget(false);
    ui::Text* level = ui::uiText(badge, "LevelAmount", vec2(0.5f), vec2(0), vec2(200, 56), 32, "LEVEL 1");
    level->setColor(pal::gold);
    return level;
}

// No click is bound here; the caller does that on the returned button.
ui::Button* menuButton(SceneObject* parent, const char* name, vec2 offset, vec2 size, const char* label,
                       ui::Color color, float fontSize, vec2 anchor) {
    return ui::uiButton(parent, name, offset, size, label,
                        {.color = color, .fontSize = fontSize, .anchor = anchor, .sprite = "rounded"});
}

ui::Dialogue menuDialogue(SceneObject* canvas, const char* name, const char* title, const ui::DialogueStyle& style) {
    ui::Dialogue d = ui::uiDialogue(canvas, name, title, style);
    // Over a busy screen a see-through panel shows what lies behind it.
    auto* image = d.panel->getComponent<ui::Image>();
    // The panel must carry an Image, since the pointer is used unchecked.
    image->setColor(pal::opaque(image->color()));
    image->setSprite("rounded");
    return d;
}

// Works on the buttons that exist at the time of the call, so run it after they are built. A
// sprite already chosen is kept, which also makes a second run harmless.
void roundButtons(SceneObject* root) {
    for (ui::Button* b : root->getComponentsInChildren<ui::Button>(true)) {
        if (auto* image = b->object().getComponent<ui::Image>(); image && image->sprite().empty()) image->setSprite("rounded");
    }
}

ui::Text* screenTitle(SceneObject* canvas, const char* title, float y, float size) {
    ui::Text* t = ui::uiText(canvas, "Title", vec2(0.5f, 1), vec2(0, y), vec2(1100, size * 1.4f), size, title);
    t->setColor(pal::gold);
    return t;
}

// Lays the caption and the track side by side around `offset`: the caption spans -250 to -70, the
// track -60 to 240. The start value and any listener are left to the caller.
ui::Slider* volumeSlider(SceneObject* parent, const char* name, const char* label, vec2 offset) {
    ui::Text* caption = ui::uiText(parent, (std::string(name) + "Label").c_str(), ui::kCentre, offset + vec2(-160, 0),
                                   vec2(180, 50), 30, label);
    caption->setAlignment(ui::TextAlignment::MiddleLeft);
    SceneObject* track = ui::uiElement(parent, name, ui::kCentre, offset + vec2(90, 0), vec2(300, 26));
    auto* back = track->addComponent<ui::Image>(ui::Color{0.2f, 0.23f, 0.32f, 1});
    back->setSprite("pill");
    auto* slider = track->addComponent<ui::Slider>();
    SceneObject* fill = ui::createUiObject("Fill", track);
    auto* fillRect = fill->getComponent<ui::RectTransform>();
    // Anchors at both corners with no extra size make the fill cover the whole track before the
    // slider takes charge of it.
    fillRect->setAnchors(vec2(0), vec2(1));
    fillRect->setSizeDelta(vec2(0));
    auto* fillImage = fill->addComponent<ui::Image>(pal::gold);
    fillImage->setSprite("pill");
    fillImage->setRaycastTarget(false);
    SceneObject* handle = ui::createUiObject("Handle", track);
    auto* handleRect = handle->getComponent<ui::RectTransform>();
    // Taller than the 26 high track, so the knob stands out 9 above and below.
    handleRect->setSizeDelta(vec2(44, 44));
    auto* knob = handle->addComponent<ui::Image>(ui::kWhite);
    knob->setSprite("circle");
    knob->setRaycastTarget(false);
    slider->setFillRect(fillRect);
    slider->setHandleRect(handleRect);
    return slider;
}

} // namespace content
