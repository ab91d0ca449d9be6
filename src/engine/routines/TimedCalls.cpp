/*
 * Schedules callbacks on the scaled clock and runs them when due. add() stores a call with an
 * absolute due time, the cancel methods only set a flag, and runDue() is the pass that invokes due
 * callbacks and then erases flagged entries. Because nothing but that final step removes single
 * entries, callbacks may add or cancel calls, themselves included, while the pass is walking the
 * vector by index.
 */
#include "engine/routines/TimedCalls.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace engine {

TimerId TimedCalls::add(Component* owner, std::function<void()> fn, float delay, float repeat) {
    // The pre-increment makes the first id 1, so 0 is not handed out. `owned` is kept apart from
    // the weak reference because an empty reference alone can't tell "never had an owner" from
    // "owner is gone".
    Call c{++m_nextId, owner != nullptr, owner, owner, std::move(fn), Time::time() + std::max(delay, 0.0f),
           std::max(repeat, 0.0f), Time::frameCount()};
    m_calls.push_back(std::move(c));
    return m_nextId;
}

void TimedCalls::cancel(TimerId id) {
    for (auto& c : m_calls) {
        if (c.id == id) c.cancelled = true;
    }
}

void TimedCalls::cancelAll(const Component& owner) {
    for (auto& c : m_calls) {
        // Compares the stored address, so matching doesn't depend on the weak reference still
        // resolving.
        if (c.ownerKey == &owner) c.cancelled = true;
    }
}

bool TimedCalls::hasPending(const Component& owner) const {
    return std::any_of(m_calls.begin(), m_calls.end(),
                       [&](const Call& c) { return c.ownerKey == &owner && !c.cancelled; });
}

bool TimedCalls::isPending(TimerId id) const {
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.id == id && !c.cancelled; });
}

void TimedCalls::runDue() {
    // A callback that calls runDue() again returns here, so the outer walk is not compacted under
    // its own index.
    if (m_running) return;
    m_running = true;
    const double now = Time::time();
    const std::uint64_t frame = Time::frameCount();
    // Calls added while running wait at least until the next frame.
    const std::size_t n = m_calls.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Even a call with zero delay waits for a frame later than the one it was added in.
        if (m_calls[i].cancelled || m_calls[i].frameAdded >= frame) continue;
        if (now + 1e-9 < m_calls[i].due) continue;
        if (m_calls[i].owned && !m_calls[i].owner) {
            m_calls[i].cancelled = true;
            continue;
        }
        if (m_calls[i].repeat > 0) {
            // Steps from the old due time, not from `now`, to avoid drift: due 1.0, repeat 0.5,
            // run at 1.02 gives 1.5, not 1.52.
            m_calls[i].due += m_calls[i].repeat;
        } else {
            // Flagged before the callback runs, so isPending() is already false inside a
            // one-shot's own callback.
            m_calls[i].cancelled = true;
        }
        auto fn = m_calls[i].fn; // the vector may grow during the call
        try {
            fn();
        } catch (const std::exception& ex) {
            Log::error(std::string("Timed call failed: ") + ex.what());
        } catch (...) {
            Log::error("Timed call failed with an unknown exception");
        }
    }
    std::erase_if(m_calls, [](const Call& c) { return c.cancelled; });
    m_running = false;
}

} // namespace engine
