#include "engine/ui/Screen.h"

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

} // namespace engine::ui
