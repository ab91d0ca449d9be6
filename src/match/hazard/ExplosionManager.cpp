/*
 * Runs a hazard in repeating rounds. Enabling it starts the cycle routine, which moves the target
 * about, sets the animator's Explode flag and then enables the sphere. onTriggerEnter gathers tops
 * in CollidedTops until Explode, called from outside the routine, pushes them and schedules
 * cleanUp and initialise for the next round. While m_deactivated is set, neither a late blast nor
 * a new round can start.
 */
#include "match/hazard/ExplosionManager.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Random.h"
#include "engine/tween/TweenFactory.h"
#include "match/cameras/cineCameraController.h"
#include "match/characters/CharacterCollision.h"
#include "match/characters/CharacterTypes.h"

namespace match {

using namespace engine;

namespace {
void setActive(const WeakRef<SceneObject>& ref, bool active) {
    if (SceneObject* o = ref.get()) o->setActive(active);
}
} // namespace

void ExplosionManager::onEnable() {
    m_deactivated = false;
    Blast_SFX = getComponent<AudioSource>();
    Sphere_Col = getComponent<SphereCollider>();
    cleanUp();
    initialise();
}

void ExplosionManager::onDisable() { stopAll(); }

void ExplosionManager::initialise() {
    if (m_deactivated) return;
    if (SceneObject* blast = Explosion_t.get()) blast->transform().setLocalScale(vec3(0.1f));
    setActive(Crosshair, true);
    m_cycle = startRoutine(cycle());
}

Routine ExplosionManager::cycle() {
    co_await WaitForSeconds(8);
    setActive(Crosshair, true);
    // Moves start at 0, 2 and 4 s of this 5 s window; the last takes 4 s, so it ends a second
    // before the sphere is enabled.
    m_repeat = invokeRepeating([this] { ChangePosition(); }, 0, 2);
    co_await WaitForSeconds(5);
    cancelInvoke(m_repeat);
    if (Animator* a = CrosshairAnim.get()) a->setBool("Explode", true);
    co_await WaitForSeconds(4);
    if (SphereCollider* s = Sphere_Col.get()) s->setEnabled(true);
    if (SceneObject* blast = Explosion_t.get()) tween::localScale(*blast, vec3(1), 1);
}

void ExplosionManager::ChangePosition() {
    const int x = Random::range(-11, 10);
    const int z = Random::range(-11, 10);
    // A move takes 4 s but a new one comes every 2 s, so the running tween is killed lest two
    // drive the same position.
    m_move.kill();
    if (SceneObject* p = Explosion_Parent.get()) m_move = tween::position(*p, vec3(float(x), 12, float(z)), 4);
}

void ExplosionManager::onTriggerEnter(Collider& other) {
    // A hit on any collider of a compound body resolves to the body's object, so a top is listed
    // and pushed once.
    SceneObject* o = other.attachedRigidBody() ? &other.attachedRigidBody()->object() : &other.object();
    if (!o->compareTag(kPlayerTag)) return;
    const bool listed = std::any_of(CollidedTops.begin(), CollidedTops.end(), [&](const auto& r) { return r.get() == o; });
    if (!listed) CollidedTops.emplace_back(o);
}

void ExplosionManager::Explode() {
    // A level that has ended keeps its hazard quiet, even if the crosshair was already locking.
    if (m_deactivated) return;
    stopRoutine(m_cycle);
    if (cineCameraController* cam = cineCameraController::instance()) cam->shakeCamera(2, 1);
    if (Animator* a = CrosshairAnim.get()) a->setBool("Explode", false);
    setActive(ExplosionEffect, true);
    if (AudioSource* sfx = Blast_SFX.get()) sfx->play();
    SceneObject* crosshair = Crosshair.get();
    const vec3 centre = crosshair ? crosshair->transform().position() : transform().position();
    std::vector<std::string> pushed;
    for (auto& ref : std::vector<WeakRef<SceneObject>>(CollidedTops)) {
        SceneObject* top = ref.get();
        if (!top) continue;
        if (CharacterCollision* c = top->getComponent<CharacterCollision>()) {
            c->Pushback(top->transform().position() - centre, 12);
            pushed.push_back(top->name());
        }
    }
    OnBlast.invoke(pushed);
    // cleanUp has to run before initialise, so that the next round starts with the sphere off and
    // no tops listed.
    invoke([this] { cleanUp(); }, 3);
    invoke([this] { initialise(); }, 5);
    setActive(Crosshair, false);
}

void ExplosionManager::cleanUp() {
    setActive(ExplosionEffect, false);
    if (SphereCollider* s = Sphere_Col.get()) s->setEnabled(false);
    CollidedTops.clear();
}

void ExplosionManager::stopAll() {
    stopRoutine(m_cycle);
    m_cycle = 0;
    // Also drops the cleanUp and initialise that a blast has scheduled, so no new round starts
    // after a stop.
    cancelAllInvokes();
    m_move.kill();
}

void ExplosionManager::DeactivateExplosion() {
    m_deactivated = true;
    stopAll();
    if (Animator* a = CrosshairAnim.get()) a->setBool("Explode", false);
}

void ExplosionManager::ReactivateExplosion() {
    if (!m_deactivated) return;
    m_deactivated = false;
    stopAll();
    // The stop may have cancelled a blast's pending cleanUp, so it is run here before the new
    // round.
    cleanUp();
    initialise();
}

} // namespace match
