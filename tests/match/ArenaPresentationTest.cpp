/*
 * Checks the look and timing of an arena on small hand-built scenes: the random choice of arena,
 * the explosion hazard's cycle, camera shake and zoom, and a UI animation that runs once. The
 * arena, hazard and shake scenes are assembled between beginConstruction and endConstruction, with
 * the references filled in before construction ends. Where timing matters, a test moves the
 * virtual clock by fixed amounts and reads public state just before and just after the moment in
 * question.
 */
#include "match/MatchFixture.h"

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderers.h"
#include "engine/tween/TweenFactory.h"
#include "engine/ui/OpacityGroup.h"
#include "match/cameras/CameraFollow.h"
#include "match/cameras/cineCameraController.h"
#include "match/characters/CharacterBase.h"
#include "match/characters/CharacterCollision.h"
#include "match/hazard/ExplosionManager.h"
#include "match/ui/FlexibleUIAnimator.h"

using namespace engine;
using namespace match;

class ArenaPresentationTest : public matchtest::MatchFixture {};

TEST_F(ArenaPresentationTest, OnlyArenaZeroGetsARandomFloorTexture) {
    int zeroSeen = 0, otherSeen = 0;
    // Fixed seeds make the draws repeatable. Thirty are tried because both outcomes must occur,
    // arena 0 and another one, or one side of the texture check would go untested.
    for (int seed = 0; seed < 30; ++seed) {
        Random::seed(std::uint64_t(seed));
        World& w = engine.world();
        w.beginConstruction();
        SceneObject* env = createObject("Env");
        auto* m = env->addComponent<EnvironmentManager>();
        for (int i = 0; i < 3; ++i) m->arenaModels.emplace_back(createObject("Arena" + std::to_string(i), env));
        for (int i = 0; i < 2; ++i) m->SurroundingEnvironments.emplace_back(createObject("S" + std::to_string(i), env));
        // New for each seed, so a texture set in an earlier round cannot be mistaken for one set
        // now.
        m->ArenaMaterial = std::make_shared<Material>("floor");
        m->Textures = {std::make_shared<Texture>(Texture{"a"}), std::make_shared<Texture>(Texture{"b"})};
        w.endConstruction();

        int active = 0;
        for (auto& a : m->arenaModels) active += a->activeSelf() ? 1 : 0;
        EXPECT_EQ(active, 1);
        EXPECT_TRUE(m->arenaModels[std::size_t(m->arenaIndex)]->activeSelf());
        const bool textured = m->ArenaMaterial->texture("_AlbedoMap") != nullptr;
        EXPECT_EQ(textured, m->arenaIndex == 0);
        (m->arenaIndex == 0 ? zeroSeen : otherSeen)++;
        destroyImmediate(env);
    }
    EXPECT_GT(zeroSeen, 0);
    EXPECT_GT(otherSeen, 0);
}

// The hazard on its own: a manager with crosshair, blast sphere and mover.
struct Hazard {
    ExplosionManager* manager;
    SceneObject* crosshair;
    SceneObject* mover;
    Animator* anim;
};

// Crosshair and blast are children of the mover, so moving it carries both. The sphere's radius of
// 6 is what puts a top 4 units away inside the blast.
static Hazard makeHazard() {
    World& w = Engine::get().world();
    w.beginConstruction();
    SceneObject* mover = createObject("Mover");
    mover->transform().setPosition({0, 0, 0});
    SceneObject* crosshair = createObject("Crosshair", mover);
    auto* anim = crosshair->addComponent<Animator>();
    anim->addState("Idle");
    SceneObject* blast = createObject("Blast", mover);
    auto* sphere = blast->addComponent<SphereCollider>(6.0f);
    sphere->setIsTrigger(true);
    blast->addComponent<AudioSource>();
    SceneObject* effect = createObject("Effect", mover);
    auto* m = blast->addComponent<ExplosionManager>();
    m->Crosshair = crosshair;
    m->Explosion_t = blast;
    m->Explosion_Parent = mover;
    m->ExplosionEffect = effect;
    m->CrosshairAnim = anim;
    w.endConstruction();
    return {m, crosshair, mover, anim};
}

