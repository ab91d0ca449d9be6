#pragma once
// Every top in the arena: skins, the drive flags, elimination, kill credit
// and growth on each kill. The player's top and the bots derive from it.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "match/characters/CharacterTypes.h"

namespace engine {
class RigidBody;
class Animator;
class ProjectedShadow;
class SpriteRenderer;
} // namespace engine

namespace match {

class CharacterCollision;

class CharacterBase : public engine::Component {
public:
    engine::WeakRef<engine::RigidBody> m_RB;
    engine::WeakRef<engine::SceneObject> m_Self;
    engine::WeakRef<CharacterCollision> m_collision;
    CharacterTypes CharacterType = CharacterTypes::AI;
    engine::WeakRef<engine::SceneObject> SkinsObj;
    engine::WeakRef<engine::SceneObject> Confetti;
    float MoveSpeed = 8;
    float RotationSpeed = 5;
    float PushBackForce = 10;
    std::vector<std::shared_ptr<engine::AudioClip>> CollideSound;
    std::shared_ptr<engine::AudioClip> EliminateSound;
    bool AutoMove = false;
    bool IsDead = false;
    int Kills = 0;
    int randNumber = -1;
    std::vector<engine::WeakRef<engine::SceneObject>> Skins;
    engine::WeakRef<engine::AudioSource> m_Audio;
    engine::WeakRef<engine::Animator> m_Anim;
    engine::WeakRef<engine::ProjectedShadow> shadow;
    engine::WeakRef<engine::SpriteRenderer> sprite;
    // Once eliminated, the body falls in view and leaves play when its origin
    // drops below this height (where the scenery hides it); a body that comes
    // to rest above it stays where it lies.
    float FallenBodyHideHeight = -100;
    // Scaled game time until which pushes leave this top alone (a revived top's protection).
    double ProtectedUntil = 0;

    void InitCharacter();
    void StopCharacter();
    void ResumeAutoMove();
    void ActivateConfetti();
    void KillCharacter(bool instant);
    void ReceiveKill();

    void start() override;

    // Index of the skin this character wears (after initialisation).
    int skinIndex() const { return m_skinIndex; }
    // Stopped by a push and not driving again yet: it may be on its way out.
    bool isThrown() const;
    // Pushes leave it alone for now.
    bool isProtected() const;

protected:
    // The forward drive of the player's top and the bots: the velocity becomes
    // the facing times MoveSpeed, except that a top off the floor keeps what
    // gravity has added downwards since the last drive, so it comes back down.
    void drive();

private:
    int m_skinIndex = -1;
    engine::TimerId m_firstResume = 0;
    float m_driveY = 0; // the vertical part of the last drive
};

} // namespace match
