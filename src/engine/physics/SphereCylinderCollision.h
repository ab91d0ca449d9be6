#pragma once
// Sphere against cylinder in closed form, for Bullet's dispatcher. Bullet
// meets this pair with GJK (and EPA when they overlap), which made tops
// resting on round floors the most expensive part of a step. The answer is
// the one GJK converges to: the distance between the sphere's centre and the
// cylinder shrunk by its collision margin, less the sphere's radius and that
// margin; contacts lie on the margin-rounded surface, as Bullet's do.
// Bullet types only (no engine types), so a bare Bullet program can use it.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btCollisionDispatcher;
class btPersistentManifold;

namespace engine::physics {

class SphereCylinderCollision final : public btActivatingCollisionAlgorithm {
public:
    SphereCylinderCollision(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                            const btCollisionObjectWrapper* b, bool swapped);
    ~SphereCylinderCollision() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

    // Registers both orders with the dispatcher; the functions must outlive it.
    static void registerWith(btCollisionDispatcher& dispatcher, CreateFunc& sphereFirst, CreateFunc& cylinderFirst);

private:
    btPersistentManifold* m_manifold = nullptr;
    bool m_ownManifold = false;
    bool m_swapped = false;
};

} // namespace engine::physics
