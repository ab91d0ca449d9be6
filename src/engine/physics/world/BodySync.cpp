// Each step the components' state is mirrored into Bullet right before it
// steps (settings, taken-over transforms, moves, pushes, velocities) and read
// back right after (poses, velocities, sleep).

#include "engine/physics/world/WorldImpl.h"

namespace engine {

using namespace detail;

// Runs from pushBodies when a setting changed or when dt differs from the last one used, since the
// damping handed to Bullet is only right for one step length.
void PhysicsWorld::Impl::applySettings(BodySlot& b, float dt) {
    BodyState& st = *b.state;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        body.setMassProps(st.mass, bt(st.unitInertia * st.mass));
    }
    // setMassProps(0) marks the body static; a kinematic body must stay kinematic only.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    body.setLinearFactor(bt(linearFactor(st.constraints)));
    body.setAngularFactor(bt(angularFactor(st.constraints)));
    // A body that may not turn has no angular velocity, so its gyroscopic
    // impulse is exactly zero: skip the solver's work for it.
    const int gyro = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    const bool turns = angularFactor(st.constraints) != vec3(0);
    body.setFlags(turns ? body.getFlags() | gyro : body.getFlags() & ~gyro);
    // After the mass: Bullet stores gravity as a force.
    body.setGravity(bt(st.useGravity && !b.kinematic ? gravity : vec3(0)));
    // With drag 1 and dt 0.02 a step should divide v by 1.02; bulletDamping gives about 0.6285,
    // and Bullet's (1 − 0.6285)^0.02 is that same factor, about 0.98.
    body.setDamping(bulletDamping(st.drag, dt), bulletDamping(st.angularDrag, dt));
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    // pushBodies turns angular impulses into velocity with the world inverse inertia, so it has to
    // follow the new mass before any push is applied.
    body.updateInertiaTensor();
    // A sleeping body is not integrated, so new gravity or constraints would go unnoticed until
    // something else woke it.
    if (!b.kinematic && b.inWorld) body.activate(true);
    b.settingsDirty = false;
    b.dampingDt = dt;
}

// p and q are the object's pose, but Bullet places a body by its centre of mass. With a local
// centre of (0, 1, 0), an unrotated object at (3, 0, 0) gets the Bullet origin (3, 1, 0);
// pullBodies takes the offset off again.
void PhysicsWorld::Impl::setBodyPose(BodySlot& b, vec3 p, quat q, bool teleport) {
    const btTransform tf = bt(p + q * b.state->localCenterOfMass, q);
    b.body->setWorldTransform(tf);
    // Keeping the old interpolation pose lets a kinematic body sweep (Bullet
    // derives its velocity from the two); a teleport gives none.
    if (teleport) b.body->setInterpolationWorldTransform(tf);
    b.body->updateInertiaTensor();
}

void PhysicsWorld::Impl::pushStandalonePoses() {
    for (auto& sp : colliders) {
        ColliderSlot& s = *sp;
        if (!s.object) continue;
        const Transform& t = s.sceneObject->transform();
        // The stamp is the cheap test. A new stamp is stored even if the pose below turns out
        // equal, so the next call can leave here.
        if (t.worldStamp() == s.poseStamp) continue;
        s.poseStamp = t.worldStamp();
        const vec3 pos = t.transformPoint(s.collider->geometry().center);
        const quat rot = t.rotation();
        if (pos == s.pos && rot == s.rot) continue;
        s.pos = pos;
        s.rot = rot;
        s.object->setWorldTransform(bt(pos, rot));
        (s.role == Role::Probe ? probeWorld : static_cast<btCollisionWorld&>(world)).updateSingleAabb(s.object.get());
        if (s.role == Role::Probe) probeGridStale = true;
        // Bodies asleep on a static collider would hang in place once it moves. The flag is
        // consumed by pushBodies, so this has to run first for the same step to see it.
        if (s.role == Role::Static) wakeAll = true;
    }
}

