/*
 * Keeps a mutex-guarded queue of closures and the id of the thread that owns it. Any thread may
 * add work; draining takes the whole queue in one swap and runs it in order on the calling thread,
 * without checking that this is the owner.
 */
#include "engine/platform/MainThread.h"

#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct QueueState {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    std::optional<std::thread::id> owner;
};

QueueState& state() {
    static QueueState s;
    return s;
}

} // namespace

bool MainThread::isCurrent() {
    QueueState& s = state();
    std::lock_guard lock(s.mutex);
    // Until a thread has been adopted, every caller counts as the main thread.
    return !s.owner || *s.owner == std::this_thread::get_id();
}

void MainThread::post(std::function<void()> work) {
    if (!work) return;
    QueueState& s = state();
    std::lock_guard lock(s.mutex);
    s.work.push_back(std::move(work));
}

void MainThread::drain() {
    QueueState& s = state();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(s.mutex);
        // Swapping under the lock and running after it lets a closure post more work without
        // deadlocking; that work lands in the emptied queue.
        batch.swap(s.work);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::error(std::string("Main-thread work failed: ") + e.what());
        } catch (...) {
            Log::error("Main-thread work failed with an unknown exception");
        }
    }
}

std::size_t MainThread::pending() {
    QueueState& s = state();
    std::lock_guard lock(s.mutex);
    return s.work.size();
}

void MainThread::adoptCurrentThread() {
    QueueState& s = state();
    std::lock_guard lock(s.mutex);
    s.owner = std::this_thread::get_id();
}

void MainThread::discardPending() {
    QueueState& s = state();
    // Declared outside the locked block so the closures are destroyed after the unlock, since
    // destroying what they captured may run code that posts again.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(s.mutex);
        dropped.swap(s.work);
    }
}

} // namespace engine
