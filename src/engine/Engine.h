#pragma once
// The engine: one loop, one thread of game logic. Each frame, in order:
//  1. advance the clock (unscaled, then scaled time)
//  2. systems poll the platform (input, finished transfers)
//  3. fixed steps of scaled time: behaviours' fixedUpdate, then the systems'
//     physics step (which delivers contacts and trigger overlaps)
//  4. pending start() calls, then every live behaviour's update()
//  5. timed calls that are due, then routines whose waits have ended
//  6. systems animate (tweens, animators), then lateUpdate()
//  7. systems render
//  8. routines waiting for the end of the frame
//  9. deferred destroys, then scene changes
// Only one engine runs at a time; Engine::get() is the running one.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/routines/TimedCalls.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine {

// A service that takes part in the frame (physics, tweens, UI, backends).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void poll() {}
    virtual void physicsStep(float /*dt*/) {}
    virtual void animate() {}
    virtual void render() {}
    // The frame limiter's wait, before `until`: true when the system did
    // something with it (a transfer moved on), false when it has nothing to do.
    virtual bool idle(std::chrono::steady_clock::time_point /*until*/) { return false; }
};

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& get();
    static Engine* tryGet();
    // Unique per engine in this process and never 0, unlike its address,
    // which a later engine may reuse.
    std::uint64_t serial() const { return m_serial; }

    void step();
    void runFrames(int frames);
    // Runs frames until `seconds` of unscaled time have passed.
    void runFor(double seconds);
    // Runs frames until the condition holds; false if `maxSeconds` of unscaled time passed first.
    bool runUntil(const std::function<bool()>& condition, double maxSeconds);

    TimeState& timeState() { return m_time; }
    Clock& clock() { return *m_clock; }
    World& world() { return m_world; }
    SceneManager& scenes() { return *m_scenes; }
    RoutineRunner& routines() { return m_routines; }
    TimedCalls& timedCalls() { return m_timedCalls; }

    // Whether a backend draws the frames (a window). Headless nothing does, so
    // work whose only effect is what a window shows can be left undone.
    bool drawsFrames() const { return m_drawsFrames; }
    void setDrawsFrames(bool on) { m_drawsFrames = on; }

    // Systems are not owned; they run in the order added.
    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);

    // An engine-owned system of type T (default-constructible), created and
    // added on first use and destroyed after every scene has been unloaded.
    template <class T>
    T& service() {
        if (T* found = findService<T>()) return *found;
        return addService(std::make_unique<T>());
    }
    // Adds a service made by its caller (one with settings of its own); the
    // engine owns it from here. At most one service of a type.
    template <class T>
    T& addService(std::unique_ptr<T> owned) {
        T& ref = *owned;
        m_services.emplace_back(std::type_index(typeid(T)), std::move(owned));
        addSystem(&ref);
        return ref;
    }
    template <class T>
    T* findService() {
        // Asked many times a frame (every ray, every body, every canvas): the
        // last answer per type stands for the engine that gave it, as services
        // live as long as it. A miss (headless there is no Screen) stands until
        // another service is added.
        static ServiceCache<T> last;
        if (last.engine == m_serial && (last.service || last.services == m_services.size())) return last.service;
        last = {m_serial, m_services.size(), nullptr};
        for (auto& [type, sys] : m_services) {
            if (type == std::type_index(typeid(T))) {
                last.service = static_cast<T*>(sys.get());
                break;
            }
        }
        return last.service;
    }

    // Delivers onApplicationPause to every live component.
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return m_paused; }
    // Delivers onApplicationQuit (once) and asks the loop to stop.
    void quit();
    bool quitRequested() const { return m_quitRequested; }

private:
    template <class T>
    struct ServiceCache {
        std::uint64_t engine = 0;  // serial of the engine the answer came from
        std::size_t services = 0;  // how many services it had then
        T* service = nullptr;
    };
    void fixedSteps();
    void endOfFrame();

    Engine* m_previous;
    std::uint64_t m_serial; // unique per engine in this process, never 0
    std::unique_ptr<Clock> m_clock;
    TimeState m_time;
    double m_fixedAccumulator = 0;
    double m_lastPreferencesFlush = 0;
    World m_world;
    RoutineRunner m_routines;
    TimedCalls m_timedCalls;
    std::unique_ptr<SceneManager> m_scenes;
    std::vector<EngineSystem*> m_systems;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> m_services;
    bool m_paused = false;
    bool m_drawsFrames = false;
    bool m_quitRequested = false;
    bool m_quitDelivered = false;
};

} // namespace engine
