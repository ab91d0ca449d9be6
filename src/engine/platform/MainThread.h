#pragma once
// The one thread that runs game logic, and a queue for work that other
// threads hand to it. Code finishing on a worker (an SDK callback, a
// transfer) posts a closure; the engine drains the queue at step 2 of every
// frame, before the systems poll, in the order the closures were posted.
// The main thread is the one that created the first engine of the process.

#include <cstddef>
#include <functional>

namespace engine {

class MainThread {
public:
    // True on the thread that runs the frame loop (and before any engine
    // exists, on the thread asking).
    static bool isCurrent();
    // Thread-safe. Runs at the next drain, also when posted from the main thread.
    static void post(std::function<void()> work);
    // Runs what was posted before the call; work posted meanwhile waits for
    // the next drain. A closure that throws is logged and the rest still run.
    static void drain();
    static std::size_t pending();
    // The engine: this thread is the main thread from now on.
    static void adoptCurrentThread();
    // The engine, when its last instance goes: work meant for it is dropped.
    static void discardPending();
};

} // namespace engine