TEST_F(ArenaPresentationTest, ExplosionCycleTimingsAndTheUnnormalisedBlast) {
    Hazard h = makeHazard();
    SceneObject* top = instantiate(*Resources::loadTemplate(content::kBotTopTemplate));
    top->transform().setPosition({4, 0, 0});
    // With gravity and drag off, the speed measured after the blast is the launch speed itself.
    top->getComponent<RigidBody>()->setUseGravity(false);
    top->getComponent<RigidBody>()->setDrag(0);

    engine.runFor(7.9);
    EXPECT_FALSE(h.anim->getBool("Explode"));
    engine.runFor(0.2);
    const vec3 first = h.mover->transform().position();
    // Brings the total to 12.95 s, and the next run to 13.05 s, so the lock at 13 s falls between
    // the two checks.
    engine.runFor(4.85); // moves at 8, 10 and 12 s
    EXPECT_FALSE(h.anim->getBool("Explode"));
    engine.runFor(0.1);
    EXPECT_TRUE(h.anim->getBool("Explode")) << "locks 13 s after enabling";
    EXPECT_NE(h.mover->transform().position(), first) << "the crosshair wandered";

    // Sphere on at 17 s, full size at 18 s: the top inside is caught. The last
    // wander (started at 12 s) is cut short so the blast stays by the top.
    tween::killAll(*h.mover);
    h.mover->transform().setPosition({0, 0, 0});
    // Ends at 18.05 s, just after the sphere has reached its full size.
    engine.runFor(5.0);
    EXPECT_TRUE(h.manager->getComponent<SphereCollider>()->enabled());
    ASSERT_EQ(h.manager->CollidedTops.size(), 1u);

    // Puts the crosshair 4 units from the top, wherever the top is now. The speed grows with that
    // distance: 10 x 4 x 12 gives 480, where a normalised direction would give 120.
    h.crosshair->transform().setPosition(top->transform().position() - vec3(4, 0, 0));
    h.manager->Explode();
    engine.runUntil([&] { return glm::length(top->getComponent<RigidBody>()->velocity()) > 1; }, 0.2);
    EXPECT_NEAR(glm::length(top->getComponent<RigidBody>()->velocity()), 480.0f, 1.0f) << "10 x 4 x 12";
    EXPECT_FALSE(h.crosshair->activeSelf());
    engine.runFor(3.05);
    EXPECT_TRUE(h.manager->CollidedTops.empty()) << "cleaned up 3 s after the blast";
    engine.runFor(2.0);
    EXPECT_TRUE(h.crosshair->activeSelf()) << "restarts 5 s after the blast";
}

TEST_F(ArenaPresentationTest, DeactivatedHazardStaysQuiet) {
    Hazard h = makeHazard();
    engine.runFor(14);
    EXPECT_TRUE(h.anim->getBool("Explode"));
    h.manager->DeactivateExplosion();
    h.manager->Explode(); // the crosshair animation reaching its blast frame late
    // Long enough for a restart 5 s after a blast and another lock 13 s later, so a cycle that was
    // still running would show.
    engine.runFor(30);
    EXPECT_FALSE(h.anim->getBool("Explode"));
    EXPECT_FALSE(h.manager->getComponent<SphereCollider>()->enabled());
    EXPECT_EQ(h.manager->getComponent<AudioSource>()->isPlaying(), false);
}

TEST_F(ArenaPresentationTest, CameraShakeGainCollapsesAtTheEnd) {
    SceneObject* rig = createObject("Rig");
    auto* vcam = createObject("Follow", rig)->addComponent<VirtualCamera>();
    World& w = engine.world();
    w.beginConstruction();
    auto* ctrl = createObject("Ctrl")->addComponent<cineCameraController>();
    ctrl->followCamera = vcam;
    w.endConstruction();
    ctrl->shakeCamera(2, 1);
    EXPECT_FLOAT_EQ(vcam->noise().amplitudeGain, 2);
    engine.runFor(0.5);
    // Halfway through, the expected gain is 2 x (1 - 0.0167 / 0.5), about 1.93; a linear fade
    // would already be down to 1.
    EXPECT_NEAR(vcam->noise().amplitudeGain, 2 * (1 - (1.0f / 60) / 0.5f), 0.1f);
    engine.runFor(0.6);
    EXPECT_FALSE(ctrl->startShake);
    EXPECT_FLOAT_EQ(vcam->noise().amplitudeGain, 0);
}

TEST_F(ArenaPresentationTest, ZoomTargetRisesByAStepUntilTheMaximum) {
    SceneObject* rig = createObject("Rig");
    createObject("Cam", rig)->addComponent<Camera>();
    auto* follow = rig->addComponent<CameraFollow>();
    std::vector<float> targets;
    for (int i = 0; i < 12; ++i) {
        follow->ZoomCamera();
        targets.push_back(follow->targetZoom);
    }
    // From 3.7 the tenth call reaches 10.0, which is nine more steps of 0.7. The last check
    // compares two calls with each other, since what counts there is that the target no longer
    // moves.
    EXPECT_NEAR(targets[0], 3.7f, 1e-4f);
    EXPECT_NEAR(targets[9], 10.0f, 1e-3f);
    EXPECT_NEAR(targets[11], targets[10], 1e-6f) << "stops once at the maximum";
}

TEST_F(ArenaPresentationTest, NonLoopingUiAnimationEndsJustPastOneSweep) {
    SceneObject* o = createObject("Badge");
    auto* a = o->addComponent<FlexibleUIAnimator>();
    a->loop = false;
    a->enableScaling = true;
    a->enableFade = true;
    // Runs past the end of the animation. The component has switched itself off by then, so alpha
    // still holds what its last frame wrote.
    engine.runFor(1.2);
    EXPECT_FALSE(a->enabled());
    const float alpha = o->getComponent<ui::OpacityGroup>()->alpha();
    EXPECT_GT(alpha, 0.9f);
    EXPECT_LT(alpha, 1.0f) << "the ping-pong has just turned back";
}
