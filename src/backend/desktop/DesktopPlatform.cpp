/*
 * Connects the engine to an SDL window: engine steps reach it through poll and render, SDL events
 * through the hooks handed to the input source. poll marks the start of a frame and brings the
 * UI's screen size and the stick radius in line with the window; render collects the scene, draws
 * it, lays the UI over it, optionally reads the picture back, then swaps. The frame start stamped
 * in poll is what render measures against, so frame times are recorded just for renders that
 * follow a poll. Scene, item and tag buffers are members, refilled on each draw.
 */
#include "backend/desktop/DesktopPlatform.h"

#include <SDL.h>

#include "backend/desktop/audio/DesktopAudio.h"
#include "backend/desktop/input/DesktopInput.h"
#include "backend/desktop/platform/DesktopWindow.h"
#include "backend/desktop/platform/WindowSettings.h"
#include "backend/desktop/render/ViewProjection.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderers.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiNavigation.h"

namespace backend::desktop {

using engine::vec2;

namespace {
double millisecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
// Sizes in pixels are meant for a drawable 720 high and scale with its height: at 1080 the stick
// radius is 80 * 1080 / 720 = 120.
constexpr float kReferenceHeight = 720.0f;
constexpr float kStickRadius = 80.0f;
} // namespace

DesktopPlatform::DesktopPlatform(engine::Engine& engine, DesktopWindow& window, PlatformConfig config)
    : m_engine(engine), m_window(window), m_config(std::move(config)) {
    // First in the frame, so the frame timer starts before any other system.
    m_engine.addSystem(this);
    m_engine.setDrawsFrames(true);
    engine::ui::Screen::setSize(m_window.drawableSize());

    // The hooks capture this, so the destructor has to take the input source out of the engine's
    // input before the platform goes.
    InputHooks hooks;
    hooks.pause = [this] {
        if (m_config.onPause) m_config.onPause();
    };
    hooks.quit = [] { engine::AppInfo::quit(); };
    hooks.toggleFullscreen = [this] {
        m_window.toggleFullscreen();
        saveWindow();
    };
    hooks.windowEvent = [this](const SDL_Event& e) { windowEvent(e); };
    hooks.windowSize = [this] { return m_window.size(); };
    hooks.drawableSize = [this] { return m_window.drawableSize(); };
    m_input = std::make_shared<DesktopInput>(std::move(hooks));
    m_input->setPauseOnFocusLoss(m_config.pauseOnFocusLoss);
    // Input before the UI event system: pointer changes reach the UI the same frame.
    engine::Input::get().addSource(m_input);
    engine::ui::UiEventSystem::get();
    engine::ui::UiNavigation::get();
    if (m_config.audio) engine::AudioSystem::get().setBackend(std::make_unique<DesktopAudio>());

    // Two separate statements, not one && expression: the UI renderer is still started when the 3D
    // one fails.
    const bool scene = m_renderer.initialise();
    const bool ui = m_ui.initialise(m_config.fontPath);
    m_ready = scene && ui;
}

DesktopPlatform::~DesktopPlatform() {
    // The input may not exist at this point, hence find and the null check.
    if (auto* input = engine::Input::find()) input->removeSource(m_input.get());
    m_engine.removeSystem(this);
    m_engine.setDrawsFrames(false);
}

void DesktopPlatform::saveWindow() {
    if (m_config.rememberWindow) saveWindowSettings(m_window.settings());
}

void DesktopPlatform::windowEvent(const SDL_Event& e) {
    m_window.handleEvent(e);
    switch (e.window.event) {
    // SDL sends this for resizes by the player and by program calls alike, so both update the UI
    // and are remembered.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        engine::ui::Screen::setSize(m_window.drawableSize());
        saveWindow();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (m_config.pauseOnFocusLoss) m_engine.setApplicationPaused(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (m_config.pauseOnFocusLoss) m_engine.setApplicationPaused(false);
        break;
    default: break;
    }
}

void DesktopPlatform::poll() {
    const auto now = SteadyClock::now();
    // The previous frame's full length is known only now, when the next one starts; its log entry
    // was added in render without it.
    m_frameLog.closeLast(std::chrono::duration<double, std::milli>(now - m_frameStart).count());
    m_frameStart = now;
    m_framing = true;
    const vec2 drawable = m_window.drawableSize();
    // A drawable with a zero side leaves the last usable screen size in place.
    if (drawable.x > 0 && drawable.y > 0 && drawable != engine::ui::Screen::size()) engine::ui::Screen::setSize(drawable);
    m_input->setStickRadius(kStickRadius * drawable.y / kReferenceHeight);
}

void DesktopPlatform::drawUi(const ViewProjection* camera, vec2 screen) {
    m_items.clear();
    m_tags.clear();
    engine::ui::collectDrawItems(m_items);
    const float scale = screen.y / kReferenceHeight;
    if (camera) {
        for (const NameTagDraw& tag : m_frame.nameTags) {
            // No result means the tag has no place on the screen, and it is left out of this
            // frame.
            if (auto p = worldToScreen(camera->viewProjection, tag.position, screen))
                m_tags.push_back({*p, tag.runs, tag.fontSize * scale});
        }
    }
    engine::ui::Rect focus;
    const auto* nav = engine::ui::UiNavigation::find();
    m_ui.setFocus(nav && nav->focusedRect(focus) ? std::optional<engine::ui::Rect>(focus) : std::nullopt);
    m_ui.render(m_items, m_tags, m_input->overlay(), screen);
}

void DesktopPlatform::render() {
    const auto submitStart = SteadyClock::now();
    const vec2 screen = m_window.drawableSize();
    const glm::ivec2 viewport(int(screen.x), int(screen.y));
    engine::Camera* camera = engine::Camera::main();
    collectScene(m_frame, engine::Time::time(), &m_activationPlays);
    // Stays empty without a camera or with a zero-height drawable; drawUi then gets a null pointer
    // and skips the name tags.
    std::optional<ViewProjection> view;
    engine::vec4 background(0.12f, 0.14f, 0.2f, 1);
    // The height check also guards the aspect ratio below, which divides by it.
    if (camera && screen.y > 0) {
        const engine::Transform& t = camera->transform();
        view = makeViewProjection(t.position(), t.rotation(), camera->fieldOfView, screen.x / screen.y, camera->nearClip,
                                  camera->farClip);
        background = camera->background;
        m_renderer.render(m_frame, *view, background, viewport, float(engine::Time::time()));
    } else {
        // No camera: an empty backdrop, the UI still draws.
        m_renderer.render({}, makeViewProjection(engine::vec3(0), engine::quat(1, 0, 0, 0), 60, 1, 0.1f, 10), background,
                          viewport, 0);
    }
    if (m_uiVisible)
        drawUi(view ? &*view : nullptr, screen);
    else
        m_ui.clearStats();
    // Read before the swap, since the back buffer's contents are undefined after it. The request
    // serves one frame, and the read counts towards that frame's submit time.
    if (m_captureNext) {
        m_capture = readFramebuffer(viewport.x, viewport.y);
        m_captureNext = false;
    }
    const double submitted = millisecondsSince(submitStart);
    const auto swapStart = SteadyClock::now();
    m_window.swap();
    const double swapped = millisecondsSince(swapStart);
    m_swapTimes.add(swapped);
    m_submitTimes.add(submitted);
    if (m_framing) {
        // Measured up to the start of the swap, so it covers game logic and submission but not
        // presentation.
        m_frameTimes.add(std::chrono::duration<double, std::milli>(swapStart - m_frameStart).count());
        m_frameLog.add({std::chrono::duration<double, std::milli>(submitStart - m_frameStart).count(), submitted, swapped});
    }
    // Another render without a new poll adds its submit and swap times but no frame time or log
    // entry.
    m_framing = false;
}

} // namespace backend::desktop
