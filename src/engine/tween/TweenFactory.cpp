/*
 * Builds tweens by pairing a target value with a driver that knows how to read and write it. The
 * public functions create a driver and pass it through start() or startOn() to the Tweens service,
 * which later calls begin() once to capture the start value and apply() with eased progress. Each
 * apply() computes its result from the captured start, not from the current value, so rounding
 * errors don't build up and loops replay the same path. Object drivers hold weak references and do
 * nothing once the object is gone.
 */
#include "engine/tween/TweenFactory.h"

#include <memory>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

namespace engine::tween {
namespace {

// a*(1-k) + b*k lands exactly on b at k = 1.
float mixExact(float a, float b, float k) { return a * (1 - k) + b * k; }
// Not clamped, so overshoot carries through: from 10 to 20 at k = 1.1 gives -1 + 22 = 21.
vec3 mixExact(vec3 a, vec3 b, float k) { return a * (1 - k) + b * k; }

// Either function may be empty: without a getter the tween starts from 0, without a setter apply()
// does nothing.
class FloatDriver final : public TweenDriver {
public:
    FloatDriver(std::function<float()> get, std::function<void(float)> set, float to)
        : m_get(std::move(get)), m_set(std::move(set)), m_to(to) {}
    void begin() override { m_from = m_get ? m_get() : 0.0f; }
    void apply(float k) override {
        if (m_set) m_set(mixExact(m_from, m_to, k));
    }

private:
    std::function<float()> m_get;
    std::function<void(float)> m_set;
    float m_from = 0;
    float m_to;
};

// Reads and writes one vec3 property of a transform.
class Vec3Driver final : public TweenDriver {
public:
    using Get = vec3 (*)(const Transform&);
    using Set = void (*)(Transform&, vec3);
    // The accessors are plain function pointers, so the lambdas passed in by position(),
    // localPosition() and localScale() must not capture anything.
    Vec3Driver(SceneObject& o, Get get, Set set, vec3 to) : m_object(&o), m_get(get), m_set(set), m_to(to) {}
    void begin() override {
        if (SceneObject* o = m_object.get()) m_from = m_get(o->transform());
    }
    void apply(float k) override {
        // Resolved again on every call, because the object may have gone since begin().
        if (SceneObject* o = m_object.get()) m_set(o->transform(), mixExact(m_from, m_to, k));
    }

private:
    WeakRef<SceneObject> m_object;
    Get m_get;
    Set m_set;
    vec3 m_from{0};
    vec3 m_to;
};

// Interpolates orientations along an arc. m_world must select the same space in begin() and
// apply(), otherwise the start and the target would be measured in different frames.
class QuatDriver final : public TweenDriver {
public:
    QuatDriver(SceneObject& o, bool world, quat to) : m_object(&o), m_world(world), m_to(to) {}
    void begin() override {
        if (SceneObject* o = m_object.get()) m_from = m_world ? o->transform().rotation() : o->transform().localRotation();
    }
    void apply(float k) override {
        SceneObject* o = m_object.get();
        if (!o) return;
        // Unclamped so Back easing overshoots the orientation too.
        const quat q = k == 1.0f ? m_to : math::slerpUnclamped(m_from, m_to, k);
        if (m_world)
            o->transform().setRotation(q);
        else
            o->transform().setLocalRotation(q);
    }

private:
    WeakRef<SceneObject> m_object;
    bool m_world;
    quat m_from = math::kIdentity;
    quat m_to;
};

// Interpolates the three angles as plain numbers, so the path follows the values given: from 0 to
// 270 about Y passes through 90 and 180 instead of going back by 90.
class EulerDriver final : public TweenDriver {
public:
    EulerDriver(SceneObject& o, vec3 to) : m_object(&o), m_to(to) {}
    void begin() override {
        if (SceneObject* o = m_object.get()) m_from = o->transform().localEulerAngles();
    }
    void apply(float k) override {
        if (SceneObject* o = m_object.get()) o->transform().setLocalEulerAngles(mixExact(m_from, m_to, k));
    }

private:
    WeakRef<SceneObject> m_object;
    vec3 m_from{0};
    vec3 m_to;
};

class AxisDriver final : public TweenDriver {
public:
    AxisDriver(SceneObject& o, vec3 axis, float degrees) : m_object(&o), m_axis(axis), m_degrees(degrees) {}
    void begin() override {
        if (SceneObject* o = m_object.get()) m_from = o->transform().localRotation();
    }
    // Scales the angle instead of interpolating towards an end orientation, which would lose whole
    // turns: 720 degrees at k = 0.25 is a turn of 180. Multiplying on the right of m_from applies
    // the turn about the object's own axis.
    void apply(float k) override {
        if (SceneObject* o = m_object.get())
            o->transform().setLocalRotation(m_from * math::angleAxis(m_degrees * k, m_axis));
    }

private:
    WeakRef<SceneObject> m_object;
    vec3 m_axis;
    float m_degrees;
    quat m_from = math::kIdentity;
};

// A null target leaves the tween tied to no object, so it runs until it completes or is killed.
Tween start(std::unique_ptr<TweenDriver> driver, float duration, SceneObject* target) {
    return Tween(Tweens::get().add(std::move(driver), duration, target));
}

// Gate for tweens on objects. A dead object yields an empty handle with id 0, on which chained
// settings have no effect, so callers need no check of their own.
Tween startOn(SceneObject& o, std::unique_ptr<TweenDriver> driver, float duration) {
    if (!o.isAlive()) {
        Log::warning("Tween on a destroyed object '" + o.name() + "' ignored");
        return Tween();
    }
    return start(std::move(driver), duration, &o);
}

} // namespace

Tween value(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    return start(std::make_unique<FloatDriver>(std::move(getter), std::move(setter), to), duration, nullptr);
}

Tween value(float from, float to, float duration, std::function<void(float)> setter) {
    // The constant getter makes the start value independent of when the tween begins, even after a
    // delay.
    return value([from] { return from; }, std::move(setter), to, duration);
}

Tween value(float* target, float to, float duration) {
    if (!target) {
        Log::warning("Tween of a null value ignored");
        return Tween();
    }
    // The pointer is read when the tween begins and written on every update, not just now.
    return value([target] { return *target; }, [target](float v) { *target = v; }, to, duration);
}

Tween position(SceneObject& o, vec3 to, float duration) {
    return startOn(o,
                   std::make_unique<Vec3Driver>(
                       o, [](const Transform& t) { return t.position(); },
                       [](Transform& t, vec3 v) { t.setPosition(v); }, to),
                   duration);
}

Tween localPosition(SceneObject& o, vec3 to, float duration) {
    return startOn(o,
                   std::make_unique<Vec3Driver>(
                       o, [](const Transform& t) { return t.localPosition(); },
                       [](Transform& t, vec3 v) { t.setLocalPosition(v); }, to),
                   duration);
}

Tween localScale(SceneObject& o, vec3 to, float duration) {
    return startOn(o,
                   std::make_unique<Vec3Driver>(
                       o, [](const Transform& t) { return t.localScale(); },
                       [](Transform& t, vec3 v) { t.setLocalScale(v); }, to),
                   duration);
}

Tween rotation(SceneObject& o, quat to, float duration) {
    return startOn(o, std::make_unique<QuatDriver>(o, true, to), duration);
}

Tween localRotation(SceneObject& o, quat to, float duration) {
    return startOn(o, std::make_unique<QuatDriver>(o, false, to), duration);
}

Tween localRotate(SceneObject& o, vec3 eulerDegrees, float duration, RotateMode mode) {
    // Converting to a quaternion drops full turns: 360 about Y is the same orientation as 0. Only
    // the Euler driver below keeps them.
    if (mode == RotateMode::Shortest) return localRotation(o, math::euler(eulerDegrees), duration);
    return startOn(o, std::make_unique<EulerDriver>(o, eulerDegrees), duration);
}

Tween localRotateBy(SceneObject& o, vec3 axis, float degrees, float duration) {
    return startOn(o, std::make_unique<AxisDriver>(o, axis, degrees), duration);
}

int killAll(SceneObject& o, bool complete) {
    // Uses find() so that cleanup with no engine running simply reports 0.
    Tweens* t = Tweens::find();
    return t ? t->killAll(o, complete) : 0;
}

} // namespace engine::tween
