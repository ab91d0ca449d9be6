// The blast the renderer draws is the blast the hazard deals: its fireball and
// the crosshair's mark take their sizes from the scene's own components.

#include <memory>

#include <gtest/gtest.h>

#include "backend/desktop/render/Particles.h"
#include "backend/desktop/render/SceneCollector.h"
#include "content/launch/Launch.h"
#include "content/scenes/GamePlayScene.h"
#include "engine/physics/SphereCollider.h"
#include "match/MatchFixture.h"
#include "match/hazard/ExplosionManager.h"
#include "shell/gameplay/PFM_GamePlay.h"

using namespace engine;
using namespace backend::desktop;

class BlastDrawTest : public matchtest::MatchFixture {};

TEST_F(BlastDrawTest, FireballAndCrosshairSpanTheTriggersReach) {
    shell::StartupSequence startup;
    content::Launch::on(shell::Scenes::GamePlay).start(engine, startup);
    engine.step();
    auto hazards = findAll<match::ExplosionManager>(true);
    ASSERT_FALSE(hazards.empty());
    match::ExplosionManager* hazard = hazards.front();
    // The hazard keeps cycling here even if the player's top drives out.
    for (shell::PFM_GamePlay* level : findAll<shell::PFM_GamePlay>(true)) level->OnLevelEnded.removeAll();

    SceneFrame frame;
    ActivationPlays plays;
    float reach = 0;
    bool seen = false;
    hazard->OnBlast.add([&](const std::vector<std::string>&) {
        seen = true;
        SphereCollider* sphere = hazard->Sphere_Col.get();
        ASSERT_TRUE(sphere && sphere->enabled());
        reach = sphere->radius() * sphere->transform().lossyScale().x;
        collectScene(frame, Time::time(), &plays);
    });
    // A lost level slows the world behind its dialogue; keep it at full speed.
    const bool blasted = engine.runUntil(
        [&] {
            Time::setTimeScale(1);
            return seen;
        },
        60);
    ASSERT_TRUE(blasted) << "deactivated " << hazard->deactivated() << " at " << Time::time();
    ASSERT_GT(reach, 1.0f);

    int fireballs = 0;
    for (const EmitterDraw& e : frame.emitters) {
        if (e.effect != ParticleEffect::Blast) continue;
        ++fireballs;
        EXPECT_FLOAT_EQ(e.radius, reach);
        EXPECT_NEAR(blastShell(0.5f, e.duration, e.radius).radius, reach, 1e-4f) << "grown to the trigger's reach";
    }
    EXPECT_EQ(fireballs, 1);

    int crosshairs = 0;
    for (const SpriteDraw& s : frame.sprites) {
        if (s.shape != SpriteShape::Crosshair) continue;
        ++crosshairs;
        EXPECT_NEAR(s.size * s.scale, 2 * reach, 0.05f) << "the locked crosshair marks what the blast reaches";
    }
    EXPECT_EQ(crosshairs, 1);
}
