/*
 * Builds a banner or medium rectangle as a small object tree and keeps the screen informed of the
 * area it covers. create() leaves the banner hidden until setVisible(true). While it is shown,
 * lateUpdate() reports its rectangle again, and disabling or destroying it withdraws the report. A
 * tap goes through Click() to the callback given at creation.
 */
#include "sdk/sim/overlay/BannerOverlay.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "sdk/sim/SimSystem.h"
#include "sdk/sim/overlay/OverlayWidgets.h"

namespace sdk::sim {

using namespace engine;

// Y grows upwards: 1 is the top edge and 0 the bottom. A value outside the enum falls back to
// bottom centre.
vec2 BannerOverlay::anchorPoint(BannerAnchor anchor) {
    switch (anchor) {
    case BannerAnchor::Top: return {0.5f, 1};
    case BannerAnchor::Bottom: return {0.5f, 0};
    case BannerAnchor::TopLeft: return {0, 1};
    case BannerAnchor::TopRight: return {1, 1};
    case BannerAnchor::BottomLeft: return {0, 0};
    case BannerAnchor::BottomRight: return {1, 0};
    case BannerAnchor::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0};
}

BannerOverlay* BannerOverlay::create(const BannerSpec& look, std::function<void()> clicked) {
    const std::string name = look.network + " " + look.kind;
    SceneObject* root = overlay::canvas(SimSystem::get().overlayRoot(), name.c_str(), kSortOrder);
    auto* b = root->addComponent<BannerOverlay>();
    b->m_spec = look;
    b->m_clicked = std::move(clicked);

    // The pivot sits on the anchor, so the ad stays inside the screen at every anchor.
    const vec2 at = anchorPoint(look.anchor);
    // Any kind other than exactly "Banner" gets the larger rectangle's look, with its size printed
    // below the text.
    const bool mrec = look.kind != "Banner";
    b->m_body = overlay::element(root, "Ad", at, vec2(0), look.size, at);
    b->m_body->addComponent<ui::Image>(mrec ? ui::Color{0.93f, 0.94f, 0.97f, 1} : ui::Color{0.96f, 0.96f, 0.98f, 1});
    // An ad is clicked on purpose only: the keyboard's highlight never lands on it.
    ui::Button* body = b->m_body->addComponent<ui::Button>();
    body->bind(b, &BannerOverlay::Click);
    body->setNavigable(false);
    const ui::Color ink{0.12f, 0.14f, 0.22f, 1};
    // The 70 units taken off the width keep the text clear of the badge: at 320 wide the label
    // spans 35 to 285, while the badge ends at 4 + 30 = 34.
    overlay::label(b->m_body, "Label", vec2(0.5f), vec2(0, mrec ? 20 : 0), vec2(look.size.x - 70, look.size.y), mrec ? 24 : 18,
                   look.text, ink);
    if (mrec)
        overlay::label(b->m_body, "Size", vec2(0.5f), vec2(0, -30), vec2(look.size.x, 30), 18,
                       std::to_string(int(look.size.x)) + "×" + std::to_string(int(look.size.y)),
                       ui::Color{0.4f, 0.42f, 0.5f, 1});
    SceneObject* badge = overlay::element(b->m_body, "Badge", vec2(0, 1), vec2(4, -4), vec2(30, 20), vec2(0, 1));
    badge->addComponent<ui::Image>(ui::Color{1, 0.82f, 0.25f, 1});
    overlay::label(badge, "Label", vec2(0.5f), vec2(0), vec2(30, 20), 14, "Ad", ink);
    root->setActive(false);
    return b;
}

void BannerOverlay::setVisible(bool visible) {
    if (object().activeSelf() != visible) object().setActive(visible);
    // Reported at once, so that the area is known before the next lateUpdate().
    if (visible) ui::Screen::setCovered(this, screenRect());
}

// Takes the parents into account, unlike the banner's own flag that setVisible() compares.
bool BannerOverlay::visible() const { return object().activeInHierarchy(); }

ui::Rect BannerOverlay::screenRect() const {
    const auto* rect = m_body ? m_body->getComponent<ui::RectTransform>() : nullptr;
    return rect ? rect->screenRect() : ui::Rect{};
}

void BannerOverlay::lateUpdate() { ui::Screen::setCovered(this, screenRect()); }

void BannerOverlay::onDisable() { ui::Screen::clearCovered(this); }

void BannerOverlay::onDestroy() { ui::Screen::clearCovered(this); }

void BannerOverlay::Click() {
    if (m_clicked) m_clicked();
}

void BannerOverlay::remove() {
    // With the callback dropped, a later Click() does nothing.
    m_clicked = nullptr;
    object().setActive(false);
    engine::destroy(&object());
}

} // namespace sdk::sim
