/*
 * Holds the screen size and the covered areas in an engine service reached through static
 * functions. Queries cope with a missing engine or service by answering the default size or no
 * areas. coveredFromTop() builds on size() and coveredAreas(), so it works headless too and gives
 * 0.
 */
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/Log.h"

namespace engine::ui {

vec2 Screen::size() {
    Engine* engine = Engine::tryGet();
    if (!engine) return kDefaultSize;
    const Screen* screen = engine->findService<Screen>();
    return screen ? screen->m_size : kDefaultSize;
}

void Screen::setSize(vec2 pixels) {
    if (!(std::isfinite(pixels.x) && std::isfinite(pixels.y) && pixels.x > 0 && pixels.y > 0)) {
        Log::warning("Screen size refused: " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y));
        return;
    }
    Engine::get().service<Screen>().m_size = pixels;
}

void Screen::setCovered(const void* owner, const Rect& area) {
    Engine* engine = Engine::tryGet();
    if (!engine) return;
    auto& covered = engine->service<Screen>().m_covered;
    // An empty area erases the entry, which lets anyCovered() test just the map's emptiness.
    if (area.empty()) covered.erase(owner);
    else covered[owner] = area;
}

void Screen::clearCovered(const void* owner) {
    Engine* engine = Engine::tryGet();
    if (!engine) return;
    if (Screen* screen = engine->findService<Screen>()) screen->m_covered.erase(owner);
}

std::vector<Rect> Screen::coveredAreas() {
    std::vector<Rect> areas;
    Engine* engine = Engine::tryGet();
    const Screen* screen = engine ? engine->findService<Screen>() : nullptr;
    if (!screen) return areas;
    // The map is keyed by owner pointer, so the order says nothing about which area was set first.
    for (const auto& [owner, area] : screen->m_covered) areas.push_back(area);
    return areas;
}

bool Screen::anyCovered() {
    Engine* engine = Engine::tryGet();
    const Screen* screen = engine ? engine->findService<Screen>() : nullptr;
    return screen && !screen->m_covered.empty();
}

float Screen::coveredFromTop(float left, float right) {
    const float top = size().y;
    float reach = 0;
    for (const Rect& area : coveredAreas()) {
        // Within a pixel of the edge counts as touching it (rounding of the layout).
        if (area.max.y < top - 1 || area.max.x <= left || area.min.x >= right) continue;
        // The deepest area wins: on a 720-high screen, bottoms at 670 and 620 give 50, then 100.
        reach = std::max(reach, top - area.min.y);
    }
    return reach;
}

} // namespace engine::ui
