#pragma once
// Shows a render texture (a playing video, say) stretched over its object's
// RectTransform, multiplied by a colour. Nothing is drawn while the texture
// holds no pixels. Not a pointer target: presses pass to what lies beneath.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/TextMarkup.h"

namespace engine::ui {

class RawImage : public Component {
public:
    RawImage() = default;
    explicit RawImage(std::shared_ptr<RenderTexture> texture) : m_texture(std::move(texture)) {}

    const std::shared_ptr<RenderTexture>& texture() const { return m_texture; }
    void setTexture(std::shared_ptr<RenderTexture> texture) { m_texture = std::move(texture); }
    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }

private:
    std::shared_ptr<RenderTexture> m_texture;
    Color m_color = kWhite;
};

} // namespace engine::ui
