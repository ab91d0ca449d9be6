/*
 * Carries closures from other threads to the main thread through an inbox owned jointly by the
 * queue and its posters. A poster that outlives the queue still has a valid mutex to lock, then
 * sees closed and returns false.
 */
#include "engine/core/MainThreadQueue.h"

#include <exception>

#include "engine/platform/Log.h"

namespace engine {

bool MainThreadQueue::Poster::post(std::function<void()> fn) const {
    if (!m_inbox || !fn) return false;
    std::lock_guard lock(m_inbox->mutex);
    if (m_inbox->closed) return false;
    m_inbox->items.push_back(std::move(fn));
    return true;
}

MainThreadQueue::MainThreadQueue() : m_inbox(std::make_shared<Inbox>()) {}

MainThreadQueue::~MainThreadQueue() {
    std::lock_guard lock(m_inbox->mutex);
    m_inbox->closed = true;
    m_inbox->items.clear();
}

MainThreadQueue& MainThreadQueue::get() { return Engine::get().service<MainThreadQueue>(); }

int MainThreadQueue::pendingCount() const {
    std::lock_guard lock(m_inbox->mutex);
    return int(m_inbox->items.size());
}

void MainThreadQueue::poll() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_inbox->mutex);
        // Taking the whole batch releases the lock before any closure runs, so a closure can post
        // without deadlocking.
        batch.swap(m_inbox->items);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::error(std::string("Main-thread task failed: ") + e.what());
        } catch (...) {
            Log::error("Main-thread task failed with an unknown exception");
        }
    }
}

} // namespace engine
