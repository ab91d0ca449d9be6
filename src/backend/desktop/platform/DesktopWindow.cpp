/*
 * Opens an SDL window with an OpenGL 3.3 core context and keeps track of its windowed size.
 * create() works down from the requested multisampling to none, and returns a window only once its
 * context is current. setFullscreen() and handleEvent() together keep the windowed size apart from
 * the fullscreen one, so settings() is only up to date if window events are passed to
 * handleEvent().
 */
#include "backend/desktop/platform/DesktopWindow.h"

#include <SDL.h>

#include "backend/desktop/render/GlHeaders.h"
#include "engine/platform/Log.h"

namespace backend::desktop {

namespace {

// Must run before the window is created, because SDL chooses the pixel format from these
// attributes at that point. The reset drops whatever an earlier attempt set.
void setContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

} // namespace

bool isSoftwareRenderer(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (glRenderer.find(name) != std::string::npos) return true;
    }
    return false;
}

// Judge success by the pointer alone: after a refused multisampled attempt, error keeps its text
// even though the plain window opened.
std::unique_ptr<DesktopWindow> DesktopWindow::create(const WindowConfig& config, std::string& error) {
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (config.settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->m_windowedWidth = config.settings.width;
    w->m_windowedHeight = config.settings.height;
    w->m_fullscreen = config.settings.fullscreen;

    // Each attempt needs a new window, since the pixel format is fixed when the window is made. If
    // msaaSamples is already 0, the first failure ends the loop instead of trying the same thing
    // twice.
    for (int samples : {config.msaaSamples, 0}) {
        setContextAttributes(samples);
        w->m_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       config.settings.width, config.settings.height, flags);
        if (w->m_window) w->m_context = SDL_GL_CreateContext(w->m_window);
        if (w->m_context) break;
        // Copied before the cleanup, as later SDL calls can replace the message.
        error = SDL_GetError();
        if (w->m_window) SDL_DestroyWindow(w->m_window);
        // Cleared so that the destructor does not destroy the window a second time.
        w->m_window = nullptr;
        if (samples == 0) break;
        engine::Log::warning("No multisampled GL window (" + error + "); trying without");
    }
    if (!w->m_context) {
        error = "no OpenGL 3.3 core window: " + error;
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    // The renderer's name can only be asked for with a current context, so a software renderer is
    // noticed after the multisampled window already exists.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->m_renderer = renderer ? renderer : "unknown";
    // A software rasteriser pays for every sample: measured on llvmpipe at
    // 1280x720, 4x multisampling more than doubled the frame time.
    if (config.msaaSamples > 0 && isSoftwareRenderer(w->m_renderer)) {
        engine::Log::info("Software OpenGL: multisampling off");
        WindowConfig plain = config;
        plain.msaaSamples = 0;
        // The first window is closed before its replacement opens. The recursion is one level
        // deep, because with msaaSamples at 0 this branch is not entered again.
        w.reset();
        return create(plain, error);
    }
    // Frame pacing belongs to the engine's clock, not the display.
    if (SDL_GL_SetSwapInterval(0) != 0) engine::Log::info(std::string("Vsync could not be turned off: ") + SDL_GetError());
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    engine::Log::info("OpenGL " + std::string(version ? version : "?") + " on " + w->m_renderer + " (" +
                      SDL_GetCurrentVideoDriver() + ")");
    return w;
}

// The context goes before the window it was made for.
DesktopWindow::~DesktopWindow() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
}

engine::vec2 DesktopWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {float(w), float(h)};
}

engine::vec2 DesktopWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {float(w), float(h)};
}

void DesktopWindow::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::Log::warning(std::string("Fullscreen could not be ") + (on ? "entered: " : "left: ") + SDL_GetError());
        // The flag keeps its old value, so it still matches the window and the next toggle tries
        // the same change again.
        return;
    }
    m_fullscreen = on;
    if (!on) SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
}

WindowSettings DesktopWindow::settings() const { return {m_windowedWidth, m_windowedHeight, m_fullscreen}; }

void DesktopWindow::handleEvent(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
    const Uint32 flags = SDL_GetWindowFlags(m_window);
    // Fullscreen and maximised sizes are not remembered: a 1280x720 window that goes fullscreen at
    // 1920x1080 still has 1280x720 stored to return to.
    if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))) {
        m_windowedWidth = e.window.data1;
        m_windowedHeight = e.window.data2;
    }
}

void DesktopWindow::swap() { SDL_GL_SwapWindow(m_window); }

} // namespace backend::desktop
