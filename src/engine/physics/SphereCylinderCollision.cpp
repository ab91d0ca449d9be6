/*
 * Computes the contact between a sphere and a cylinder directly, as one point per call, and feeds
 * it to Bullet through its collision algorithm interface. The dispatcher calls one of two
 * registered create functions, depending on which shape comes first, and the resulting object
 * remembers that order. Each processing call moves the sphere's centre into the cylinder's frame,
 * solves there, and turns the answer back to world space. The contact manifold persists between
 * calls and is released only by the object that obtained it.
 */
#include "engine/physics/SphereCylinderCollision.h"

#include <algorithm>
#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace engine::physics {

namespace {

// Filled in by closest() only when it returns true. A positive depth is a gap still within the
// allowed distance.
struct Contact {
    btVector3 normal; // from the cylinder towards the sphere, in the cylinder's frame
    btVector3 point;  // on the cylinder's surface, in the cylinder's frame
    btScalar depth;   // negative while overlapping
};

// `c` is the sphere's centre in the cylinder's frame.
bool closest(const btCylinderShape& cyl, const btVector3& c, btScalar sphereRadius, btScalar maxDistance, Contact& out) {
    const int up = cyl.getUpAxis();
    // A Y or Z cylinder reads its radius from X, and an X cylinder from Y.
    const int radialAxis = up == 1 ? 0 : (up == 0 ? 1 : 0); // the axis btCylinderShape takes its radius from
    const btVector3& half = cyl.getHalfExtentsWithoutMargin();
    const btScalar margin = cyl.getMargin();
    const btScalar radius = half[radialAxis];
    const btScalar halfHeight = half[up];
    // Distances below are measured from the sphere's centre to the shrunk cylinder, so subtracting
    // this sum turns them into surface separation.
    const btScalar reach = sphereRadius + margin;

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
        // With radius 1, half height 2 and a centre 0.5 off the axis at height 1.8, toCap is 0.2
        // and toSide 0.5, so the cap wins. A reach of 0.34 then gives depth -0.54. Ties go to the
        // cap.
        const btScalar toSide = radius - radialLength;
        if (toCap <= toSide) {
            out.normal = axis;
            p = c;
            p[up] = axis[up] * halfHeight;
            out.depth = -toCap - reach;
        } else {
            // A centre on the axis has no radial direction to normalise, so the radius axis stands
            // in for it.
            btVector3 outward(0, 0, 0);
            outward[radialAxis] = 1;
            if (radialLength > SIMD_EPSILON) outward = radial / radialLength;
            out.normal = outward;
            p = outward * radius;
            p[up] = axial;
            out.depth = -toSide - reach;
        }
    } else {
        // Clamping radially and axially gives the closest point. For radius 1, half height 2 and a
        // centre 4 out and 6 up, p is 1 out and 2 up, the distance is 5 and the normal (0.6, 0.8).
        // A reach of 2 leaves a gap of 3.
        p = radialLength > radius ? radial * (radius / radialLength) : radial;
        p[up] = std::clamp(axial, -halfHeight, halfHeight);
        const btVector3 d = c - p;
        const btScalar distance = d.length();
        if (distance - reach > maxDistance) return false;
        out.normal = d / distance;
        out.depth = distance - reach;
    }
    // Moves the point from the shrunk core out to the margin-rounded surface.
    out.point = p + out.normal * margin;
    return true;
}

} // namespace

SphereCylinderCollision::SphereCylinderCollision(const btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                                 bool swapped)
    : btActivatingCollisionAlgorithm(ci, a, b), m_manifold(ci.m_manifold), m_swapped(swapped) {
    const btCollisionObjectWrapper* sphere = swapped ? b : a;
    const btCollisionObjectWrapper* cylinder = swapped ? a : b;
    // A manifold handed in stays the caller's. One obtained here names the sphere first in either
    // order, so the contact normal runs from body 1, the cylinder, towards body 0.
    if (!m_manifold && m_dispatcher->needsCollision(sphere->getCollisionObject(), cylinder->getCollisionObject())) {
        m_manifold = m_dispatcher->getNewManifold(sphere->getCollisionObject(), cylinder->getCollisionObject());
        m_ownManifold = true;
    }
}

SphereCylinderCollision::~SphereCylinderCollision() {
    if (m_ownManifold && m_manifold) m_dispatcher->releaseManifold(m_manifold);
}

void SphereCylinderCollision::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                               const btDispatcherInfo&, btManifoldResult* result) {
    // Null when the dispatcher ruled the pair out at construction.
    if (!m_manifold) return;
    const btCollisionObjectWrapper* sphere = m_swapped ? b : a;
    const btCollisionObjectWrapper* cylinder = m_swapped ? a : b;
    const auto* sphereShape = static_cast<const btSphereShape*>(sphere->getCollisionShape());
    const auto* cylinderShape = static_cast<const btCylinderShape*>(cylinder->getCollisionShape());
    const btTransform& frame = cylinder->getWorldTransform();

    result->setPersistentManifold(m_manifold);
    Contact hit;
    if (closest(*cylinderShape, frame.invXform(sphere->getWorldTransform().getOrigin()), sphereShape->getRadius(),
                m_manifold->getContactBreakingThreshold(), hit)) {
        // The result sorts out which body is which.
        result->addContactPoint(frame.getBasis() * hit.normal, frame * hit.point, hit.depth);
    }
    // Runs even when no contact was found, so that old points which have drifted apart are
    // dropped. A borrowed manifold is left for its owner to refresh.
    if (m_ownManifold && m_manifold->getNumContacts()) result->refreshContactPoints();
}

void SphereCylinderCollision::getAllContactManifolds(btManifoldArray& manifolds) {
    // A borrowed manifold is not listed, since its owner reports it.
    if (m_manifold && m_ownManifold) manifolds.push_back(m_manifold);
}

btCollisionAlgorithm* SphereCylinderCollision::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    // The dispatcher allocates and later frees this memory, hence the placement new.
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereCylinderCollision));
    return new (mem) SphereCylinderCollision(ci, a, b, m_swapped);
}

void SphereCylinderCollision::registerWith(btCollisionDispatcher& dispatcher, CreateFunc& sphereFirst,
                                           CreateFunc& cylinderFirst) {
    // The flag is all that tells the two functions apart, and it must match the order each is
    // registered under.
    sphereFirst.m_swapped = false;
    cylinderFirst.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, &sphereFirst);
    dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &cylinderFirst);
}

} // namespace engine::physics
