/*
 * Owns and advances all running tweens. add() stores an entry and returns its id, the setters look
 * it up by that id, and animate() moves each live entry on through advance(), which ends it with
 * finish(). Ending a tween only marks it dead; compact() frees dead entries, and only when m_busy
 * is 0, because driver and completion callbacks may add, kill or clear tweens while an entry is
 * still in use. User code runs through guarded(), so an exception ends one tween and not the walk.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Sixty frames of float(1/60) sum to a hair under or over 1 s; either way the tween must end.
constexpr double kEndSlack = 1e-6;
} // namespace

// Held by unique_ptr, so an Entry& stays valid when a callback adds tweens and m_entries
// reallocates. hasTarget tells a tween that never had a target from one whose target is gone.
struct Tweens::Entry {
    TweenId id = 0;
    std::unique_ptr<TweenDriver> driver;
    bool hasTarget = false;
    WeakRef<SceneObject> target;
    double duration = 0;
    double delayLeft = 0;
    double position = 0; // seconds into the current loop
    long long loop = 0;  // loops finished
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool begun = false;
    bool dead = false;
    std::function<void()> onComplete;
};

Tweens::Tweens() = default;
Tweens::~Tweens() = default;

Tweens& Tweens::get() { return Engine::get().service<Tweens>(); }

Tweens* Tweens::find() {
    Engine* e = Engine::tryGet();
    return e ? e->findService<Tweens>() : nullptr;
}

TweenId Tweens::add(std::unique_ptr<TweenDriver> driver, float duration, SceneObject* target) {
    if (!driver) {
        Log::warning("Tween without a driver ignored");
        return 0;
    }
    auto e = std::make_unique<Entry>();
    e->id = ++m_nextId;
    e->driver = std::move(driver);
    // NaN and infinity become 0, as do negative durations; such a tween jumps to its end on the
    // first update after any delay.
    e->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0;
    m_entries.push_back(std::move(e));
    // A target that is no longer alive marks the entry dead at once; the id is still returned but
    // is already inactive.
    if (target) setTarget(m_nextId, target);
    return m_nextId;
}

Tweens::Entry* Tweens::entry(TweenId id) const {
    if (id == 0) return nullptr;
    // New tweens are configured right after creation, so search from the back.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        // Dead entries count as absent, so settings and kills on an ended tween have no effect
        // even before compact() frees it.
        if ((*it)->id == id) return (*it)->dead ? nullptr : it->get();
    }
    return nullptr;
}

bool Tweens::isActive(TweenId id) const { return entry(id) != nullptr; }

void Tweens::setEase(TweenId id, Ease ease) {
    if (Entry* e = entry(id)) e->ease = ease;
}

void Tweens::setDelay(TweenId id, float seconds) {
    // Ignored once the tween has begun, since its start value is already captured.
    if (Entry* e = entry(id); e && !e->begun) e->delayLeft = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0;
}

void Tweens::setLoops(TweenId id, int loops, LoopType type) {
    if (Entry* e = entry(id)) {
        // Any negative count means endless and 0 is raised to 1: -5 becomes -1.
        e->loops = loops < 0 ? -1 : std::max(1, loops);
        e->loopType = type;
    }
}

void Tweens::setUnscaled(TweenId id, bool unscaled) {
    if (Entry* e = entry(id)) e->unscaled = unscaled;
}

void Tweens::setOnComplete(TweenId id, std::function<void()> fn) {
    if (Entry* e = entry(id)) e->onComplete = std::move(fn);
}

void Tweens::setTarget(TweenId id, SceneObject* target) {
    if (Entry* e = entry(id)) {
        e->hasTarget = target != nullptr;
        e->target.reset(target);
        if (target && !target->isAlive()) e->dead = true;
    }
}

void Tweens::kill(TweenId id, bool complete) {
    Entry* e = entry(id);
    if (!e) return;
    // Busy: a completion callback that kills or clears must not free `e` under us.
    ++m_busy;
    if (complete) finish(*e, true);
    e->dead = true;
    --m_busy;
    compact();
}

int Tweens::killAll(SceneObject& target, bool complete) {
    std::vector<TweenId> ids;
    for (const auto& e : m_entries) {
        if (!e->dead && e->hasTarget && e->target.get() == &target) ids.push_back(e->id);
    }
    // By id: completion callbacks may add or kill tweens meanwhile.
    for (TweenId id : ids) kill(id, complete);
    // Counts the tweens matched up front, including those a callback ended in the meantime.
    return int(ids.size());
}

void Tweens::clear() {
    // Ends everything without applying end values or calling onComplete.
    for (auto& e : m_entries) e->dead = true;
    compact();
}

int Tweens::activeCount() const {
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->dead; }));
}

void Tweens::animate() {
    ++m_busy;
    // Tweens made by callbacks during this walk start advancing next frame.
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Indexing stays valid here: callbacks can only append, as m_busy holds back compact().
        Entry* e = m_entries[i].get();
        if (!e->dead) advance(*e);
    }
    --m_busy;
    compact();
}

void Tweens::advance(Entry& e) {
    if (e.hasTarget && !e.target.get()) {
        e.dead = true;
        return;
    }
    double dt = e.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (e.delayLeft > 0) {
        e.delayLeft -= dt;
        if (e.delayLeft > 0) return;
        // Time left over from the delay goes into the tween: with 0.010 s left and a 0.016 s
        // frame, it starts 0.006 s in.
        dt = -e.delayLeft;
        e.delayLeft = 0;
    }
    if (!e.begun) {
        e.begun = true;
        if (!guarded(e, "start", [&] { e.driver->begin(); })) return;
    }
    e.position += dt;
    // Must come before the divisions by duration below. A zero-length tween finishes here even
    // when set to loop for ever.
    if (e.duration <= 0) {
        finish(e, true);
        return;
    }
    if (e.position >= e.duration - kEndSlack) {
        // A long frame can cover several loops. With duration 1, 3 loops and position 2.3, passes
        // is 2, so loop becomes 2 and position 0.3; at position 3 the tween would finish.
        const double passes = std::floor((e.position + kEndSlack) / e.duration);
        if (e.loops >= 0 && double(e.loop) + passes >= double(e.loops)) {
            finish(e, true);
            return;
        }
        e.loop += (long long)passes;
        // The slack can count a pass slightly early, leaving a tiny negative remainder, hence the
        // clamp to 0.
        e.position = std::max(0.0, e.position - passes * e.duration);
    }
    float t = float(e.position / e.duration);
    // Mirrored before easing, so the way back retraces the way out: 0.3 into an odd loop is eased
    // as 0.7.
    if (e.loopType == LoopType::Yoyo && e.loop % 2 == 1) t = 1 - t;
    guarded(e, "update", [&] { e.driver->apply(evaluateEase(e.ease, t)); });
}

void Tweens::finish(Entry& e, bool callComplete) {
    // Set first, so callbacks see the tween as inactive and a kill() from inside onComplete can't
    // finish it twice.
    e.dead = true;
    // Reached when a tween is completed during its delay or before its first update: the driver
    // must capture its start before apply() can use it.
    if (!e.begun) {
        e.begun = true;
        if (!guarded(e, "start", [&] { e.driver->begin(); })) return;
    }
    // An even number of yoyo loops ends back at the start.
    const bool backAtStart = e.loopType == LoopType::Yoyo && e.loops > 0 && e.loops % 2 == 0;
    const float end = backAtStart ? 0.0f : 1.0f;
    if (!guarded(e, "update", [&] { e.driver->apply(end); })) return;
    if (callComplete && e.onComplete) {
        // Moved out first: the callback may add tweens or kill this one.
        auto fn = std::move(e.onComplete);
        e.onComplete = nullptr;
        guarded(e, "onComplete", fn);
    }
}

// Returns false after logging and marking the tween dead, which tells callers to stop: a failed
// begin() is not followed by apply(), nor a failed final apply() by onComplete.
bool Tweens::guarded(Entry& e, const char* what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& ex) {
        Log::error(std::string("Exception in tween ") + what + ": " + ex.what());
    } catch (...) {
        Log::error(std::string("Exception in tween ") + what + ": unknown exception");
    }
    e.dead = true;
    return false;
}

void Tweens::compact() {
    if (m_busy > 0) return;
    std::erase_if(m_entries, [](const auto& e) { return e->dead; });
}

} // namespace engine
