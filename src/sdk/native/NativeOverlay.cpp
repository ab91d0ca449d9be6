/*
 * Draws one engine dialog at a time on a single shared canvas, holding only weak references to
 * both: a null one means building again, or nothing to hide. show() clears the previous dialog
 * through hide(), gets the canvas, lays out panel, text and a centred row of buttons, then
 * activates the root and remembers it for the next hide().
 */
#include "sdk/native/NativeOverlay.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sdk::native {

using namespace engine;

SceneObject* NativeOverlay::canvas() {
    if (SceneObject* c = m_canvas.get()) return c;
    // With no engine running there is nothing to attach a canvas to; show() then gives up with the
    // previous dialog already hidden and drops the new buttons uncalled.
    if (!Engine::tryGet()) return nullptr;
    SceneObject* c = ui::uiCanvas(nullptr, kOverlayCanvas, kOverlaySortOrder);
    dontDestroyOnLoad(c);
    m_canvas = c;
    return c;
}

void NativeOverlay::hide() {
    if (SceneObject* old = m_current.get()) {
        // Deferred: the click that closes it is still being delivered to it.
        old->setActive(false);
        destroy(old);
    }
    m_current.reset();
}

void NativeOverlay::show(const std::string& name, const std::string& title, const std::string& message,
                         std::vector<OverlayButton> buttons, const std::string& detail) {
    hide();
    SceneObject* c = canvas();
    if (!c) return;
    const bool withDetail = !detail.empty();
    const float width = withDetail ? 900.0f : 620.0f;
    ui::DialogueStyle style;
    style.panelSize = vec2(width, 360);
    style.titleFontSize = 40;
    ui::Dialogue d = ui::uiDialogue(c, name.c_str(), title.c_str(), style);
    // A system dialog is solid: nothing of the screen behind shows through it.
    if (auto* panel = d.panel->getComponent<ui::Image>()) {
        ui::Color colour = panel->color();
        colour.a = 1;
        panel->setColor(colour);
        panel->setSprite("rounded");
    }
    ui::uiText(d.panel, "Message", ui::kCentre, vec2(0, withDetail ? 40 : 20), vec2(width - 60, withDetail ? 110 : 150),
               28, message.c_str());
    if (withDetail) {
        ui::uiText(d.panel, "Detail", ui::kCentre, vec2(0, -40), vec2(width - 40, 40), 20, detail.c_str())
            ->setColor({0.55f, 0.75f, 1, 1});
    }
    const float buttonWidth = buttons.size() > 2 ? 170.0f : 220.0f;
    const float gap = 24;
    // Width of the whole row, centred on the panel: two buttons give 2 * 220 + 24 = 464 and sit at
    // x = -122 and 122; three give 3 * 170 + 2 * 24 = 558, at -194, 0 and 194. The max() keeps an
    // empty list from wrapping the unsigned size - 1.
    const float span =
        float(buttons.size()) * buttonWidth + float(std::max<std::size_t>(buttons.size(), 1) - 1) * gap;
    // The preselected answer, green: the first that is not destructive.
    std::size_t preferred = buttons.size();
    // Stays at buttons.size() when all are destructive, so no button is made primary below.
    for (std::size_t i = 0; i < buttons.size() && preferred == buttons.size(); ++i) {
        if (!buttons[i].destructive) preferred = i;
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const float x = -span / 2 + buttonWidth / 2 + float(i) * (buttonWidth + gap);
        ui::ButtonStyle look;
        look.color = i == preferred ? ui::palette::go : buttons[i].destructive ? ui::palette::danger : ui::palette::plain;
        look.sprite = "rounded";
        ui::Button* b = ui::uiButton(d.panel, buttons[i].label.c_str(), vec2(x, -120), vec2(buttonWidth, 64),
                                     buttons[i].label.c_str(), look);
        b->onClick.add(std::move(buttons[i].onClick));
        b->setPrimary(i == preferred);
    }
    d.root->setActive(true);
    m_current = d.root;
}

} // namespace sdk::native
