/*
 * Drives coroutines across frames. start() takes over the routine's handle and runs it to its
 * first wait; resumeDue() and resumeEndOfFrame() then resume the entries whose wait has ended. The
 * innermost nested routine is the one resumed, while the entry holds and destroys the root. Starts
 * and passes can nest, and they drop finished entries only at the outermost level, so the indices
 * and references of an outer pass stay good.
 */
#include "engine/routines/RoutineRunner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

Routine::Handle leafOf(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

bool waitIsOver(const Routine::promise_type& p, bool endOfFramePass) {
    const std::uint64_t frame = Time::frameCount();
    // Tested before the frame check, so a wait begun earlier in this frame ends in this frame's
    // end pass.
    if (p.wait == WaitKind::EndOfFrame) return endOfFramePass;
    if (endOfFramePass) return false;
    // A wait begun in frame 10 is first looked at in frame 11, even one of zero seconds.
    if (frame <= p.waitFrame) return false; // every wait lasts at least until the next frame
    switch (p.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
    // A tiny tolerance so that 72 frames of 1/60 s count as 1.2 s.
    case WaitKind::ScaledSeconds: return Time::time() + 1e-9 >= p.until;
    case WaitKind::RealSeconds: return Time::realtimeSinceStartup() + 1e-9 >= p.until;
    case WaitKind::Condition: return !p.condition || p.condition();
    case WaitKind::Operation: return !p.operation || p.operation->isDone();
    case WaitKind::EndOfFrame: return false;
    }
    return true;
}

} // namespace

RoutineRunner::~RoutineRunner() { clear(); }

RoutineId RoutineRunner::start(Component& owner, Routine routine) {
    if (!routine.valid()) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = ++m_nextId;
    entry->owner = &owner;
    // Only compared as an address in stopAll(), never dereferenced.
    entry->ownerKey = &owner;
    entry->root = routine.release();
    Entry& e = *entry;
    m_entries.push_back(std::move(entry));
    ++m_passDepth; // the vector may not shrink while a routine runs
    resume(e);
    --m_passDepth;
    // Ids begin at 1, so 0 can stand for a routine that ended or was stopped during its first run.
    RoutineId id = e.finished || e.stopped ? 0 : e.id;
    if (m_passDepth == 0) compact();
    return id;
}

void RoutineRunner::resume(Entry& e) {
    if (e.stopped || e.finished) return;
    Routine::Handle leaf = leafOf(e.root);
    e.running = true;
    leaf.resume();
    e.running = false;
    // A routine stopped from within its own run is destroyed here, once it has suspended and
    // control is back.
    if (e.root.done() || e.stopped) finish(e);
}

void RoutineRunner::finish(Entry& e) {
    if (e.finished) return;
    // Set before the frame is destroyed, so a stop() made from a local's destructor skips this
    // entry instead of destroying it twice.
    e.finished = true;
    if (e.root.done() && e.root.promise().error) {
        Component* owner = e.owner.get();
        std::string where = owner ? " on '" + owner->name() + "'" : std::string();
        try {
            std::rethrow_exception(e.root.promise().error);
        } catch (const std::exception& ex) {
            Log::error("Routine" + where + " failed: " + ex.what());
        } catch (...) {
            Log::error("Routine" + where + " failed with an unknown exception");
        }
    }
    // Nested routines live in the frames of those awaiting them, so destroying the root takes the
    // whole chain with it.
    e.root.destroy();
    e.root = {};
}

void RoutineRunner::stop(RoutineId id) {
    for (auto& e : m_entries) {
        if (e->id != id || e->finished) continue;
        e->stopped = true;
        // A coroutine frame must not be destroyed while it executes; for a running entry the flag
        // is enough, and resume() finishes it.
        if (!e->running) finish(*e);
    }
}

void RoutineRunner::stopAll(const Component& owner) {
    for (auto& e : m_entries) {
        if (e->ownerKey != &owner || e->finished) continue;
        e->stopped = true;
        if (!e->running) finish(*e);
    }
}

bool RoutineRunner::isRunning(RoutineId id) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const auto& e) { return e->id == id && !e->finished; });
}

int RoutineRunner::count() const {
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->finished; }));
}

void RoutineRunner::resumeDue() {
    ++m_passDepth;
    // Routines started during this pass begin their waits now and are not resumed again.
    const std::size_t n = m_entries.size();
    // Goes by index because a resumed routine may start others and make the vector reallocate; the
    // entry itself stays put behind its unique_ptr.
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = *m_entries[i];
        if (e.finished) continue;
        // The owner is gone, so the routine ends without running any further.
        if (!e.owner) {
            finish(e);
            continue;
        }
        if (waitIsOver(leafOf(e.root).promise(), false)) resume(e);
    }
    if (--m_passDepth == 0) compact();
}

void RoutineRunner::resumeEndOfFrame() {
    ++m_passDepth;
    const std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = *m_entries[i];
        if (e.finished) continue;
        if (waitIsOver(leafOf(e.root).promise(), true)) resume(e);
    }
    if (--m_passDepth == 0) compact();
}

void RoutineRunner::compact() {
    std::erase_if(m_entries, [](const auto& e) { return e->finished; });
}

void RoutineRunner::clear() {
    for (auto& e : m_entries) {
        if (!e->finished && !e->running) finish(*e);
    }
    compact();
}

} // namespace engine
