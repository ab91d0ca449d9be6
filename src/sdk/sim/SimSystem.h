#pragma once
// The machinery the ad-network stand-ins share, one per engine (created on
// first use). At step 2 of the frame it runs what other threads posted, then
// every SDK timer that is due (load, init and show completions, expiry,
// automatic reloads) by the engine's unscaled time: an SDK knows nothing of
// the game's time scale, and the virtual clock makes it reproducible.
//
// A callback is delivered on the main thread, or on a worker thread while
// the poll waits for it, so results stay deterministic while the thread id
// differs as with a real SDK. Draws come from each network's own seeded
// stream, so the engine-wide stream is not shifted.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"
#include "engine/platform/Random.h"
#include "sdk/sim/AdProfile.h"
#include "sdk/sim/SimRecorder.h"

namespace engine {
class SceneObject;
}

namespace sdk::sim {

class WorkerThread;

enum class Delivery { Main, Worker };

// How a launch sets the stand-ins up: their behaviour, their streams' seed,
// and whether the simulated viewer closes their ads (off while a player sits
// at the screen: the overlays wait for the player).
struct StandInSettings {
    AdProfile profile;
    std::uint64_t seed = engine::RandomSource::kDefaultSeed;
    bool viewerActive = true;
};

class SimSystem final : public engine::EngineSystem {
public:
    using TaskId = std::uint64_t;

    explicit SimSystem(StandInSettings settings = {});
    ~SimSystem() override;
    SimSystem(const SimSystem&) = delete;
    SimSystem& operator=(const SimSystem&) = delete;

    // The running engine's system, created on first use with the default
    // settings (tests of the stand-ins alone).
    static SimSystem& get();
    static SimSystem* find();
    // The engine's system, created with `settings` (a launch does this before
    // anything asks for the stand-ins), or the one there set to them.
    static SimSystem& install(engine::Engine& engine, StandInSettings settings);

    const AdProfile& profile() const { return m_profile; }
    // A developer's override of a network's next load (any format), before
    // its script and rates: used once, then the profile decides again. The
    // draws of that load are still taken, so the stream is not shifted.
    void forceNextLoad(const std::string& network, ScriptedLoad load) { m_forced[network] = load; }
    std::optional<ScriptedLoad> forcedLoad(std::string_view network) const;
    // Applies and clears the override of `network`, if any.
    void applyForcedLoad(std::string_view network, LoadOutcome& outcome, int& code);
    void setProfile(AdProfile profile) { m_profile = std::move(profile); }
    // Reseeds every network's stream.
    void seed(std::uint64_t seed);
    engine::RandomSource& random(std::string_view network);
    bool viewerActive() const { return m_viewerActive; }
    void setViewerActive(bool active) { m_viewerActive = active; }
    // The device the game runs on is an Apple one (the pause-while-full-screen switch applies).
    bool appleDevice() const { return m_appleDevice; }
    // The app has been in the background at least once since it started: an
    // app-open ad now greets a player coming back, not one arriving.
    bool cameBackFromBackground() const { return m_backgrounded; }
    void noteApplicationPause(bool paused);
    void setAppleDevice(bool apple) { m_appleDevice = apple; }

    // Engine unscaled seconds: the SDKs' clock.
    double now() const;

    // Runs `fn` once `delay` unscaled seconds have passed, at a poll, on the
    // given thread. Tasks due at the same time run in the order scheduled.
    TaskId schedule(double delay, Delivery delivery, std::function<void()> fn);
    void cancel(TaskId id);
    bool isScheduled(TaskId id) const;
    // Thread-safe: runs on the main thread at the next poll.
    void post(std::function<void()> fn);
    // Runs `fn` now on the given thread.
    void deliver(Delivery delivery, const std::function<void()>& fn);
    // The thread a network's callback goes to: the profile's, else the
    // app's wish, else the network's own rule.
    static Delivery deliveryFor(ThreadMode mode, bool workerByDefault, bool appWantsMain);
    bool onMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    SimRecorder& recorder() { return m_recorder; }

    // The application was paused or resumed (minimised and restored on the desktop).
    engine::Event<bool> applicationPaused;
    // The persistent object the overlays live under (made when first asked for).
    engine::SceneObject& overlayRoot();

    void poll() override;

private:
    struct Task {
        TaskId id;
        double due;
        Delivery delivery;
        std::function<void()> fn;
    };
    void run(const Task& task);

    AdProfile m_profile;
    std::map<std::string, ScriptedLoad, std::less<>> m_forced;
    std::map<std::string, engine::RandomSource, std::less<>> m_streams;
    std::uint64_t m_seed;
    bool m_viewerActive;
    bool m_appleDevice = false;
    bool m_backgrounded = false;
    std::vector<Task> m_tasks; // kept sorted by (due, id)
    TaskId m_nextTask = 0;
    std::mutex m_postMutex;
    std::vector<std::function<void()>> m_posted;
    std::unique_ptr<WorkerThread> m_worker;
    std::thread::id m_mainThread;
    SimRecorder m_recorder;
    engine::WeakRef<engine::SceneObject> m_overlayRoot;
};

} // namespace sdk::sim
