#pragma once
// Contact response between tops (both are stopped and thrown apart), the
// kill-credit link, the arena exit, and the bots' edge probes.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/WeakRef.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class ParticleEmitter;
}

namespace match {

class CharacterBase;
class CharacterBot;

class CharacterCollision : public engine::Component {
public:
    engine::WeakRef<CharacterBase> m_Base;
    engine::WeakRef<CharacterBot> bot;
    engine::WeakRef<engine::SceneObject> LastCollidedObject;
    bool triggered = false;
    engine::WeakRef<engine::SceneObject> m_transform;
    engine::WeakRef<engine::SceneObject> HitSpark;
    engine::WeakRef<engine::ParticleEmitter> HitParticle;
    bool callOnce = true;
    std::vector<engine::WeakRef<engine::SceneObject>> raycastPositions;
    engine::LayerMask LayerMask;
    float HitDistance = 5;
    // Raised by this top's contact handler once it has pushed, with the other top.
    engine::Event<engine::SceneObject&> OnContactHandled;
    float RotationSpeed = 5;
    bool isExit = false;

    void Pushback(engine::vec3 forceDir, float mass);
    void SetCollidedObject(engine::SceneObject* other);
    void ResetTrigger();

    void start() override;
    void update() override;
    void onContactBegin(const engine::Contact& contact) override;
    void onTriggerStay(engine::Collider& other) override;

private:
    void probe();
    void startAvoidanceTurn(float degrees);
};

} // namespace match
