#pragma once
// SDK callbacks into an adapter, brought onto the main thread. A callback
// that arrives there runs at once; one that arrives on another thread is
// posted to the engine's main-thread queue and runs at the next frame, and
// not at all once its adapter has gone. Either way adapter code, the
// facade's events and engine state are only touched on the main thread.
// Made on the main thread (where the adapter subscribes).

#include <functional>
#include <thread>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/WeakRef.h"

namespace mediation {

template <class... Args, class F>
std::function<void(Args...)> onMainThread(engine::Component* owner, F fn) {
    engine::WeakRef<engine::Component> ref(owner);
    const std::thread::id mainThread = std::this_thread::get_id();
    const engine::MainThreadQueue::Poster poster = engine::MainThreadQueue::get().poster();
    return [ref, fn, mainThread, poster](Args... args) {
        if (std::this_thread::get_id() == mainThread) {
            if (ref) fn(args...);
            return;
        }
        poster.post([ref, fn, args...] {
            if (ref) fn(args...);
        });
    };
}

} // namespace mediation
