// Bodies and colliders joining, changing and leaving the simulation, and the
// Bullet objects rebuilt for them. Changes are gathered as flags and applied
// together (flush) before a step or a query.

#include <algorithm>

#include "engine/physics/world/WorldImpl.h"

namespace engine {

using namespace detail;

// Walks from the collider's own object towards the root, so the nearest body wins. A RigidBody
// that is out of the simulation or has no slot is passed over, and the search goes on above it;
// nullptr means no body owns the collider.
BodySlot* PhysicsWorld::Impl::resolveOwner(const Collider& c) const {
    for (const SceneObject* o = &c.object(); o; o = o->parent()) {
        for (const auto& comp : o->components()) {
            auto* rb = dynamic_cast<RigidBody*>(comp.get());
            if (!rb || !rb->inSimulation()) continue;
            auto found = bodyOf.find(rb);
            if (found != bodyOf.end()) return found->second;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodySlot& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Undoes what rebuildCollider set up, so role and owner must still be the ones the slot was built
// with: the role picks which world the object is removed from. Run it before s.shape is replaced
// or the slot freed, because Bullet holds raw pointers to the shape.
void PhysicsWorld::Impl::detach(ColliderSlot& s) {
    if (s.object) {
        (s.role == Role::Probe ? probeWorld : static_cast<btCollisionWorld&>(world)).removeCollisionObject(s.object.get());
        if (s.role == Role::Probe) probeTreeStale = probeGridStale = true;
        s.object.reset();
    }
    if (s.role == Role::Solid && s.owner) {
        // The body's shape is this collider's shape or a compound holding it, so the body stays
        // out of the world until rebuildBody gives it a new one.
        removeBodyFromWorld(*s.owner);
        std::erase(s.owner->solids, &s);
        s.owner->needsRebuild = true;
        structureDirty = true;
    }
    // Sleeping bodies would not notice that the ground under them has gone.
    if (s.role == Role::Static) wakeAll = true;
    s.role = Role::Detached;
    s.owner = nullptr;
}

// Destroys b, so the state and the map let go of it first. Triggers and probes keep their role and
// object, since those exist apart from the body; only solids lose their placement.
void PhysicsWorld::Impl::eraseBody(BodySlot& b) {
    removeBodyFromWorld(b);
    for (auto& c : colliders) {
        if (c->owner != &b) continue;
        // Its colliders become static (or join an ancestor's body) at the next flush.
        if (c->role == Role::Solid) c->role = Role::Detached;
        c->owner = nullptr;
        c->needsResolve = true;
    }
    b.state->slot = nullptr;
    bodyOf.erase(b.rb);
    std::erase_if(bodies, [&](const auto& p) { return p.get() == &b; });
    structureDirty = slotsChanged = true;
    wakeAll = true;
}

void PhysicsWorld::Impl::detectChanges() {
    // Ancestors change only when something is reparented.
    const bool reparented = SceneObject::hierarchyVersion() != hierarchySeen;
    const bool relayered = SceneObject::layerVersion() != layersSeen;
    const bool rescaled = Transform::scaleVersion() != scalesSeen;
    hierarchySeen = SceneObject::hierarchyVersion();
    layersSeen = SceneObject::layerVersion();
    scalesSeen = Transform::scaleVersion();
    const bool everyCollider = slotsChanged || reparented || relayered || rescaled;
    // Cleared here and set again by flush, so the first pass after a flush is a full one and
    // collects chainedSolids anew.
    slotsChanged = false;
    if (!everyCollider) {
        // These pointers, and their owners, are valid only because every removal of a slot sets
        // slotsChanged, which forces the full pass below.
        for (ColliderSlot* s : chainedSolids) {
            if (chainMoved(*s)) s->needsRebuild = structureDirty = true;
        }
        return;
    }

    for (auto& b : bodies) {
        if (b->rb->object().layer() != b->layer) {
            b->needsRebuild = true;
            structureDirty = true;
        }
    }
    bool layersMoved = false;
    chainedSolids.clear();
    for (auto& sp : colliders) {
        ColliderSlot& s = *sp;
        const SceneObject& o = *s.sceneObject;
        if (reparented && !sameAncestors(o, s.ancestors)) s.needsResolve = s.needsRebuild = true;
        const vec3 scale = o.transform().lossyScale();
        if (scale != s.scale) s.needsRebuild = true;
        if (o.layer() != s.layer) {
            if (s.object) {
                s.needsRebuild = true; // re-enter the broadphase so pairs are filtered afresh
            } else {
                // A solid has no broadphase entry of its own, its body has, so a new layer only
                // alters the masks used to describe it.
                s.layer = o.layer();
                layersMoved = true;
            }
        }
        if (s.role == Role::Solid && s.owner) {
            if (&o != &s.owner->rb->object()) chainedSolids.push_back(&s);
            // The owner's scale is tested apart from the chain because the chain stops below the
            // owner, yet relPos is multiplied by that scale.
            if (!s.needsRebuild && (chainMoved(s) || s.owner->rb->object().transform().lossyScale() != s.ownerScale))
                s.needsRebuild = true;
        }
        if (s.needsResolve || s.needsRebuild) structureDirty = true;
    }
    if (layersMoved) refreshLayerMasks();
}

// Exact comparison works because rebuildCollider multiplies the same matrices in the same order,
// so untouched transforms give an identical result. A collider on the body's own object has an
// identity chain and never differs.
bool PhysicsWorld::Impl::chainMoved(const ColliderSlot& s) const {
    const SceneObject& owner = s.owner->rb->object();
    glm::mat4 chain(1);
    for (const SceneObject* p = s.sceneObject; p && p != &owner; p = p->parent()) chain = p->transform().localMatrix() * chain;
    return chain != s.chain;
}

void PhysicsWorld::Impl::flush() {
    if (!structureDirty) return;
    structureDirty = false;
    slotsChanged = true;
    if (reinsertAll) {
        reinsertAll = false;
        // Only colliders with their own object are flagged; solids re-enter the broadphase with
        // their body.
        for (auto& c : colliders) {
            if (c->object) c->needsRebuild = true;
        }
        for (auto& b : bodies) b->needsRebuild = true;
    }
    // Colliders go before bodies: rebuilding one flags both its old and its new owner, and
    // rebuildBody reads the shapes and placements made here.
    for (auto& sp : colliders) {
        ColliderSlot& s = *sp;
        if (s.needsResolve) {
            s.needsResolve = false;
            // A former solid of an erased body has a null owner. If no ancestor body takes it,
            // resolveOwner gives null too and the two compare equal, so the Detached test is what
            // gets it rebuilt as static.
            if (s.role == Role::Detached || resolveOwner(*s.collider) != s.owner) s.needsRebuild = true;
        }
        if (s.needsRebuild) rebuildCollider(s);
    }
    for (auto& b : bodies) {
        if (b->needsRebuild) rebuildBody(*b);
    }
    refreshLayerMasks();
}

void PhysicsWorld::Impl::rebuildCollider(ColliderSlot& s) {
    s.needsRebuild = false;
    detach(s);
    const Collider& c = *s.collider;
    const SceneObject& o = c.object();
    const Transform& t = o.transform();

    s.ancestors.clear();
    for (const SceneObject* p = o.parent(); p; p = p->parent()) s.ancestors.push_back(p);
    s.scale = t.lossyScale();
    s.layer = o.layer();
    const ColliderGeometry g = c.geometry().scaled(s.scale);
    s.shape = makeShape(g);

    BodySlot* owner = resolveOwner(c);
    s.owner = owner;
    // Order matters: probe beats trigger, and trigger beats solid. A trigger below a body thus
    // records its owner but still gets an object of its own and adds nothing to the body's shape.
    s.role = c.probeOnly() ? Role::Probe : c.isTrigger() ? Role::Trigger : owner ? Role::Solid : Role::Static;

    if (s.role == Role::Solid) {
        const SceneObject& ownerObject = owner->rb->object();
        s.chain = glm::mat4(1);
        s.relRot = quat(1, 0, 0, 0);
        for (const SceneObject* p = &o; p && p != &ownerObject; p = p->parent()) {
            s.chain = p->transform().localMatrix() * s.chain;
            s.relRot = p->transform().localRotation() * s.relRot;
        }
        s.relRot = glm::normalize(s.relRot);
        s.ownerScale = ownerObject.transform().lossyScale();
        // Bullet poses carry no scale, so the owner's is applied here. With owner scale 2, a child
        // at x = 1 with scale 3 and the collider's object at x = 1 below it, the chain gives 1 + 3
        // * 1 = 4 and relPos.x is 8.
        s.relPos = s.ownerScale * vec3(s.chain[3]);
        removeBodyFromWorld(*owner);
        // Sorting by id keeps the child order, and the front solid that supplies the material,
        // independent of the order in which colliders were rebuilt.
        auto at = std::lower_bound(owner->solids.begin(), owner->solids.end(), &s,
                                   [](const ColliderSlot* a, const ColliderSlot* b) { return a->id < b->id; });
        owner->solids.insert(at, &s);
        owner->needsRebuild = true;
        return;
    }

    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& obj = *s.object;
    obj.setCollisionShape(s.shape.get());
    obj.setUserIndex(kColliderTag);
    obj.setUserPointer(&s);
    obj.setFriction(c.friction());
    obj.setRestitution(c.bounciness());
    // Takes the unscaled centre because transformPoint applies the scale itself; the shape was
    // built from scaled geometry.
    s.pos = t.transformPoint(c.geometry().center);
    s.rot = t.rotation();
    s.poseStamp = t.worldStamp();
    obj.setWorldTransform(bt(s.pos, s.rot));
    if (s.role == Role::Trigger) {
        // CF_NO_CONTACT_RESPONSE lets Bullet find overlaps with the trigger without pushing bodies
        // apart.
        obj.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
        obj.setActivationState(ISLAND_SLEEPING);
    } else {
        obj.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        obj.setActivationState(ISLAND_SLEEPING);
    }
    if (s.role == Role::Probe) {
        probeWorld.addCollisionObject(&obj);
        probeTreeStale = probeGridStale = true;
    } else {
        world.addCollisionObject(&obj, -1, -1);
    }
    if (s.role == Role::Static) wakeAll = true;
}

// Builds the body from its solids' stored placements and puts it back in the world. The
// btRigidBody is made once and kept, so a later call only swaps its shape and state.
void PhysicsWorld::Impl::rebuildBody(BodySlot& b) {
    b.needsRebuild = false;
    removeBodyFromWorld(b);
    RigidBody& rb = *b.rb;
    BodyState& st = *b.state;

    std::vector<ShapePart> parts;
    parts.reserve(b.solids.size());
    for (const ColliderSlot* s : b.solids) {
        const ColliderGeometry g = s->collider->geometry().scaled(s->scale);
        // Moves the collider's centre into the body's frame. With relPos (2, 0, 0), centre (0, 1,
        // 0) and a quarter turn about z, the offset is (2, 0, 0) + (-1, 0, 0) = (1, 0, 0).
        parts.push_back({g, s->relPos + s->relRot * g.center, s->relRot});
    }
    const MassProperties mp = massProperties(parts);
    st.localCenterOfMass = mp.centerOfMass;
    st.unitInertia = mp.unitInertia;

    btCollisionShape* shape = &emptyShape;
    b.compound.reset();
    // A single rotated collider still needs a compound, since the body's own rotation is that of
    // its transform and a bare shape cannot hold another.
    if (parts.size() == 1 && parts[0].rotation == quat(1, 0, 0, 0)) {
        shape = b.solids[0]->shape.get(); // centred on the centre of mass already
    } else if (!parts.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, int(parts.size()));
        // Children are placed relative to the centre of mass: two equal spheres at x = 0 and x = 2
        // end up at -1 and 1.
        for (std::size_t i = 0; i < parts.size(); ++i)
            b.compound->addChildShape(bt(parts[i].offset - mp.centerOfMass, parts[i].rotation), b.solids[i]->shape.get());
        shape = b.compound.get();
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kBodyTag);
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(shape);
    }
    btRigidBody& body = *b.body;
    b.kinematic = st.isKinematic;
    b.layer = rb.object().layer();
    // Must be set before addRigidBody, which otherwise gives a dynamic body the world's gravity.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet keeps one friction and restitution per body, so the solid with the lowest id decides
    // for all of them.
    const Collider* material = b.solids.empty() ? nullptr : b.solids.front()->collider;
    body.setFriction(material ? material->friction() : 0.6f);
    body.setRestitution(material ? material->bounciness() : 0.0f);

    applySettings(b, lastDt);
    const Transform& t = rb.transform();
    setBodyPose(b, t.position(), t.rotation(), true);
    b.syncedPos = st.position = t.position();
    b.syncedRot = st.rotation = t.rotation();
    if (!b.kinematic) {
        // Velocity comes back from the component's state, so a rebuild does not stop a moving
        // body.
        body.setLinearVelocity(bt(st.velocity * linearFactor(st.constraints)));
        body.setAngularVelocity(bt(st.angularVelocity * angularFactor(st.constraints)));
    } else {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    world.addRigidBody(&body, -1, -1);
    if (b.kinematic) {
        // Forced, because setActivationState does not leave DISABLE_DEACTIVATION: a body turned
        // from kinematic to dynamic would otherwise never sleep.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    b.inWorld = true;
}

void PhysicsWorld::Impl::refreshLayerMasks() {
    // Counted afresh, since a layer's bit may be cleared only when no other collider is on that
    // layer.
    mainLayers = probeLayers = 0;
    for (auto& c : colliders) {
        if (c->role == Role::Detached) continue;
        (c->role == Role::Probe ? probeLayers : mainLayers) |= LayerMask::layer(c->layer).value();
    }
}

void PhysicsWorld::addBody(RigidBody& rb, BodyState& state) {
    if (state.slot) return;
    auto slot = std::make_unique<BodySlot>();
    slot->rb = &rb;
    slot->state = &state;
    slot->id = m_impl->nextId++;
    state.slot = slot.get();
    m_impl->bodyOf[&rb] = slot.get();
    m_impl->bodies.push_back(std::move(slot));
    // Colliders below may now belong to this body.
    for (Collider* c : rb.object().getComponentsInChildren<Collider>(true)) {
        auto found = m_impl->colliderOf.find(c);
        // Only a mark: flush looks up the owner again and rebuilds the collider only if it
        // differs.
        if (found != m_impl->colliderOf.end()) found->second->needsResolve = true;
    }
    m_impl->structureDirty = m_impl->slotsChanged = true;
}

void PhysicsWorld::removeBody(BodyState& state) {
    if (state.slot) m_impl->eraseBody(*state.slot);
}

// Without rebuild only the settings are marked stale, and shape, mass properties and world entry
// stay as they are.
void PhysicsWorld::bodyChanged(BodyState& state, bool rebuild) {
    BodySlot* b = state.slot;
    if (!b) return;
    b->settingsDirty = true;
    if (rebuild) {
        b->needsRebuild = true;
        m_impl->structureDirty = true;
    }
}

void PhysicsWorld::addCollider(Collider& c, ColliderState& state) {
    if (state.slot) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &c;
    slot->state = &state;
    slot->sceneObject = &c.object();
    slot->id = m_impl->nextId++;
    state.slot = slot.get();
    m_impl->colliderOf[&c] = slot.get();
    m_impl->colliders.push_back(std::move(slot));
    // A new slot starts with needsResolve and needsRebuild set, so the next flush builds it.
    m_impl->structureDirty = m_impl->slotsChanged = true;
}

void PhysicsWorld::removeCollider(ColliderState& state) {
    ColliderSlot* s = state.slot;
    if (!s) return;
    // Takes effect at once, not at the next flush: Bullet and the owner's solids point into the
    // slot that is freed below.
    m_impl->detach(*s);
    m_impl->tracker.forget(s->id);
    state.slot = nullptr;
    m_impl->colliderOf.erase(s->collider);
    std::erase_if(m_impl->colliders, [&](const auto& p) { return p.get() == s; });
    // chainedSolids may still hold the freed slot; this makes detectChanges discard the list
    // before reading it.
    m_impl->slotsChanged = true;
}

void PhysicsWorld::colliderChanged(ColliderState& state) {
    if (!state.slot) return;
    state.slot->needsRebuild = true;
    m_impl->structureDirty = true;
}

void PhysicsWorld::flush() { m_impl->flush(); }

} // namespace engine
