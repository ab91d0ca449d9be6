#pragma once
// The tween service: owns every live tween and advances them in frame step 6
// (after routines, before lateUpdate). Game code normally goes through the
// functions in TweenFactory.h and the Tween handle; this is the layer beneath.
// Tweens are addressed by id; a stale id is ignored, never dereferenced.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/WeakRef.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenDriver.h"

namespace engine {

class SceneObject;

using TweenId = std::uint64_t;

enum class LoopType {
    Restart, // each loop plays from the start again
    Yoyo,    // every other loop plays backwards
};

class Tweens final : public EngineSystem {
public:
    Tweens();
    ~Tweens() override;

    // The running engine's tween service (created on first use).
    static Tweens& get();
    // Null when no engine runs or no tween was ever made.
    static Tweens* find();

    // Starts a tween of `duration` seconds. With a `target`, the tween ends
    // silently once that object is destroyed, and killAll(target) reaches it.
    TweenId add(std::unique_ptr<TweenDriver> driver, float duration, SceneObject* target = nullptr);

    bool isActive(TweenId id) const;
    void setEase(TweenId id, Ease ease);
    void setDelay(TweenId id, float seconds);
    // `loops`: 1 plays once, -1 repeats for ever (onComplete then never fires).
    void setLoops(TweenId id, int loops, LoopType type);
    void setUnscaled(TweenId id, bool unscaled);
    void setOnComplete(TweenId id, std::function<void()> fn);
    void setTarget(TweenId id, SceneObject* target);

    // Stops where it is; with `complete`, jumps to the end and calls onComplete.
    void kill(TweenId id, bool complete = false);
    // Returns the number of tweens killed.
    int killAll(SceneObject& target, bool complete = false);
    void clear();
    int activeCount() const;

    void animate() override;

private:
    struct Entry;
    Entry* entry(TweenId id) const;
    void advance(Entry& e);
    void finish(Entry& e, bool callComplete);
    bool guarded(Entry& e, const char* what, const std::function<void()>& fn);
    void compact();

    std::vector<std::unique_ptr<Entry>> m_entries;
    TweenId m_nextId = 0;
    int m_busy = 0; // > 0 while callbacks may run: dead entries stay until it drops
};

} // namespace engine
