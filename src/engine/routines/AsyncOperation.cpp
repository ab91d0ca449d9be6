/*
 * Runs listeners once, in the order they were added, after the done flag and progress are set, or
 * at once if already done.
 */
#include "engine/routines/AsyncOperation.h"

#include <utility>

namespace engine {

void AsyncOperation::onCompleted(std::function<void()> fn) {
    if (m_done) {
        fn();
        return;
    }
    m_listeners.push_back(std::move(fn));
}

void AsyncOperation::complete() {
    if (m_done) return;
    m_done = true;
    m_progress = 1;
    auto listeners = std::move(m_listeners);
    m_listeners.clear();
    for (auto& fn : listeners) fn();
}

} // namespace engine
