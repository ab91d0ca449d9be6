#include "sdk/sim/SimSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Objects.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Log.h"
#include "sdk/sim/WorkerThread.h"

namespace sdk::sim {
namespace {

std::uint64_t streamSeed(std::uint64_t seed, std::string_view network) {
    std::uint64_t h = 1469598103934665603ull; // FNV-1a of the network's name, mixed with the seed
    for (char c : network) h = (h ^ std::uint8_t(c)) * 1099511628211ull;
    return seed ^ h;
}

// Forwards the application's pause to the system (components hear it, systems do not).
class PauseRelay final : public engine::Component {
public:
    void onApplicationPause(bool paused) override {
        if (SimSystem* sim = SimSystem::find()) sim->noteApplicationPause(paused);
    }
};

void guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Ad SDK stand-in: a callback threw: ") + e.what());
    } catch (...) {
        engine::Log::error("Ad SDK stand-in: a callback threw");
    }
}

} // namespace

void SimSystem::noteApplicationPause(bool paused) {
    // Set before the event so that listeners already see it, and not cleared on resume.
    if (paused) m_backgrounded = true;
    applicationPaused.invoke(paused);
}

SimSystem::SimSystem(StandInSettings settings)
    : m_profile(std::move(settings.profile)), m_seed(settings.seed), m_viewerActive(settings.viewerActive),
      m_mainThread(std::this_thread::get_id()) {
    m_recorder.setClock([this] { return now(); }, m_mainThread);
}

SimSystem::~SimSystem() = default;

SimSystem& SimSystem::get() { return engine::Engine::get().service<SimSystem>(); }

SimSystem* SimSystem::find() {
    engine::Engine* e = engine::Engine::tryGet();
    return e ? e->findService<SimSystem>() : nullptr;
}

SimSystem& SimSystem::install(engine::Engine& engine, StandInSettings settings) {
    // A system already there keeps its tasks, forced loads and recorded entries; only the three
    // settings change, and the streams restart.
    if (SimSystem* there = engine.findService<SimSystem>()) {
        there->setProfile(std::move(settings.profile));
        there->seed(settings.seed);
        there->setViewerActive(settings.viewerActive);
        return *there;
    }
    return engine.addService(std::make_unique<SimSystem>(std::move(settings)));
}

void SimSystem::seed(std::uint64_t seed) {
    m_seed = seed;
    // Streams are made again on demand from the new seed; a reference handed out earlier by
    // random() is no longer valid after this.
    m_streams.clear();
}

engine::RandomSource& SimSystem::random(std::string_view network) {
    auto it = m_streams.find(network);
    if (it == m_streams.end())
        it = m_streams.emplace(std::string(network), engine::RandomSource(streamSeed(m_seed, network))).first;
    return it->second;
}

double SimSystem::now() const {
    engine::Engine* e = engine::Engine::tryGet();
    return e ? e->timeState().unscaledTime : 0;
}

SimSystem::TaskId SimSystem::schedule(double delay, Delivery delivery, std::function<void()> fn) {
    // Ids start at 1 and grow, so among equal due times the new task goes last: with tasks due at
    // 2 and 3, another due at 2 lands between them. A negative delay counts as zero.
    Task t{++m_nextTask, now() + std::max(0.0, delay), delivery, std::move(fn)};
    auto at = std::upper_bound(m_tasks.begin(), m_tasks.end(), t,
                               [](const Task& a, const Task& b) { return a.due < b.due || (a.due == b.due && a.id < b.id); });
    m_tasks.insert(at, std::move(t));
    return m_nextTask;
}

void SimSystem::cancel(TaskId id) {
    std::erase_if(m_tasks, [id](const Task& t) { return t.id == id; });
}

bool SimSystem::isScheduled(TaskId id) const {
    return std::any_of(m_tasks.begin(), m_tasks.end(), [id](const Task& t) { return t.id == id; });
}

void SimSystem::post(std::function<void()> fn) {
    std::lock_guard lock(m_postMutex);
    m_posted.push_back(std::move(fn));
}

void SimSystem::deliver(Delivery delivery, const std::function<void()>& fn) {
    // Off the main thread the function runs where it is, so a callback that delivers again from
    // the worker does not wait for itself.
    if (delivery == Delivery::Main || !onMainThread()) {
        guarded(fn);
        return;
    }
    if (!m_worker) m_worker = std::make_unique<WorkerThread>();
    m_worker->run(fn);
}

Delivery SimSystem::deliveryFor(ThreadMode mode, bool workerByDefault, bool appWantsMain) {
    switch (mode) {
    case ThreadMode::Main: return Delivery::Main;
    case ThreadMode::Worker: return Delivery::Worker;
    case ThreadMode::AsRequested: break;
    }
    if (appWantsMain) return Delivery::Main;
    return workerByDefault ? Delivery::Worker : Delivery::Main;
}

engine::SceneObject& SimSystem::overlayRoot() {
    // An object already marked for destruction is replaced, so new overlays do not go down with
    // it.
    if (engine::SceneObject* root = m_overlayRoot.get(); root && !root->isPendingDestroy()) return *root;
    engine::SceneObject* root = engine::createObject("Ad SDK stand-ins");
    engine::dontDestroyOnLoad(root);
    root->addComponent<PauseRelay>();
    m_overlayRoot = root;
    return *root;
}

void SimSystem::run(const Task& task) { deliver(task.delivery, task.fn); }

void SimSystem::poll() {
    std::vector<std::function<void()>> posted;
    {
        // Swapped out under the lock and run without it, so a posted function may call post()
        // itself; what it adds waits for the next poll.
        std::lock_guard lock(m_postMutex);
        posted.swap(m_posted);
    }
    for (auto& fn : posted) guarded(fn);

    // Tasks scheduled while these run wait for the next poll, even when due.
    const double t = now();
    // Taken after the posted functions ran, so what they schedule without delay still runs in this
    // poll.
    const TaskId last = m_nextTask;
    for (;;) {
        // Searched afresh each round, as a task may add or cancel others. The list is sorted by
        // due time, so if the first older task is not due, none of them is.
        auto it = std::find_if(m_tasks.begin(), m_tasks.end(), [&](const Task& k) { return k.id <= last; });
        if (it == m_tasks.end() || it->due > t + 1e-9) break;
        // Removed before it runs, so inside it isScheduled() is already false and cancel() has
        // nothing to remove.
        Task task = std::move(*it);
        m_tasks.erase(it);
        run(task);
    }
}

std::optional<ScriptedLoad> SimSystem::forcedLoad(std::string_view network) const {
    auto it = m_forced.find(network);
    return it == m_forced.end() ? std::nullopt : std::optional<ScriptedLoad>(it->second);
}

void SimSystem::applyForcedLoad(std::string_view network, LoadOutcome& outcome, int& code) {
    auto it = m_forced.find(network);
    if (it == m_forced.end()) return;
    outcome = it->second.outcome;
    code = it->second.code;
    m_forced.erase(it);
}

} // namespace sdk::sim