void PhysicsWorld::Impl::pushBodies(float dt) {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.inWorld) continue;
        RigidBody& rb = *b.rb;
    BodyState& st = *b.state;
        btRigidBody& body = *b.body;
        // Settings come first: the pushes below use the mass and inertia they install.
        if (b.settingsDirty || b.dampingDt != dt) applySettings(b, dt);

        const Transform& t = rb.transform();
        const vec3 p = t.position();
        const quat q = t.rotation();
        bool wake = wakeAll || st.wakeRequested;
        // The synced pose is what the transform reported after the last read-back, so an exact
        // comparison is enough: any difference is a move made outside the physics.
        if (p != b.syncedPos || q != b.syncedRot) {
            setBodyPose(b, p, q, true);
            b.syncedPos = st.position = p;
            b.syncedRot = st.rotation = q;
            wake = true;
        }
        b.movedKinematic = false;
        if (st.hasMovePosition || st.hasMoveRotation) {
            // The half that was not requested keeps the current pose, including a transform taken
            // over just above; movePosition alone leaves the rotation as it is.
            const vec3 mp = st.hasMovePosition ? st.movePosition : st.position;
            const quat mq = st.hasMoveRotation ? st.moveRotation : st.rotation;
            st.hasMovePosition = st.hasMoveRotation = false;
            setBodyPose(b, mp, mq, !b.kinematic);
            b.movedKinematic = b.kinematic;
            wake = true;
        }
        st.wakeRequested = false;
        if (b.kinematic) {
            // Pushes on a kinematic body are dropped, not saved for the moment it turns dynamic.
            st.linear = st.angular = PendingPushes{};
            b.preStepVelocity = vec3(0);
            continue;
        }

        const PendingPushes& lin = st.linear;
        const PendingPushes& ang = st.angular;
        const bool pushed = !lin.empty() || !ang.empty();
        // For mass 2 and dt 0.02, a push of 10 adds 0.1 as a force, 5 as an impulse, 0.2 as an
        // acceleration and 10 as a velocity change.
        vec3 v = st.velocity + (lin.force * dt + lin.impulse) / st.mass + lin.acceleration * dt + lin.velocityChange;
        const vec3 angularImpulse = ang.force * dt + ang.impulse;
        vec3 w = st.angularVelocity + gl(body.getInvInertiaTensorWorld() * bt(angularImpulse)) +
                 ang.acceleration * dt + ang.velocityChange;
        st.linear = st.angular = PendingPushes{};
        // Locks are applied after the sum, so they also cancel a velocity set directly along a
        // frozen axis.
        v *= linearFactor(st.constraints);
        w = clampLength(w * angularFactor(st.constraints), st.maxAngularVelocity);

        // A sleep request wins over pushes and wake requests of the same step: the pushes are
        // already cleared and the velocities are zeroed here.
        if (st.sleepRequested) {
            st.sleepRequested = false;
            v = w = vec3(0);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setActivationState(ISLAND_SLEEPING);
            b.preStepVelocity = vec3(0);
            continue;
        }
        // Setting a velocity does not wake a Bullet body. Waking only on a difference matters too,
        // because activate restarts the sleep timer and an undisturbed body would never come to
        // rest.
        if (pushed || v != gl(body.getLinearVelocity()) || w != gl(body.getAngularVelocity())) wake = true;
        body.setLinearVelocity(bt(v));
        body.setAngularVelocity(bt(w));
        if (wake) body.activate(true);
        b.preStepVelocity = v;
    }
    wakeAll = false;
}

// Velocities and the sleep flag are read for each body in the world, poses only for awake dynamic
// bodies and for kinematic ones that carried out a move this step. Other kinematic bodies follow
// their transform, so nothing is written to it.
void PhysicsWorld::Impl::pullBodies() {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.inWorld) continue;
        RigidBody& rb = *b.rb;
    BodyState& st = *b.state;
        btRigidBody& body = *b.body;
        st.velocity = gl(body.getLinearVelocity());
        st.angularVelocity = gl(body.getAngularVelocity());
        st.sleeping = !b.kinematic && !body.isActive();
        if (b.kinematic ? !b.movedKinematic : !body.isActive()) continue;
        if (!b.kinematic) {
            // Contacts can spin a body past its limit during the step. The clamped value goes to
            // Bullet as well, so that the next pushBodies finds both sides equal.
            const vec3 w = clampLength(st.angularVelocity, st.maxAngularVelocity);
            if (w != st.angularVelocity) {
                st.angularVelocity = w;
                body.setAngularVelocity(bt(w));
            }
        }
        const btTransform& tf = body.getWorldTransform();
        // A body that may not turn keeps the rotation it was given (Bullet would
        // only hand it back renormalised).
        const bool turns = b.kinematic || angularFactor(st.constraints) != vec3(0);
        const quat q = turns ? gl(tf.getRotation()) : b.syncedRot;
        const vec3 p = gl(tf.getOrigin()) - q * st.localCenterOfMass;
        Transform& t = rb.transform();
        t.setPosition(p);
        if (turns) t.setRotation(q);
        // Read back: the next step compares against exactly what the transform reports.
        b.syncedPos = st.position = t.position();
        b.syncedRot = st.rotation = t.rotation();
    }
}

} // namespace engine
