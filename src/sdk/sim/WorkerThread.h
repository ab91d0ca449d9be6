#pragma once
// One thread that runs closures handed to it while the caller waits, so a
// stand-in can raise a callback on another thread id the way a real SDK
// does, yet keep the order and timing of the virtual clock.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sdk::sim {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `fn` on the worker and returns when it has finished. An exception
    // thrown there is caught and logged on the worker.
    void run(const std::function<void()>& fn);
    std::thread::id id() const { return m_thread.get_id(); }

private:
    void loop();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    const std::function<void()>* m_job = nullptr;
    bool m_done = false;
    bool m_stop = false;
};

} // namespace sdk::sim
