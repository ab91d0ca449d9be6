/*
 * Starts SDL's video and events, adds game controllers if it can, and shuts SDL down with the
 * object.
 */
#include "backend/desktop/platform/SdlSession.h"

#include <SDL.h>

#include "engine/platform/Log.h"

namespace backend::desktop {

SdlSession::SdlSession() {
    m_video = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!m_video) {
        m_error = SDL_GetError();
        return;
    }
    // Optional: on failure video() stays true and play goes on without controllers.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::Log::warning(std::string("Game controllers unavailable: ") + SDL_GetError());
}

// Also runs after a failed start, which SDL permits.
SdlSession::~SdlSession() { SDL_Quit(); }

} // namespace backend::desktop
