// Contact-begin and trigger enter/stay events: collected from Bullet's
// manifolds after a step in a fixed order (by the colliders' registration
// ids), then delivered to the components, re-checking both colliders before
// each event since callbacks may add or remove anything.

#include <algorithm>

#include "engine/physics/PhysicsCallbacks.h"
#include "engine/physics/world/WorldImpl.h"

namespace engine {

using namespace detail;

// Works in three passes: gather the touching manifolds, merge those of the same collider pair into
// one observation for the tracker, then build events from its outcomes. The manifold indices
// stored in the samples hold only while the dispatcher's list is unchanged, so all passes run
// before any callback.
void PhysicsWorld::Impl::collectEvents() {
    samples.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        // One manifold per pair of convex pieces: the first point names both.
        const btManifoldPoint& pt = m->getContactPoint(0);
        ColliderSlot* a = colliderAt(m->getBody0(), pt.m_index0);
        ColliderSlot* b = colliderAt(m->getBody1(), pt.m_index1);
        if (!a || !b || a == b) continue;
        // Ordering by id gives a pair the same key whichever way round Bullet lists the bodies.
        if (a->id > b->id) std::swap(a, b);
        samples.push_back({{a->id, b->id}, a, b, i});
    }
    // Brings manifolds of one pair next to each other, which the merging below relies on. The
    // manifold index settles ties, so the order is fully determined.
    std::sort(samples.begin(), samples.end(), [](const Sample& x, const Sample& y) {
        return x.pair != y.pair ? x.pair < y.pair : x.manifold < y.manifold;
    });

    observations.clear();
    groupStarts.clear();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(samples[i].manifold);
        float minSep = m->getContactPoint(0).getDistance();
        for (int j = 1; j < m->getNumContacts(); ++j) minSep = std::min(minSep, float(m->getContactPoint(j).getDistance()));
        // Samples (1,2), (1,2), (3,7) give two observations and group starts 0 and 2. A pair with
        // separations 0.01 and -0.02 is observed at -0.02, its deepest point.
        if (i > 0 && samples[i].pair == samples[i - 1].pair) {
            observations.back().minSeparation = std::min(observations.back().minSeparation, minSep);
            continue;
        }
        groupStarts.push_back(i);
        observations.push_back({samples[i].pair, minSep});
    }
    // Outcomes are read by group index below, so they must line up with the observations and
    // groupStarts.
    tracker.update(observations, outcomes);

    events.clear();
    // Solving has already altered a dynamic body's velocity, so the one saved before the step is
    // used. Kinematic bodies have that field zeroed and are asked directly. Colliders without a
    // body in the world count as still.
    auto velocityOf = [](const ColliderSlot& s) {
        if (!s.owner || !s.owner->inWorld) return vec3(0);
        return s.owner->kinematic ? gl(s.owner->body->getLinearVelocity()) : s.owner->preStepVelocity;
    };
    for (std::size_t g = 0; g < groupStarts.size(); ++g) {
        if (!outcomes[g].touching) continue;
        const Sample& first = samples[groupStarts[g]];
        const bool trigger = first.lo->role == Role::Trigger || first.hi->role == Role::Trigger;
        // Solid pairs report only the step in which contact begins, while trigger pairs go on to
        // report every step they touch.
        if (!trigger && !outcomes[g].began) continue;
        Event e{EventKind::ContactBegin,
                WeakRef<Collider>(first.lo->collider),
                WeakRef<Collider>(first.hi->collider),
                first.lo->state,
                first.hi->state,
                {},
                velocityOf(*first.lo),
                velocityOf(*first.hi)};
        // A trigger pair that has just begun yields both an enter and a stay event in the same
        // step, enter first. Neither carries contact points.
        if (trigger) {
            if (outcomes[g].began) {
                e.kind = EventKind::TriggerEnter;
                events.push_back(e);
            }
            e.kind = EventKind::TriggerStay;
            events.push_back(std::move(e));
            continue;
        }
        // A group ends where the next one starts, and the last runs to the end of the samples.
        const std::size_t end = g + 1 < groupStarts.size() ? groupStarts[g + 1] : samples.size();
        for (std::size_t i = groupStarts[g]; i < end; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(samples[i].manifold);
            // Body order may differ between the manifolds of a pair, so it is checked for each
            // one. Stored normals all point towards the collider with the lower id.
            const bool loIsBody0 = colliderAt(m->getBody0(), m->getContactPoint(0).m_index0) == first.lo;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                // Bullet's normal points from body 1 towards body 0.
                const vec3 n = gl(pt.m_normalWorldOnB);
                // The contact position is the midpoint between the two surfaces.
                e.points.push_back({(gl(pt.getPositionWorldOnA()) + gl(pt.getPositionWorldOnB())) * 0.5f,
                                    loIsBody0 ? n : -n, float(pt.getDistance())});
            }
        }
        events.push_back(std::move(e));
    }
}

void PhysicsWorld::Impl::deliverEvents() {
    // Looks the body up at delivery time, so a collider that has changed owner since the step
    // reports its present one, or null if it has none.
    auto bodyObject = [](const ColliderState* c) -> SceneObject* {
        return c->slot && c->slot->owner ? &c->slot->owner->rb->object() : nullptr;
    };
    // Callbacks may add or remove anything: each event re-checks both colliders.
    std::vector<Event> pending;
    // Iterates over a local list, so events added during a callback cannot disturb the loop.
    pending.swap(events);
    for (Event& e : pending) {
        Collider* lo = e.lo.get();
        Collider* hi = e.hi.get();
        // A reference is null once its collider is gone. One that still exists may have left the
        // simulation through an earlier callback.
        if (!lo || !hi || !lo->inSimulation() || !hi->inSimulation()) continue;
        switch (e.kind) {
        case EventKind::ContactBegin: {
            // Relative velocity is the other collider's minus the receiver's own, so its sign
            // flips for the second call.
            Contact forLo{hi, &hi->object(), nullptr, lo, e.points, e.velocityHi - e.velocityLo};
            // The lower id is told first. A false result ends the event before the other collider
            // is used, and the trigger cases follow the same rule.
            if (!PhysicsCallbacks::contactBegin(*lo, bodyObject(e.loState), *hi, forLo)) break;
            // Turns the normals towards the second receiver, so each side sees them pointing at
            // itself.
            for (ContactPoint& p : e.points) p.normal = -p.normal;
            Contact forHi{lo, &lo->object(), nullptr, hi, std::move(e.points), e.velocityLo - e.velocityHi};
            PhysicsCallbacks::contactBegin(*hi, bodyObject(e.hiState), *lo, forHi);
            break;
        }
        case EventKind::TriggerEnter:
            if (PhysicsCallbacks::triggerEnter(*lo, bodyObject(e.loState), *hi))
                PhysicsCallbacks::triggerEnter(*hi, bodyObject(e.hiState), *lo);
            break;
        case EventKind::TriggerStay:
            if (PhysicsCallbacks::triggerStay(*lo, bodyObject(e.loState), *hi))
                PhysicsCallbacks::triggerStay(*hi, bodyObject(e.hiState), *lo);
            break;
        }
    }
    pending.clear();
    // Swapping back is allowed only if no callback queued new events, which would otherwise be
    // lost with the local list.
    if (events.empty()) events.swap(pending); // keep the capacity
}

} // namespace engine
