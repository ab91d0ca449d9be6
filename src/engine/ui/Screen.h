#pragma once
// The size of the screen the UI is laid out on, in pixels. The desktop
// backend sets it from the window; headless it stays 1280×720. Static
// queries read the running engine's service, like Input.

#include "engine/Engine.h"
#include "engine/core/MathUtil.h"

namespace engine::ui {

class Screen final : public EngineSystem {
public:
    static constexpr vec2 kDefaultSize{1280, 720};

    // kDefaultSize with no running engine.
    static vec2 size();
    // Sizes that are not finite and positive are refused (logged).
    static void setSize(vec2 pixels);

private:
    vec2 m_size = kDefaultSize;
};

} // namespace engine::ui
