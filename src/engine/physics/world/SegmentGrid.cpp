/*
 * Marks the x-z cells under each object's bounds, sums the marks into a table and answers segment
 * queries from that table alone. Both the marking and the queries widen their bounds and go
 * through cells(), so rounding cannot separate two boxes that touch. The boxes are those stored in
 * the broadphase, which must be up to date before rebuild; afterwards mayMeet knows nothing of
 * later movement.
 */
#include "engine/physics/world/SegmentGrid.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

namespace engine::physics {

namespace {

constexpr int kMaxCells = 64; // along the longer side

// Widens a bound by a little more than rounding could move it, so the map errs only towards "may meet".
btScalar slack(btScalar v) { return btScalar(1e-4) * (1 + std::abs(v)); }

} // namespace

void SegmentGrid::rebuild(const btCollisionWorld& world) {
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    m_empty = objects.size() == 0;
    m_sums.clear();
    if (m_empty) return;
    m_min.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    // Starts inside out, so the first object's box replaces both corners.
    m_max = -m_min;
    for (int i = 0; i < objects.size(); ++i) {
        const btBroadphaseProxy* p = objects[i]->getBroadphaseHandle();
        m_min.setMin(p->m_aabbMin);
        m_max.setMax(p->m_aabbMax);
    }
    for (int axis = 0; axis < 3; ++axis) {
        m_min[axis] -= slack(m_min[axis]);
        m_max[axis] += slack(m_max[axis]);
    }
    const btScalar width = m_max.x() - m_min.x(), depth = m_max.z() - m_min.z();
    // Cells are square and sized by the longer side: 128 by 32 units gives cells of 2 and a grid
    // of 64 by 16. The floor avoids dividing by zero.
    const btScalar cell = std::max({width, depth, btScalar(1e-3)}) / kMaxCells;
    m_perCell = 1 / cell;
    m_nx = std::clamp(int(std::ceil(width / cell)), 1, kMaxCells);
    m_nz = std::clamp(int(std::ceil(depth / cell)), 1, kMaxCells);
    std::vector<std::uint8_t> hit(std::size_t(m_nx) * std::size_t(m_nz), 0);
    for (int i = 0; i < objects.size(); ++i) {
        const btBroadphaseProxy* p = objects[i]->getBroadphaseHandle();
        int x0, x1, z0, z1;
        // The result is not checked because each object's box lies within the map's.
        cells(p->m_aabbMin.x() - slack(p->m_aabbMin.x()), p->m_aabbMax.x() + slack(p->m_aabbMax.x()), m_min.x(), m_nx, x0, x1);
        cells(p->m_aabbMin.z() - slack(p->m_aabbMin.z()), p->m_aabbMax.z() + slack(p->m_aabbMax.z()), m_min.z(), m_nz, z0, z1);
        for (int z = z0; z <= z1; ++z) std::fill_n(hit.begin() + z * m_nx + x0, x1 - x0 + 1, std::uint8_t(1));
    }
    const int w = m_nx + 1;
    m_sums.assign(std::size_t(w) * std::size_t(m_nz + 1), 0);
    for (int z = 0; z < m_nz; ++z) {
        for (int x = 0; x < m_nx; ++x) {
            // Entry (x + 1, z + 1) counts marked cells in columns 0 to x and rows 0 to z; the
            // diagonal entry is subtracted because both neighbours include it.
            m_sums[std::size_t((z + 1) * w + x + 1)] = hit[std::size_t(z * m_nx + x)] + m_sums[std::size_t(z * w + x + 1)] +
                                                       m_sums[std::size_t((z + 1) * w + x)] - m_sums[std::size_t(z * w + x)];
        }
    }
}

bool SegmentGrid::cells(btScalar lo, btScalar hi, btScalar origin, int count, int& first, int& last) const {
    // Monotonic in the coordinate, so bounds that overlap get cell ranges that overlap.
    const btScalar a = (lo - origin) * m_perCell, b = (hi - origin) * m_perCell;
    // Written as negations so that NaN also returns false before reaching int().
    if (!(b >= 0) || !(a < btScalar(count))) return false;
    first = a <= 0 ? 0 : int(a);
    last = b >= btScalar(count) ? count - 1 : int(b);
    return true;
}

// Both corners are inclusive: cells 2 to 3 on each axis read the table at 4 and 2.
int SegmentGrid::covered(int x0, int z0, int x1, int z1) const {
    const int w = m_nx + 1;
    auto at = [&](int x, int z) { return m_sums[std::size_t(z * w + x)]; };
    return at(x1 + 1, z1 + 1) - at(x0, z1 + 1) - at(x1 + 1, z0) + at(x0, z0);
}

bool SegmentGrid::mayMeet(const btVector3& a, const btVector3& b) const {
    if (m_empty) return false;
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    for (int axis = 0; axis < 3; ++axis) {
        lo[axis] -= slack(lo[axis]);
        hi[axis] += slack(hi[axis]);
    }
    // The grid has no height, so y is tested only against the span of all objects together.
    if (hi.y() < m_min.y() || lo.y() > m_max.y()) return false;
    int x0, x1, z0, z1;
    if (!cells(lo.x(), hi.x(), m_min.x(), m_nx, x0, x1) || !cells(lo.z(), hi.z(), m_min.z(), m_nz, z0, z1)) return false;
    return covered(x0, z0, x1, z1) > 0;
}

} // namespace engine::physics
