/*
 * Links nested coroutines and records what each one waits for. Awaiting a routine ties the two
 * promises together as parent and child and moves control straight into the child; when the child
 * ends, control passes back to the parent the same way. The wait types only fill in the awaiting
 * promise, which is read later to decide when the routine is due.
 */
#include "engine/routines/Routine.h"

#include "engine/time/Time.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    Handle parent = h.promise().parent;
    if (parent) {
        // Unlinked first, so a walk down the child chain ends at the parent again.
        parent.promise().child = {};
        return parent;
    }
    // A routine without a parent hands control back to whoever called resume().
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    m_handle.promise().parent = awaiting;
    awaiting.promise().child = m_handle;
    awaiting.promise().wait = WaitKind::None;
    return m_handle; // start the nested routine right away
}

void Routine::await_resume() {
    // An exception from the nested routine surfaces at the parent's co_await, where it can be
    // caught.
    if (m_handle && m_handle.promise().error) std::rethrow_exception(m_handle.promise().error);
}

namespace {
void setWait(Routine::Handle h, WaitKind kind, double until = 0) {
    auto& p = h.promise();
    p.wait = kind;
    p.until = until;
    p.waitFrame = Time::frameCount();
    p.condition = nullptr;
    p.operation.reset();
}
} // namespace

void NextFrame::await_suspend(Routine::Handle h) const { setWait(h, WaitKind::NextFrame); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    setWait(h, WaitKind::ScaledSeconds, Time::time() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    setWait(h, WaitKind::RealSeconds, Time::realtimeSinceStartup() + seconds);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const { setWait(h, WaitKind::EndOfFrame); }

void WaitUntil::await_suspend(Routine::Handle h) const {
    setWait(h, WaitKind::Condition);
    // Must follow setWait(), which clears the condition.
    h.promise().condition = condition;
}

void WaitWhile::await_suspend(Routine::Handle h) const {
    setWait(h, WaitKind::Condition);
    h.promise().condition = [c = condition] { return !c(); };
}

void WaitFor::await_suspend(Routine::Handle h) const {
    setWait(h, WaitKind::Operation);
    h.promise().operation = operation;
}

} // namespace engine
