#pragma once
// A banner or medium rectangle on screen: a labelled strip or box at one of
// the anchors, over the game but under full-screen ads. Only its own area
// takes the pointer; a tap on it is a click-through.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/ui/Rect.h"

namespace sdk::sim {

// Where a banner sits; anchors of the screen, centred on the edge they name.
enum class BannerAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct BannerSpec {
    std::string network; // "AdMob", "IronSource"
    std::string kind;    // "Banner", "MREC"
    std::string text;    // the label on it
    engine::vec2 size{320, 50};
    BannerAnchor anchor = BannerAnchor::Bottom;
    std::string clickUrl;
};

class BannerOverlay final : public engine::Component {
public:
    static constexpr int kSortOrder = 1000;

    // Built hidden under the stand-ins' persistent object.
    static BannerOverlay* create(const BannerSpec& look, std::function<void()> clicked);
    // The anchor as fractions of the screen, e.g. (0.5, 1) for Top.
    static engine::vec2 anchorPoint(BannerAnchor anchor);

    void setVisible(bool visible);
    bool visible() const;
    // Bound to the banner (argument-less, so tests press it by path).
    void Click();
    // Gone for good (the SDK destroyed its view).
    void remove();
    const BannerSpec& look() const { return m_spec; }
    // Where it is on the screen, in screen pixels.
    engine::ui::Rect screenRect() const;

    // While shown, the screen knows the area as covered (engine::ui::Screen),
    // as a native ad view over a game would take it away.
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    BannerSpec m_spec;
    std::function<void()> m_clicked;
    engine::SceneObject* m_body = nullptr;
};

} // namespace sdk::sim
