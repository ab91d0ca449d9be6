#pragma once
// Calls scheduled in scaled time: once after a delay, or repeating.
// Calls owned by a component are cancelled with it.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/WeakRef.h"

namespace engine {

class Component;
using TimerId = std::uint64_t;

class TimedCalls {
public:
    // `owner` may be null for engine-owned calls (delayed destroys).
    TimerId add(Component* owner, std::function<void()> fn, float delay, float repeat = 0);
    void cancel(TimerId id);
    void cancelAll(const Component& owner);
    bool hasPending(const Component& owner) const;
    bool isPending(TimerId id) const;
    // Runs every call that is due; each repeating call runs at most once per frame.
    void runDue();
    void clear() { m_calls.clear(); }

private:
    struct Call {
        TimerId id;
        bool owned;
        WeakRef<Component> owner;
        const Component* ownerKey;
        std::function<void()> fn;
        double due;
        float repeat;
        std::uint64_t frameAdded;
        bool cancelled = false;
    };
    std::vector<Call> m_calls;
    TimerId m_nextId = 0;
    bool m_running = false;
};

} // namespace engine
