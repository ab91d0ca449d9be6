/*
 * Computes the contact between a sphere and a box or cylinder from the point of the other shape's
 * core (the shape without its margin) nearest to the sphere's centre. registerWith puts two create
 * functions into the dispatcher, one for each order of a pair, and these build the SphereCollision
 * objects. Each object keeps a manifold, and processCollision adds at most one contact to it per
 * call. The geometry is worked out in the other shape's frame and turned back to world space at
 * the end. m_swapped, fixed at creation, tells which of the two objects is the sphere.
 */
#include "engine/physics/SphereCollision.h"

#include <algorithm>
#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace engine::physics {

namespace {

// Filled in by closest(), and meaningful only when that returns true.
struct Contact {
    btVector3 normal; // from the other shape towards the sphere, in that shape's frame
    btVector3 point;  // on the other shape's surface, in its frame
    btScalar depth;   // negative while overlapping
};

// `c` is the sphere's centre in the box's frame.
bool closest(const btBoxShape& box, const btVector3& c, btScalar sphereRadius, btScalar maxDistance, Contact& out) {
    const btVector3& half = box.getHalfExtentsWithoutMargin();
    const btScalar margin = box.getMargin();
    // Both roundings are taken off together: the surfaces touch when the centre is this far from
    // the core.
    const btScalar reach = sphereRadius + margin;
    const bool inside = std::abs(c.x()) <= half.x() && std::abs(c.y()) <= half.y() && std::abs(c.z()) <= half.z();
    btVector3 p;
    if (inside) {
        // Out through the nearest face.
        int axis = 0;
        // With half extents 1, c = (0.9, 0, 0.2), sphere radius 0.5 and margin 0.04, the room left
        // is 0.1, 1 and 0.8. The sphere leaves through +x with depth -0.1 - 0.54 = -0.64.
        btScalar least = half[0] - std::abs(c[0]);
        for (int i = 1; i < 3; ++i) {
            const btScalar room = half[i] - std::abs(c[i]);
            // On a tie the lower axis stays, so equal input gives the same face.
            if (room < least) {
                least = room;
                axis = i;
            }
        }
        out.normal.setZero();
        out.normal[axis] = c[axis] < 0 ? -1 : 1;
        p = c;
        p[axis] = out.normal[axis] * half[axis];
        out.depth = -least - reach;
    } else {
        // Clamping each coordinate gives the nearest point of the core. For c = (3, 0, 0) and the
        // same sizes it is (1, 0, 0), at distance 2, and the gap is 2 - 0.54 = 1.46.
        for (int i = 0; i < 3; ++i) p[i] = std::clamp(c[i], -half[i], half[i]);
        const btVector3 d = c - p;
        const btScalar distance = d.length();
        if (distance - reach > maxDistance) return false;
        // The distance isn't zero here: a centre outside the core differs from its clamped point
        // on at least one axis.
        out.normal = d / distance;
        out.depth = distance - reach;
    }
    // Moves the point from the core out to the surface with its margin.
    out.point = p + out.normal * margin;
    return true;
}

// `c` is the sphere's centre in the cylinder's frame.
bool closest(const btCylinderShape& cyl, const btVector3& c, btScalar sphereRadius, btScalar maxDistance, Contact& out) {
    const int up = cyl.getUpAxis();
    // Y and Z cylinders read the radius from X, and X cylinders from Y.
    const int radialAxis = up == 1 ? 0 : (up == 0 ? 1 : 0); // the axis btCylinderShape takes its radius from
    const btVector3& half = cyl.getHalfExtentsWithoutMargin();
    const btScalar margin = cyl.getMargin();
    const btScalar radius = half[radialAxis];
    const btScalar halfHeight = half[up];
    const btScalar reach = sphereRadius + margin;

    // The centre is split into a part across the axis and a height along it, which reduces the
    // problem to two dimensions.
    btVector3 radial = c;
    radial[up] = 0;
    const btScalar radialLength = radial.length();
    const btScalar axial = c[up];
    btVector3 axis(0, 0, 0);
    axis[up] = axial < 0 ? -1 : 1;

    btVector3 p; // closest point on the shrunk cylinder
    if (radialLength <= radius && std::abs(axial) <= halfHeight) {
        // The centre is inside: out through the nearer of the cap and the side.
        const btScalar toCap = halfHeight - std::abs(axial);
        const btScalar toSide = radius - radialLength;
        // A tie goes to the cap.
        if (toCap <= toSide) {
            out.normal = axis;
            p = c;
            p[up] = axis[up] * halfHeight;
            out.depth = -toCap - reach;
        } else {
            // A centre on the axis has no outward direction and would divide by zero, so a fixed
            // one is used instead.
            btVector3 outward(0, 0, 0);
            outward[radialAxis] = 1;
            if (radialLength > SIMD_EPSILON) outward = radial / radialLength;
            out.normal = outward;
            p = outward * radius;
            p[up] = axial;
            out.depth = -toSide - reach;
        }
    } else {
        // Beyond the radius the point is pulled in to the side, and the height is clamped
        // separately; when both apply, it lands on the rim. An upright core with radius 1 and half
        // height 1 and c = (4, 5, 0) give p = (1, 1, 0), distance 5 and normal (0.6, 0.8, 0).
        p = radialLength > radius ? radial * (radius / radialLength) : radial;
        p[up] = std::clamp(axial, -halfHeight, halfHeight);
        const btVector3 d = c - p;
        const btScalar distance = d.length();
        if (distance - reach > maxDistance) return false;
        out.normal = d / distance;
        out.depth = distance - reach;
    }
    out.point = p + out.normal * margin;
    return true;
}

} // namespace

