#pragma once
// A coarse map, seen from above, of where a collision world's objects are:
// which cells of a grid over the ground their bounds cover. A segment whose
// bounds cover none of those cells cannot meet any object, so a ray along it
// needs no walk through the broadphase tree. The probe markers stand at the
// rim and the bots' probe rays are short, so most rays are answered here.
// Bullet types only; rebuilt whenever an object comes, goes or moves.

#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace engine::physics {

class SegmentGrid {
public:
    void rebuild(const btCollisionWorld& world);
    // False only when no object's bounds can meet the segment from a to b.
    bool mayMeet(const btVector3& a, const btVector3& b) const;

private:
    // The cell range covering [lo, hi] on one axis, clamped to the grid; false when it lies outside.
    bool cells(btScalar lo, btScalar hi, btScalar origin, int count, int& first, int& last) const;
    int covered(int x0, int z0, int x1, int z1) const;

    bool m_empty = true;
    btVector3 m_min, m_max; // every object's bounds together
    btScalar m_perCell = 1; // cells per unit
    int m_nx = 0, m_nz = 0;
    // Covered cells counted over each rectangle from the grid's corner (a summed-area
    // table, one row and column of zeros first), so any rectangle is four reads.
    std::vector<std::int32_t> m_sums;
};

} // namespace engine::physics
