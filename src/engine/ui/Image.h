#pragma once
// A coloured rectangle, optionally showing a named sprite, covering its
// object's RectTransform. A Filled image shows only `fillAmount` of itself
// (progress bars, cool-down rings). Images are what the pointer hits: a fully
// transparent image with raycastTarget on is an invisible touch area.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/TextMarkup.h"

namespace engine::ui {

enum class ImageType { Simple, Filled };
// Horizontal fills from the left, Vertical from the bottom, Radial360 from the top.
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Component {
public:
    Image() = default;
    explicit Image(Color color) : m_color(color) {}

    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }
    // Empty: a plain rectangle.
    const std::string& sprite() const { return m_sprite; }
    void setSprite(std::string sprite) { m_sprite = std::move(sprite); }

    ImageType type() const { return m_type; }
    void setType(ImageType type) { m_type = type; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void setFillMethod(FillMethod method) { m_fillMethod = method; }
    float fillAmount() const { return m_fillAmount; }
    // Clamped to [0, 1].
    void setFillAmount(float amount);
    // Radial fills only.
    bool fillClockwise() const { return m_fillClockwise; }
    void setFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }

    bool raycastTarget() const { return m_raycastTarget; }
    void setRaycastTarget(bool on) { m_raycastTarget = on; }

    // Multiplies the colour when drawn; written by the selectable that uses
    // this image as its target graphic (normal / highlighted / pressed / disabled).
    Color tint() const { return m_tint; }
    void setTint(Color tint) { m_tint = tint; }

private:
    Color m_color = kWhite;
    Color m_tint = kWhite;
    std::string m_sprite;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    float m_fillAmount = 1;
    bool m_fillClockwise = true;
    bool m_raycastTarget = true;
};

} // namespace engine::ui
