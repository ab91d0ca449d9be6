#pragma once
// The one way work done on another thread reaches game state: the thread
// posts a closure, and the engine runs it on the main thread at step 2 of the
// next frame, in the order posted. Closures posted while the queue is being
// drained wait for the following frame.
//
//   auto poster = MainThreadQueue::get().poster();      // on the main thread
//   std::thread([poster] { ...; poster.post([] { ... }); }).detach();

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Engine.h"

namespace engine {

class MainThreadQueue final : public EngineSystem {
    struct Inbox {
        std::mutex mutex;
        std::vector<std::function<void()>> items;
        bool closed = false;
    };

public:
    // A handle any thread may copy and keep. Once the engine is gone its
    // posts are dropped.
    class Poster {
    public:
        Poster() = default;
        // False when the queue has gone and the closure was dropped.
        bool post(std::function<void()> fn) const;

    private:
        friend class MainThreadQueue;
        explicit Poster(std::shared_ptr<Inbox> inbox) : m_inbox(std::move(inbox)) {}
        std::shared_ptr<Inbox> m_inbox;
    };

    MainThreadQueue();
    ~MainThreadQueue() override;

    // The running engine's queue (main thread only).
    static MainThreadQueue& get();

    Poster poster() const { return Poster(m_inbox); }
    // Any thread.
    bool post(std::function<void()> fn) const { return poster().post(std::move(fn)); }
    int pendingCount() const;

    void poll() override;

private:
    std::shared_ptr<Inbox> m_inbox;
};

} // namespace engine
