#include "engine/physics/RayCast.h"

#include <algorithm>
#include <cmath>

#include <array>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace engine::physics {

namespace {

// Where the ray from `o` along `d` (t in [0, 1]) enters an axis-aligned box
// of half extents `half`. False when it misses, or starts inside.
bool enterBox(const btVector3& o, const btVector3& d, const btVector3& half, btScalar& t, btVector3& normal) {
    // The part of the ray inside the slabs tested so far. With half extents 1, o = (-3, 0, 0) and
    // d = (4, 0, 0), the x slab gives near 0.5 and far 1, so t is 0.5 and the normal is -x.
    btScalar tMin = 0, tMax = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces can't cross them, and dividing by d[i] would blow
        // up. It misses if it runs outside the slab; otherwise the axis sets no limit.
        if (std::abs(d[i]) < SIMD_EPSILON) {
            if (std::abs(o[i]) > half[i]) return false;
            continue;
        }
        btScalar near = (-half[i] - o[i]) / d[i];
        btScalar far = (half[i] - o[i]) / d[i];
        if (near > far) std::swap(near, far);
        // The last slab to be entered decides the face that is hit. The strict comparison leaves
        // axis at -1 when no slab is entered after t = 0.
        if (near > tMin) {
            tMin = near;
            axis = i;
        }
        tMax = std::min(tMax, far);
        // Also covers a box behind the origin (far below 0) and one past the end of the ray (near
        // above 1).
        if (tMin > tMax) return false;
    }
    if (axis < 0) return false; // the origin is inside (or on) the box
    t = tMin;
    normal.setZero();
    // The face that is entered looks back against the ray.
    normal[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// Where the ray enters an upright (Y-axis) cylinder of `radius` and half height
// `halfHeight` centred on the origin; false when it misses, or starts inside.
bool enterCylinder(const btVector3& o, const btVector3& d, btScalar radius, btScalar halfHeight, btScalar& t,
                   btVector3& normal) {
    const btScalar r2 = radius * radius;
    const bool insideSide = o.x() * o.x() + o.z() * o.z() <= r2;
    const bool insideCaps = std::abs(o.y()) <= halfHeight;
    if (insideSide && insideCaps) return false;
    // Through a cap: the origin is above or below the cylinder.
    if (!insideCaps && std::abs(d.y()) > SIMD_EPSILON) {
        // Only the cap on the origin's side can be the point of entry.
        const btScalar cap = o.y() > 0 ? halfHeight : -halfHeight;
        const btScalar tc = (cap - o.y()) / d.y();
        if (tc >= 0 && tc <= 1) {
            const btScalar x = o.x() + d.x() * tc, z = o.z() + d.z() * tc;
            if (x * x + z * z <= r2) {
                t = tc;
                normal.setValue(0, cap > 0 ? 1 : -1, 0);
                return true;
            }
        }
    }
    // Through the side: the first root of |(o + d t).xz| = radius.
    const btScalar a = d.x() * d.x() + d.z() * d.z();
    // An origin within the radius but above or below can enter only through a cap, and that has
    // failed by now. A tiny `a` means the ray runs along the axis and never reaches the side.
    if (insideSide || a < SIMD_EPSILON) return false;
    const btScalar b = o.x() * d.x() + o.z() * d.z();
    const btScalar c = o.x() * o.x() + o.z() * o.z() - r2;
    // `b` is half the usual linear term, so the factors 2 and 4 drop out. With radius 1, o = (-3,
    // 0, 0) and d = (4, 0, 0): a = 16, b = -12, c = 8, disc = 16 and ts = (12 - 4) / 16 = 0.5.
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    const btScalar ts = (-b - std::sqrt(disc)) / a;
    if (ts < 0 || ts > 1) return false;
    const btScalar y = o.y() + d.y() * ts;
    if (std::abs(y) > halfHeight) return false;
    t = ts;
    normal.setValue(o.x() + d.x() * ts, 0, o.z() + d.z() * ts);
    // The hit lies at distance `radius` from the axis, so this gives unit length without a square
    // root.
    normal /= radius;
    return true;
}

// A ray that starts inside a box or cylinder is answered by Bullet's GJK cast
// (with kF_UseGjkConvexCastRaytest), whose first and usually only query is the
// closest point between the start point and the shape: about 15 000
// instructions, and the same for every ray from that point. A probe casts
// several rays from one point, frame after frame while its top stands still,
// so the query is remembered by everything it depends on (the point, the
// shape's pose and dimensions) and the rest of the cast is done as Bullet does.
struct StartQuery {
    btVector3 from;
    btTransform pose;
    int shapeType = -1;
    btVector3 dimensions;
    btScalar margin = 0;
    bool hasResult = false;
    btScalar distance = 0;
    btVector3 normal;
};

bool sameVector(const btVector3& a, const btVector3& b) { return a.x() == b.x() && a.y() == b.y() && a.z() == b.z(); }

bool samePose(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r) {
        if (!sameVector(a.getBasis()[r], b.getBasis()[r])) return false;
    }
    return sameVector(a.getOrigin(), b.getOrigin());
}

const StartQuery& startQuery(const btVector3& from, const btConvexInternalShape& shape, const btTransform& pose) {
    thread_local std::array<StartQuery, 4> recent;
    thread_local std::size_t next = 0;
    for (const StartQuery& q : recent) {
        if (q.shapeType == shape.getShapeType() && sameVector(q.from, from) && samePose(q.pose, pose) &&
            sameVector(q.dimensions, shape.getImplicitShapeDimensions()) && q.margin == shape.getMargin())
            return q;
    }
    StartQuery& q = recent[next];
    next = (next + 1) % recent.size();
    // As Bullet's ray test sets up its cast: a point of no margin, a fresh simplex, no penetration solver.
    btSphereShape point(0);
    point.setMargin(0);
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(&point, &shape, &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA.setIdentity();
    input.m_transformA.setOrigin(from);
    input.m_transformB = pose;
    btPointCollector found;
    simplex.reset();
    gjk.getClosestPoints(input, found, nullptr);
    q.from = from;
    q.pose = pose;
    q.shapeType = shape.getShapeType();
    q.dimensions = shape.getImplicitShapeDimensions();
    q.margin = shape.getMargin();
    q.hasResult = found.m_hasResult;
    q.distance = found.m_distance;
    q.normal = found.m_normalOnBInWorld;
    return q;
}

// Bullet's answer to a GJK ray cast from `from` inside `shape`; false where
// only Bullet's own cast can answer (the start point lies farther out than its
// tolerance, so it would step along the ray).
bool castFromInside(const btVector3& from, const btVector3& to, const btCollisionObject* obj,
                    const btConvexInternalShape& shape, const btTransform& pose,
                    btCollisionWorld::RayResultCallback& result) {
    const StartQuery& q = startQuery(from, shape, pose);
    if (!q.hasResult) return true;
    const btScalar tolerance = 0.001f; // the cast's own
    if (q.distance > tolerance) return false;
    // Motion away from the surface (or along it) is no hit; otherwise a hit where the ray starts.
    if (q.normal.dot(to - from) >= 0) return true;
    if (q.normal.length2() > btScalar(0.0001) && btScalar(0) < result.m_closestHitFraction) {
        btCollisionWorld::LocalRayResult hit(obj, nullptr, q.normal.normalized(), 0);
        result.addSingleResult(hit, true);
    }
    return true;
}

struct Caster final : btBroadphaseRayCallback {
    btVector3 from, to;
    btTransform fromTf, toTf;
    btCollisionWorld::RayResultCallback& result;

    // The two ends must differ, since the direction between them is normalized.
    Caster(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& r)
        : from(a), to(b), result(r) {
        fromTf.setIdentity();
        fromTf.setOrigin(a);
        toTf.setIdentity();
        toTf.setOrigin(b);
        // As Bullet's own ray callback sets up the broadphase walk.
        btVector3 dir = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            // An axis the ray doesn't move along gets a huge inverse in place of a division by
            // zero.
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // `dir` has unit length, so this is the length of the ray, which bounds the walk.
        m_lambda_max = dir.dot(b - a);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(obj->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        const btTransform& tf = obj->getWorldTransform();
        bool startsInside = false;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const auto* box = static_cast<const btBoxShape*>(shape);
            const btVector3 o = tf.invXform(from);
            const btVector3 d = tf.getBasis().transpose() * (to - from);
            btScalar t;
            btVector3 normal;
            if (enterBox(o, d, box->getHalfExtentsWithMargin(), t, normal)) {
                if (t < result.m_closestHitFraction) {
                    btCollisionWorld::LocalRayResult hit(obj, nullptr, tf.getBasis() * normal, t);
                    result.addSingleResult(hit, true);
                }
                return true;
            }
            const bool inside = std::abs(o.x()) <= box->getHalfExtentsWithMargin().x() &&
                                std::abs(o.y()) <= box->getHalfExtentsWithMargin().y() &&
                                std::abs(o.z()) <= box->getHalfExtentsWithMargin().z();
            if (!inside) return true;
            startsInside = true; // answered as Bullet answers it
        } else if (shape->getShapeType() == CYLINDER_SHAPE_PROXYTYPE &&
                   static_cast<const btCylinderShape*>(shape)->getUpAxis() == 1) {
            const btVector3 half = static_cast<const btCylinderShape*>(shape)->getHalfExtentsWithMargin();
            const btVector3 o = tf.invXform(from);
            const btVector3 d = tf.getBasis().transpose() * (to - from);
            btScalar t;
            btVector3 normal;
            if (enterCylinder(o, d, half.x(), half.y(), t, normal)) {
                if (t < result.m_closestHitFraction) {
                    btCollisionWorld::LocalRayResult hit(obj, nullptr, tf.getBasis() * normal, t);
                    result.addSingleResult(hit, true);
                }
                return true;
            }
            const bool inside = o.x() * o.x() + o.z() * o.z() <= half.x() * half.x() && std::abs(o.y()) <= half.y();
            if (!inside) return true;
            startsInside = true;
        }
        if (startsInside && (result.m_flags & btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest) &&
            castFromInside(from, to, obj, *static_cast<const btConvexInternalShape*>(shape), tf, result))
            return true;
        btCollisionWorld::rayTestSingle(fromTf, toTf, obj, shape, tf, result);
        return true;
    }
};

} // namespace

void rayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
    Caster caster(from, to, result);
    world.getBroadphase()->rayTest(from, to, caster);
}

} // namespace engine::physics
