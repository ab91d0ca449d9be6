/*
 * Hands one closure at a time to a lazily started thread and blocks the caller until it has run,
 * with one mutex and one condition variable signalling both ways.
 */
#include "sdk/sim/WorkerThread.h"

#include <exception>
#include <string>

#include "engine/platform/Log.h"

namespace sdk::sim {

WorkerThread::~WorkerThread() {
    if (!m_thread.joinable()) return;
    {
        // Set under the lock, or the worker could miss the wake-up between its check and its wait,
        // and join() would hang.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void WorkerThread::run(const std::function<void()>& fn) {
    if (!m_thread.joinable()) m_thread = std::thread([this] { loop(); });
    std::unique_lock lock(m_mutex);
    m_job = &fn;
    m_done = false;
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return m_done; });
}

void WorkerThread::loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_stop || m_job; });
        if (m_stop) return;
        const std::function<void()>* job = m_job;
        m_job = nullptr;
        lock.unlock();
        try {
            (*job)();
        } catch (const std::exception& e) {
            engine::Log::error(std::string("Ad SDK stand-in: a callback threw on the worker thread: ") + e.what());
        } catch (...) {
            engine::Log::error("Ad SDK stand-in: a callback threw on the worker thread");
        }
        lock.lock();
        // Reached after a throw too, since otherwise run() would wait forever.
        m_done = true;
        m_cv.notify_all();
    }
}

} // namespace sdk::sim
