#pragma once
// The size of the screen the UI is laid out on, in pixels. The desktop
// backend sets it from the window; headless it stays 1280×720. Static
// queries read the running engine's service, like Input.

#include <map>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Screen final : public EngineSystem {
public:
    static constexpr vec2 kDefaultSize{1280, 720};

    // kDefaultSize with no running engine.
    static vec2 size();
    // Sizes that are not finite and positive are refused (logged).
    static void setSize(vec2 pixels);

    // Areas, in screen pixels, that something drawn over the game keeps
    // covered (an ad banner), so the game's own UI can keep clear of them.
    // One area per owner; an empty rect, or clearCovered(), removes it.
    static void setCovered(const void* owner, const Rect& area);
    static void clearCovered(const void* owner);
    static std::vector<Rect> coveredAreas();
    // Whether any area is covered: false headless, and while no banner shows.
    static bool anyCovered();
    // How far down from the top edge the covered areas that touch it reach
    // over the horizontal span [left, right); 0 when none does.
    static float coveredFromTop(float left, float right);

private:
    vec2 m_size = kDefaultSize;
    std::map<const void*, Rect> m_covered;
};

} // namespace engine::ui
