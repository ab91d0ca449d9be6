#pragma once
// SDK callbacks into an adapter, brought onto the main thread. A callback
// that arrives there runs at once; one that arrives on another thread is
// posted to the engine's main-thread queue and runs at the next frame, and
// not at all once its adapter has gone. Either way adapter code, the
// facade's events and engine state are only touched on the main thread.

#include <functional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "engine/platform/MainThread.h"

namespace mediation {

template <class... Args, class F>
std::function<void(Args...)> onMainThread(engine::Component* owner, F fn) {
    engine::WeakRef<engine::Component> ref(owner);
    return [ref, fn](Args... args) {
        if (engine::MainThread::isCurrent()) {
            if (ref) fn(args...);
            return;
        }
        engine::MainThread::post([ref, fn, args...] {
            if (ref) fn(args...);
        });
    };
}

} // namespace mediation
