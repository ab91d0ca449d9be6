/*
 * Runs a top from choosing its skin, through driving and being thrown, to its elimination.
 * AutoMove is the switch between these: StopCharacter clears it and a timer sets it again, while
 * KillCharacter clears it for good by also cancelling the timers. The contact component calls
 * StopCharacter for a push and KillCharacter at the arena exit, and its LastCollidedObject decides
 * who is credited. A kill then feeds back into later pushes, because ReceiveKill raises the mass
 * that throws opponents.
 */
#include "match/characters/CharacterBase.h"

#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/core/Objects.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/Renderers.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenFactory.h"
#include "match/characters/CharacterCollision.h"
#include "match/characters/FallenBody.h"
#include "match/flow/CharacterManager.h"
#include "match/flow/GameplayManager.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"

namespace match {

using namespace engine;

void CharacterBase::start() {
    InitCharacter();
    if (!shadow) shadow = getComponent<ProjectedShadow>();
    if (!sprite) sprite = getComponent<SpriteRenderer>();
}

void CharacterBase::InitCharacter() {
    m_RB = getComponent<RigidBody>();
    m_collision = getComponent<CharacterCollision>();
    m_Audio = getComponent<AudioSource>();
    m_Anim = object().getComponentInChildren<Animator>(true);
    m_Self = &object();

    // Rebuilt from the children each time, so a second call does not list a skin twice. All are
    // switched off here, and the one chosen below is switched on.
    Skins.clear();
    if (SceneObject* skins = SkinsObj.get()) {
        for (int i = 0; i < skins->transform().childCount(); ++i) {
            SceneObject& skin = skins->transform().child(i)->object();
            skin.setActive(false);
            Skins.emplace_back(&skin);
        }
    }

    const int playerSkin = shell::GameManager::Instance()->CurrentPlayer;
    const int count = int(Skins.size());
    int index = playerSkin;
    if (CharacterType != CharacterTypes::Player) {
        randNumber = Random::range(0, count);
        // Redrawing ends only because a second skin exists: with 3 skins and the player on 1, a
        // bot ends up with 0 or 2.
        if (count > 1) {
            while (randNumber == playerSkin) randNumber = Random::range(0, count);
        } else if (count == 1 && randNumber == playerSkin) {
            // Only one skin exists: wearing the player's is the lesser evil than never choosing.
            Log::warning("Bot '" + object().name() + "' has a single skin; it wears the player's");
        }
        index = randNumber;
    }
    m_skinIndex = index;
    if (index >= 0 && index < count) {
        if (SceneObject* skin = Skins[std::size_t(index)].get()) skin->setActive(true);
    } else if (count > 0) {
        Log::warning("Character '" + object().name() + "' has no skin " + std::to_string(index));
    }

    if (CharacterManager* cm = CharacterManager::Instance()) cm->AddToManager(this);

    if (ProjectedShadow* s = shadow.get()) s->setEnabled(true);
    if (SpriteRenderer* s = sprite.get()) s->setEnabled(true);
}

void CharacterBase::StopCharacter() {
    if (RigidBody* rb = m_RB.get()) rb->setVelocity(vec3(0));
    // Each stop schedules its own resume: the first pending one wins.
    const bool thrownAlready = isThrown();
    // Cleared only after isThrown() was read, because that test needs the old value. A second push
    // 0.3 s into a throw therefore keeps the first timer in m_firstResume, and driving resumes 0.5
    // s after the first push.
    AutoMove = false;
    // The velocity was just zeroed, so no drive is left in it; an old value here would make the
    // next drive() misjudge the fall.
    m_driveY = 0;
    const TimerId resume = invoke([this] { ResumeAutoMove(); }, 0.5f);
    if (!thrownAlready) m_firstResume = resume;
}

// Replaces the velocity but carries the fall over. If the last drive had no vertical part and the
// body now sinks at 3, fall is -3 and is added to the new drive; upward speed beyond the last
// drive is dropped.
void CharacterBase::drive() {
    RigidBody* rb = m_RB.get();
    if (!rb) return;
    const vec3 v = transform().forward() * MoveSpeed;
    // On the floor the contact takes the fall away, so this is zero there.
    const float fall = std::min(0.0f, rb->velocity().y - m_driveY);
    m_driveY = v.y;
    rb->setVelocity(v + vec3(0, fall, 0));
}

// AutoMove is also false before driving begins and after elimination, so the pending timer is what
// marks a throw. A timer id of 0 means no push has happened yet.
bool CharacterBase::isThrown() const {
    return !AutoMove && m_firstResume != 0 && Engine::get().timedCalls().isPending(m_firstResume);
}

// Zero means no protection, and it ends exactly when the clock reaches ProtectedUntil.
bool CharacterBase::isProtected() const { return ProtectedUntil > 0 && Time::time() < ProtectedUntil; }

void CharacterBase::ResumeAutoMove() { AutoMove = true; }

void CharacterBase::ActivateConfetti() {
    SceneObject* confetti = Confetti.get();
    if (!confetti) return;
    confetti->setActive(true);
    if (auto* s = object().getComponentInChildren<SpriteRenderer>()) s->setEnabled(false);
    if (RigidBody* rb = m_RB.get()) rb->setIsKinematic(true);
    // The confetti may be destroyed during the 1 s delay, so the callback holds a weak reference
    // and checks it.
    WeakRef<SceneObject> ref(confetti);
    invoke(
        [ref] {
            SceneObject* c = ref.get();
            if (!c) return;
            if (auto* own = c->getComponent<ParticleEmitter>()) own->play();
            for (int i = 0; i < c->transform().childCount(); ++i) {
                auto* child = c->transform().child(i)->object().getComponentInChildren<ParticleEmitter>();
                if (child) {
                    child->play();
                    break;
                }
            }
        },
        1.0f);
}

// Eliminates the top once; IsDead turns later calls away, so credit, score and the loss are not
// counted twice. The body stays in the world while its components go, and instant removes only the
// delay on this one.
void CharacterBase::KillCharacter(bool instant) {
    if (IsDead) return;
    AutoMove = false;
    IsDead = true;
    // The contact handler in CharacterCollision ignores objects without the player tag, so from
    // here on the body neither pushes nor gets pushed by it.
    object().setTag(kUntaggedTag);

    if (RigidBody* rb = m_RB.get()) {
        rb->setConstraints(RigidbodyConstraints::None);
        rb->addTorque(60.0f * transform().forward(), ForceMode::Force);
        rb->addTorque(60.0f * transform().right(), ForceMode::Force);
    }
    if (Animator* anim = m_Anim.get()) anim->setEnabled(false);

    CharacterCollision* collision = m_collision.get();
    GameplayManager* gm = GameplayManager::Instance();
    // The reference is weak: if the last opponent's object is gone, the elimination is reported
    // with an empty attacker name and nobody grows or scores.
    if (collision && collision->LastCollidedObject) {
        SceneObject* attacker = collision->LastCollidedObject.get();
        if (gm) gm->CharacterEliminated(object().name(), attacker->name());
        if (auto* other = attacker->getComponent<CharacterBase>()) {
            other->ReceiveKill();
            if (other->CharacterType == CharacterTypes::Player) shell::GameManager::Instance()->UpdateScore(1);
        }
    } else if (gm) {
        gm->CharacterEliminated(object().name(), "");
    }

    if (CharacterType == CharacterTypes::Player) {
        if (auto* gc = shell::GameManager::Instance()->GC.get()) {
            gc->GameLoose();
        } else {
            Log::warning("The player was eliminated but no level controller is running");
        }
    }

    for (int i = 0; i < transform().childCount(); ++i) {
        if (auto* s = transform().child(i)->object().getComponentInChildren<ProjectedShadow>(true)) {
            s->setEnabled(false);
            break;
        }
    }

    if (CharacterManager* cm = CharacterManager::Instance()) cm->RemoveFromManager(this);
    // A resume still pending from the last push would otherwise set AutoMove again on a dead top.
    cancelAllInvokes();

    destroy(this, instant ? 0.0f : 2.0f);
    if (collision) destroy(collision, 2.0f);
    // Without this the body would fall for the rest of the match.
    if (!object().getComponent<FallenBody>()) object().addComponent<FallenBody>()->HideBelowHeight = FallenBodyHideHeight;
}

// Growth counts in fights because Pushback scales the throw by the opponent's mass: from mass 1,
// three kills give 1.75 and throws 1.75 times as strong at the same distance.
void CharacterBase::ReceiveKill() {
    ++Kills;
    if (RigidBody* rb = m_RB.get()) rb->setMass(rb->mass() + 0.25f);
    tween::localScale(object(), transform().localScale() + vec3(0.25f), 1.0f);
}

} // namespace match
