/*
 * Runs the game loop and owns what it drives: clock, world, scenes, routines, timed calls and
 * services. step() is one frame; runFrames(), runFor() and runUntil() repeat it up to their limit
 * or a quit request, which stays set, so later calls do not step again. Each engine remembers the
 * one that was current before it and restores it at the end, so nested engines must be destroyed
 * in reverse order of creation.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
// Incremented before use, so the first serial is 1 and 0 can mean an empty ServiceCache.
std::uint64_t g_engines = 0;
}

Engine::Engine(std::unique_ptr<Clock> clock) : m_previous(g_current), m_serial(++g_engines), m_clock(std::move(clock)) {
    if (!m_clock) m_clock = std::make_unique<VirtualClock>();
    g_current = this;
    m_scenes = std::make_unique<SceneManager>();
}

Engine::~Engine() {
    // Objects get their disable/destroy calls while the engine is still current.
    g_current = this;
    m_scenes->unloadAll();
    // Saved after the unload, so that preferences changed by disable and destroy handlers are
    // kept.
    if (Preferences::isDirty()) Preferences::save();
    m_world.flushDestroys();
    m_routines.clear();
    m_timedCalls.clear();
    m_world.freeGraveyard();
    m_scenes.reset();
    // Services go last, newest first: later ones may depend on earlier ones.
    while (!m_services.empty()) {
        // findService() trusts its cached pointer while the serial matches. A new serial before
        // each removal makes it search the list again, so it cannot return a service already
        // destroyed.
        m_serial = ++g_engines; // forget cached answers: this one is going
        removeSystem(m_services.back().second.get());
        m_services.pop_back();
    }
    g_current = m_previous;
}

Engine& Engine::get() {
    if (!g_current) {
        Log::error("No engine is running");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::tryGet() { return g_current; }

// Null and repeated systems are ignored. The frame's loops go by index, so a system added from
// inside one, as by the first use of service(), may grow the list without breaking them.
void Engine::addSystem(EngineSystem* system) {
    if (system && std::find(m_systems.begin(), m_systems.end(), system) == m_systems.end()) m_systems.push_back(system);
}

void Engine::removeSystem(EngineSystem* system) { std::erase(m_systems, system); }

void Engine::step() {
    // 1. Clock.
    const double unscaled = std::max(0.0, m_clock->beginFrame());
    m_time.frameCount++;
    m_time.unscaledDeltaTime = float(unscaled);
    // Only the scaled step is capped: with a maximum of 0.1 and a scale of 0.5, a 2 s hitch gives
    // 0.05 here, while unscaledTime advances by the full 2.
    m_time.deltaTime = float(std::min(unscaled, double(m_time.maximumDeltaTime)) * m_time.timeScale);
    m_time.unscaledTime += unscaled;
    m_time.time += m_time.deltaTime;
    m_time.realtime = m_clock->now();

    // 2. Platform.
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->poll();

    // 3. Fixed steps.
    fixedSteps();

    // 4. Start, then update.
    m_world.runPendingStarts();
    // The state is checked at each visit, since an earlier component's update may have disabled
    // this one.
    m_world.forEachWithHook(kUpdateHook, [](Component& c) {
        if (c.isActiveAndEnabled() && c.startedOnce()) Lifecycle::guarded(c, "update", [&] { c.update(); });
    });

    // 5. Timed calls, then routines.
    m_timedCalls.runDue();
    m_routines.resumeDue();

    // 6. Animation, then late update.
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->animate();
    m_world.forEachWithHook(kLateUpdateHook, [](Component& c) {
        if (c.isActiveAndEnabled() && c.startedOnce()) Lifecycle::guarded(c, "lateUpdate", [&] { c.lateUpdate(); });
    });

    // 7. Render.
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->render();

    // 8-9.
    m_routines.resumeEndOfFrame();
    endOfFrame();

    m_clock->endFrame(m_time.targetFrameRate, [this](std::chrono::steady_clock::time_point until) {
        bool worked = false;
        // idle() stands before the ||, so each system gets its turn even after another has
        // reported work.
        for (std::size_t i = 0; i < m_systems.size(); ++i) worked = m_systems[i]->idle(until) || worked;
        return worked;
    });
}

void Engine::fixedSteps() {
    const double fixed = m_time.fixedDeltaTime;
    m_fixedAccumulator += m_time.deltaTime;
    // Time left over carries into the next frame: with steps of 0.02, a frame of 0.05 runs two and
    // keeps 0.01. The 1e-9 stops rounding from delaying a step that is due. The step must be above
    // zero, since only subtracting it ends the loop.
    while (m_fixedAccumulator + 1e-9 >= fixed) {
        m_fixedAccumulator -= fixed;
        // Repeated in each step, so components created during one step can start before the next.
        m_world.runPendingStarts();
        m_time.inFixedStep = true;
        m_time.fixedTime += fixed;
        m_world.forEachWithHook(kFixedUpdateHook, [](Component& c) {
            if (c.isActiveAndEnabled() && c.startedOnce())
                Lifecycle::guarded(c, "fixedUpdate", [&] { c.fixedUpdate(); });
        });
        for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->physicsStep(float(fixed));
        m_time.inFixedStep = false;
    }
}

void Engine::endOfFrame() {
    m_world.flushDestroys();
    m_scenes->applyPending();
    m_world.pruneDead();
    m_world.freeGraveyard();
    // Preferences reach the disk within about a second of a change, not only at quit.
    if (m_time.realtime - m_lastPreferencesFlush >= 1.0) {
        // Noted even when nothing is dirty, so a change waits for the next of these checks.
        m_lastPreferencesFlush = m_time.realtime;
        if (Preferences::isDirty()) Preferences::save();
    }
}

void Engine::runFrames(int frames) {
    for (int i = 0; i < frames && !m_quitRequested; ++i) step();
}

void Engine::runFor(double seconds) {
    // The small margin keeps rounding in the summed frame times from adding an extra frame.
    const double end = m_time.unscaledTime + seconds - 1e-9;
    while (m_time.unscaledTime < end && !m_quitRequested) step();
}

bool Engine::runUntil(const std::function<bool()>& condition, double maxSeconds) {
    const double end = m_time.unscaledTime + maxSeconds;
    // Tested before the time limit, so a condition met by the very last frame still counts, and
    // one that already holds runs no frame.
    while (!condition()) {
        if (m_time.unscaledTime >= end || m_quitRequested) return false;
        step();
    }
    return true;
}

void Engine::setApplicationPaused(bool paused) {
    if (m_paused == paused) return;
    // Set before the handlers run, so they see the new state in applicationPaused().
    m_paused = paused;
    m_world.forEachComponent([&](Component& c) {
        if (c.isActiveAndEnabled()) Lifecycle::guarded(c, "onApplicationPause", [&] { c.onApplicationPause(paused); });
    });
}

void Engine::quit() {
    m_quitRequested = true;
    if (m_quitDelivered) return;
    // Set before delivery, so a handler that calls quit() itself does not start a second round.
    m_quitDelivered = true;
    m_world.forEachComponent([](Component& c) {
        if (c.isActiveAndEnabled()) Lifecycle::guarded(c, "onApplicationQuit", [&] { c.onApplicationQuit(); });
    });
    // Comes after the handlers, so that what they store is saved too.
    if (Preferences::isDirty()) Preferences::save();
}

} // namespace engine
