#pragma once
// The recurring explosion: a crosshair wanders the arena, locks, and its
// animation sets off a blast that throws every top caught in the sphere.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class AudioSource;
class SphereCollider;
} // namespace engine

namespace match {

class ExplosionManager : public engine::Component {
public:
    engine::WeakRef<engine::SceneObject> Crosshair;
    engine::WeakRef<engine::SceneObject> Explosion_t;
    engine::WeakRef<engine::SceneObject> Explosion_Parent;
    engine::WeakRef<engine::SceneObject> ExplosionEffect;
    engine::WeakRef<engine::Animator> CrosshairAnim;
    engine::WeakRef<engine::SphereCollider> Sphere_Col;
    engine::WeakRef<engine::AudioSource> Blast_SFX;
    std::vector<engine::WeakRef<engine::SceneObject>> CollidedTops;

    void Explode();
    // Raised by each blast, after the pushes, with the names of the tops it pushed.
    engine::Event<const std::vector<std::string>&> OnBlast;
    void ChangePosition();
    void DeactivateExplosion();
    // The level goes on after all (a revive): the hazard starts its cycle again.
    void ReactivateExplosion();

    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(engine::Collider& other) override;

    bool deactivated() const { return m_deactivated; }

private:
    void initialise();
    void cleanUp();
    void stopAll();
    engine::Routine cycle();

    engine::RoutineId m_cycle = 0;
    engine::TimerId m_repeat = 0;
    engine::Tween m_move;
    bool m_deactivated = false;
};

} // namespace match
