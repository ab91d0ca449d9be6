#pragma once
// A ray through a Bullet collision world that meets boxes and upright
// cylinders in closed form (on the shape with its margin) and every other
// shape as Bullet's rayTest does. Bullet casts a convex shape against the ray
// with GJK, which made the bots' edge probes cost as much as a step.
// Bullet types only (no engine types), so a bare Bullet program can use it.

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace engine::physics {

void rayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result);

} // namespace engine::physics
