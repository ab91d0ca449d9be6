#pragma once
// The desktop presentation as one engine system: it keeps the UI's screen
// size in step with the window, installs the SDL input source and the SDL
// audio backend, and in the render step draws the 3D scene from the main
// camera, the UI model, the name tags and the on-screen stick, then
// presents the frame. It also times each frame for the closing report.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/desktop/platform/FrameLog.h"
#include "backend/desktop/platform/FrameStats.h"
#include "backend/desktop/platform/Screenshot.h"
#include "backend/desktop/render/Renderer3D.h"
#include "backend/desktop/render/SceneCollector.h"
#include "backend/desktop/ui/UiRenderer.h"
#include "engine/Engine.h"
#include "engine/ui/DrawList.h"

union SDL_Event;

namespace backend::desktop {

class DesktopWindow;
class DesktopInput;

struct PlatformConfig {
    std::function<void()> onPause;
    bool pauseOnFocusLoss = true;
    bool rememberWindow = true; // write size and fullscreen changes to the preferences
    bool audio = true;
    std::string fontPath;
};

class DesktopPlatform final : public engine::EngineSystem {
public:
    DesktopPlatform(engine::Engine& engine, DesktopWindow& window, PlatformConfig config);
    ~DesktopPlatform() override;
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // False when the 3D or UI renderer could not start (logged); frames still run.
    bool ready() const { return m_ready; }

    void poll() override;
    void render() override;

    // The next rendered frame is read back before it is presented.
    void requestCapture() { m_captureNext = true; }
    const std::optional<Image>& capture() const { return m_capture; }

    // Off: the 3D scene only (the UI layer, name tags and stick are skipped).
    void setUiVisible(bool on) { m_uiVisible = on; }

    const RenderStats& renderStats() const { return m_renderer.stats(); }
    const UiStats& uiStats() const { return m_ui.stats(); }
    // Game logic and render submission; the swap (where a software
    // rasteriser finishes the frame) is timed on its own.
    const FrameStats& frameTimes() const { return m_frameTimes; }
    const FrameStats& submitTimes() const { return m_submitTimes; }
    const FrameStats& swapTimes() const { return m_swapTimes; }
    const FrameLog& frameLog() const { return m_frameLog; }
    DesktopInput& input() { return *m_input; }

private:
    using SteadyClock = std::chrono::steady_clock;
    void windowEvent(const SDL_Event& event);
    void saveWindow();
    void drawUi(const ViewProjection* camera, engine::vec2 screen);

    engine::Engine& m_engine;
    DesktopWindow& m_window;
    PlatformConfig m_config;
    std::shared_ptr<DesktopInput> m_input;
    Renderer3D m_renderer;
    UiRenderer m_ui;
    SceneFrame m_frame;
    ActivationPlays m_activationPlays;
    std::vector<engine::ui::DrawItem> m_items;
    std::vector<ScreenNameTag> m_tags;
    bool m_ready = false;
    bool m_uiVisible = true;
    bool m_captureNext = false;
    std::optional<Image> m_capture;
    SteadyClock::time_point m_frameStart{};
    bool m_framing = false;
    FrameStats m_frameTimes, m_submitTimes, m_swapTimes;
    FrameLog m_frameLog;
};

} // namespace backend::desktop