SphereCollision::SphereCollision(const btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                                 bool swapped)
    : btActivatingCollisionAlgorithm(ci, a, b), m_manifold(ci.m_manifold), m_swapped(swapped) {
    const btCollisionObjectWrapper* sphere = swapped ? b : a;
    const btCollisionObjectWrapper* other = swapped ? a : b;
    // A manifold passed in through `ci` is used but not owned. If there is none and the dispatcher
    // refuses the pair, m_manifold stays null and processCollision does nothing.
    if (!m_manifold && m_dispatcher->needsCollision(sphere->getCollisionObject(), other->getCollisionObject())) {
        // The sphere comes first in either order of the pair; Bullet's result compares its own
        // bodies with the manifold's to see whether they are swapped.
        m_manifold = m_dispatcher->getNewManifold(sphere->getCollisionObject(), other->getCollisionObject());
        m_ownManifold = true;
    }
}

SphereCollision::~SphereCollision() {
    // A manifold that was passed in belongs to its provider and must not be released here.
    if (m_ownManifold && m_manifold) m_dispatcher->releaseManifold(m_manifold);
}

void SphereCollision::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                               const btDispatcherInfo&, btManifoldResult* result) {
    if (!m_manifold) return;
    const btCollisionObjectWrapper* sphere = m_swapped ? b : a;
    const btCollisionObjectWrapper* other = m_swapped ? a : b;
    const auto* sphereShape = static_cast<const btSphereShape*>(sphere->getCollisionShape());
    const btTransform& frame = other->getWorldTransform();
    // Only the sphere's centre matters, as its rotation changes nothing.
    const btVector3 centre = frame.invXform(sphere->getWorldTransform().getOrigin());
    const btScalar radius = sphereShape->getRadius();
    // Contacts are reported up to this gap before touching; the manifold discards points that are
    // further apart.
    const btScalar reach = m_manifold->getContactBreakingThreshold();

    // Must come before addContactPoint, which writes into this manifold.
    result->setPersistentManifold(m_manifold);
    Contact hit;
    const btCollisionShape* shape = other->getCollisionShape();
    // Anything that isn't a box is cast to a cylinder. That holds because registerWith registers
    // only these two types, so a new type there needs a branch here.
    const bool found = shape->getShapeType() == BOX_SHAPE_PROXYTYPE
                           ? closest(*static_cast<const btBoxShape*>(shape), centre, radius, reach, hit)
                           : closest(*static_cast<const btCylinderShape*>(shape), centre, radius, reach, hit);
    if (found) {
        // The result sorts out which body is which.
        result->addContactPoint(frame.getBasis() * hit.normal, frame * hit.point, hit.depth);
    }
    // Runs even when nothing was found, so that old points go away once the shapes part. A
    // manifold passed in is left to its provider.
    if (m_ownManifold && m_manifold->getNumContacts()) result->refreshContactPoints();
}

void SphereCollision::getAllContactManifolds(btManifoldArray& manifolds) {
    // Lists only an owned manifold, so that a shared one isn't reported a second time.
    if (m_manifold && m_ownManifold) manifolds.push_back(m_manifold);
}

btCollisionAlgorithm* SphereCollision::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    // Bullet returns an algorithm's memory through the dispatcher, so it has to be taken from
    // there and built in place, not with plain new.
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereCollision));
    return new (mem) SphereCollision(ci, a, b, m_swapped);
}

void SphereCollision::registerWith(btCollisionDispatcher& dispatcher, CreateFuncs& funcs) {
    funcs.sphereFirst.m_swapped = false;
    funcs.sphereSecond.m_swapped = true;
    // The dispatcher looks up the pair by ordered types, so both orders are registered. Leaving
    // one out would give those pairs a different algorithm.
    for (int other : {BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, other, &funcs.sphereFirst);
        dispatcher.registerCollisionCreateFunc(other, SPHERE_SHAPE_PROXYTYPE, &funcs.sphereSecond);
    }
}

} // namespace engine::physics
