#pragma once
// Spheres against boxes and cylinders in closed form, for Bullet's
// dispatcher. Bullet meets these pairs with GJK, and with EPA while they
// overlap (its own sphere-box algorithm is compiled out), which made tops on
// floors and in exit volumes the most expensive part of a step. The answer is
// the one GJK converges to: the distance between the sphere's centre and the
// other shape shrunk by its collision margin, less the sphere's radius and
// that margin; contacts lie on the margin-rounded surface, as Bullet's do.
// Bullet types only (no engine types), so a bare Bullet program can use it.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btCollisionDispatcher;
class btPersistentManifold;

namespace engine::physics {

class SphereCollision final : public btActivatingCollisionAlgorithm {
public:
    SphereCollision(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                    const btCollisionObjectWrapper* b, bool swapped);
    ~SphereCollision() override;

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
    // One for each order of each pair; they must outlive the dispatcher.
    struct CreateFuncs {
        CreateFunc sphereFirst, sphereSecond;
    };
    static void registerWith(btCollisionDispatcher& dispatcher, CreateFuncs& funcs);

private:
    btPersistentManifold* m_manifold = nullptr;
    bool m_ownManifold = false;
    bool m_swapped = false;
};

} // namespace engine::physics
