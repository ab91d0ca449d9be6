#pragma once
// Internal to the physics world: its record of each body and collider in the
// simulation, and the Bullet objects made for them.
//
// - A body with colliders is one btRigidBody whose origin is its centre of
//   mass; one collider centred there is used as the shape directly, more make
//   a btCompoundShape whose child i is solids[i] (sorted by registration id).
// - Static colliders and triggers are plain collision objects in the dynamics
//   world; probe-only colliders live in a second, collision-only world.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/MathUtil.h"
#include "engine/physics/BodyState.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

namespace detail {

enum class Role { Detached, Solid, Static, Trigger, Probe };

struct BodySlot;

struct ColliderSlot {
    Collider* collider = nullptr;
    ColliderState* state = nullptr;
    const SceneObject* sceneObject = nullptr; // the collider's, kept here: the per-step checks go to it first
    std::uint64_t id = 0;
    Role role = Role::Detached;
    BodySlot* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // static, trigger and probe colliders
    bool needsResolve = true;
    bool needsRebuild = true;
    std::vector<const SceneObject*> ancestors;
    vec3 scale{1};
    int layer = 0;
    // Solid: placement in the owner's frame. Derived from local transforms only,
    // so the owner's own motion never reads as a change.
    glm::mat4 chain{1};
    vec3 ownerScale{1};
    vec3 relPos{0};
    quat relRot{1, 0, 0, 0};
    // Standalone: the world pose Bullet has, and the transform's stamp it was read at.
    vec3 pos{0};
    quat rot{1, 0, 0, 0};
    std::uint64_t poseStamp = 0;
};

struct BodySlot {
    RigidBody* rb = nullptr;
    BodyState* state = nullptr;
    std::uint64_t id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderSlot*> solids;
    bool inWorld = false;
    bool needsRebuild = true;
    bool settingsDirty = true;
    bool kinematic = false;
    bool movedKinematic = false;
    int layer = 0;
    vec3 syncedPos{0};
    quat syncedRot{1, 0, 0, 0};
    vec3 preStepVelocity{0};
    float dampingDt = -1;
};


} // namespace detail
} // namespace engine
