/*
 * Turns contacts between tops into throws, arena exits into eliminations, and probe hits into
 * avoidance turns for bots. A contact links both tops through LastCollidedObject before pushing
 * them, and KillCharacter later reads that link to credit the kill. Three flags pace the work:
 * triggered spaces out contacts, isExit lets the exit count once, and callOnce holds the probes
 * back during a turn.
 */
#include "match/characters/CharacterCollision.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Objects.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Random.h"
#include "engine/render/Renderers.h"
#include "engine/tween/TweenFactory.h"
#include "match/characters/CharacterBase.h"
#include "match/characters/CharacterBot.h"

namespace match {

using namespace engine;

void CharacterCollision::start() {
    m_Base = getComponent<CharacterBase>();
    bot = getComponent<CharacterBot>();
    m_transform = &object();
    if (SceneObject* spark = HitSpark.get()) HitParticle = spark->getComponent<ParticleEmitter>();
}

void CharacterCollision::SetCollidedObject(SceneObject* other) { LastCollidedObject = other; }

void CharacterCollision::ResetTrigger() { triggered = false; }

// A protected top is neither stopped nor thrown. StopCharacter has to come before the force, since
// it zeroes the velocity and would wipe out the throw. With PushBackForce 10, centres 1.2 apart
// and an opponent of mass 1.25, the speed change is 15; VelocityChange leaves this top's own mass
// out of it.
void CharacterCollision::Pushback(vec3 forceDir, float mass) {
    CharacterBase* base = m_Base.get();
    if (!base || base->isProtected()) return;
    base->StopCharacter();
    // Not normalised on purpose: farther centres and heavier opponents throw harder.
    if (RigidBody* rb = base->m_RB.get()) rb->addForce(base->PushBackForce * forceDir * mass, ForceMode::VelocityChange);
}

void CharacterCollision::onContactBegin(const Contact& contact) {
    SceneObject* other = contact.object;
    if (!other || !other->compareTag(kPlayerTag) || triggered) return;
    // An eliminated top (re-tagged) keeps this component for 2 s; it must not push or take credit meanwhile.
    if (!object().compareTag(kPlayerTag)) return;
    // Only this top's flag is set, so the other top's handler can still answer the same contact.
    triggered = true;

    CharacterCollision* otherCollision = other->getComponent<CharacterCollision>();
    LastCollidedObject = other;
    if (otherCollision) otherCollision->SetCollidedObject(&object());

    const vec3 self = transform().position();
    const vec3 them = other->transform().position();
    RigidBody* ownBody = getComponent<RigidBody>();
    RigidBody* otherBody = contact.rigidBody ? contact.rigidBody : other->getComponent<RigidBody>();
    const float ownMass = ownBody ? ownBody->mass() : 1.0f;
    const float otherMass = otherBody ? otherBody->mass() : 1.0f;
    // Each top is thrown away from the other and by the other's mass, hence the swapped offsets
    // and masses. A missing body counts as mass 1.
    if (otherCollision) otherCollision->Pushback(them - self, ownMass);
    Pushback(self - them, otherMass);
    OnContactHandled.invoke(*other);

    if (SceneObject* spark = HitSpark.get()) {
        if (!contact.points.empty()) spark->transform().setPosition(contact.points.front().point);
        spark->setActive(true);
        if (ParticleEmitter* p = HitParticle.get()) p->play();
    }
    CharacterBase* base = m_Base.get();
    AudioSource* audio = base ? base->m_Audio.get() : nullptr;
    if (base && audio && !base->CollideSound.empty()) {
        audio->playOneShot(base->CollideSound[std::size_t(Random::range(0, int(base->CollideSound.size())))]);
    }
    // Slightly longer than the 0.5 s after which StopCharacter lets the top drive again, so it is
    // already moving when it can handle the next contact.
    invoke([this] { ResetTrigger(); }, 0.6f);
}

void CharacterCollision::onTriggerStay(Collider& volume) {
    if (!volume.object().compareTag(kOutTag) || isExit) return;
    // The trigger keeps reporting while the top is inside, so without this latch the sound would
    // restart on later reports.
    isExit = true;
    CharacterBase* base = m_Base.get();
    if (!base) return;
    if (AudioSource* audio = base->m_Audio.get(); audio && base->EliminateSound) audio->playOneShot(base->EliminateSound);
    base->KillCharacter(false);
}

void CharacterCollision::update() {
    CharacterBase* base = m_Base.get();
    if (base && base->CharacterType == CharacterTypes::AI && callOnce) probe();
}

// The place in raycastPositions selects the turn: 2 gives 90 degrees, 1 gives -90, and 0 picks
// either with even odds. Empty entries are skipped without shifting the others, so reordering the
// list changes how bots dodge.
void CharacterCollision::probe() {
    CharacterBot* b = bot.get();
    for (std::size_t i = 0; i < raycastPositions.size(); ++i) {
        SceneObject* origin = raycastPositions[i].get();
        if (!origin) continue;
        RaycastHit hit;
        const bool blocked = Physics::raycast(origin->transform().position(), origin->transform().forward(), HitDistance,
                                              LayerMask, hit, false, &object());
        if (!blocked) {
            if (b) b->isRotation = true;
            continue;
        }
        callOnce = false;
        if (b) b->isRotation = false;
        if (i == 2) {
            startAvoidanceTurn(90);
        } else if (i == 1) {
            startAvoidanceTurn(-90);
        } else if (i == 0) {
            startAvoidanceTurn(Random::range(0, 12) >= 6 ? 90.0f : -90.0f);
        }
    }
}

void CharacterCollision::startAvoidanceTurn(float degrees) {
    // Positive is clockwise seen from above, which is a positive turn about +Y here.
    WeakRef<CharacterCollision> self(this);
    // The tween turns the object, which outlives this component after an elimination, so the
    // callback checks a weak reference. Setting callOnce on completion is what lets update probe
    // again.
    tween::localRotateBy(object(), math::kUp, degrees, RotationSpeed).onComplete([self] {
        if (CharacterCollision* c = self.get()) c->callOnce = true;
    });
}

} // namespace match
