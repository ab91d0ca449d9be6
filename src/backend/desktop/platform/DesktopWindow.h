#pragma once
// The SDL window with its OpenGL 3.3 core context (vsync off: the engine's
// clock paces frames). Tracks the windowed size so the preferences remember
// it rather than a fullscreen resolution.

#include <memory>
#include <string>

#include "backend/desktop/platform/WindowSettings.h"
#include "engine/core/MathUtil.h"

struct SDL_Window;
union SDL_Event;

namespace backend::desktop {

struct WindowConfig {
    std::string title = "Spin Tops Arena";
    WindowSettings settings;
    bool resizable = true;
    bool hidden = false;
    int msaaSamples = 4; // 0 for none; none when refused or when rendering in software
};

// Mesa's CPU rasterisers, by their GL_RENDERER string.
bool isSoftwareRenderer(const std::string& glRenderer);

class DesktopWindow {
public:
    // Null with `error` set when no window or GL 3.3 context can be had.
    static std::unique_ptr<DesktopWindow> create(const WindowConfig& config, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* handle() const { return m_window; }
    engine::vec2 size() const;
    engine::vec2 drawableSize() const;
    bool fullscreen() const { return m_fullscreen; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!m_fullscreen); }
    // Windowed size and fullscreen flag, for the preferences.
    WindowSettings settings() const;
    void handleEvent(const SDL_Event& event);
    void swap();
    const std::string& glRenderer() const { return m_renderer; }

private:
    DesktopWindow() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullscreen = false;
    int m_windowedWidth = WindowSettings::kDefaultWidth;
    int m_windowedHeight = WindowSettings::kDefaultHeight;
    std::string m_renderer;
};

} // namespace backend::desktop
