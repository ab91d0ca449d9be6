/*
 * Puts bots into a small world and checks where they head, how their probes react and which way
 * they swing. The steering tests lay a floor and an arena, step the engine, spawn bots, and step
 * again before reading the goal, the probe flag or the yaw. Edge markers placed near a bot decide
 * which probe hits, and the yaw it settles at shows the result.
 */
#include "match/MatchFixture.h"

#include "content/Layers.h"
#include "match/characters/CharacterBot.h"
#include "match/characters/CharacterCollision.h"

#include <set>

using namespace engine;
using namespace match;

class BotSteeringTest : public matchtest::MatchFixture {
protected:
    CharacterBot* spawnBot(vec3 at, float yaw = 0) {
        SceneObject* o = instantiate(*Resources::loadTemplate(content::kBotTopTemplate));
        o->transform().setPosition(at);
        o->transform().setRotation(math::euler({0, yaw, 0}));
        return o->getComponent<CharacterBot>();
    }
    // The collider is probe-only and sits on the edge layer, so the marker is there for the bot's
    // probes to find.
    SceneObject* addEdgeMarker(vec3 at, vec3 size) {
        SceneObject* e = createObject("Edge");
        e->transform().setPosition(at);
        e->setLayer(content::kEdgeLayer);
        e->addComponent<BoxCollider>(size)->setProbeOnly(true);
        return e;
    }
};

TEST_F(BotSteeringTest, GoalsNeverIncludeTheLastWaypointAndRedrawOnArrival) {
    addFloor();
    addArena(2, 5);
    engine.step();
    std::set<int> goals;
    // If the draw is even over four goals, the chance of missing a given one in 200 tries is
    // 0.75^200, about 1e-25. Each bot is destroyed before the next takes the same spot.
    for (int i = 0; i < 200; ++i) {
        CharacterBot* b = spawnBot({0, 0.45f, 40});
        engine.step();
        goals.insert(b->currentIndexWaypoint);
        destroyImmediate(&b->object());
    }
    // Comparing whole sets checks both directions: 0 to 3 must all turn up, and nothing else may.
    EXPECT_EQ(goals, (std::set<int>{0, 1, 2, 3}));

    CharacterBot* b = spawnBot({0, 0.45f, 0});
    engine.step();
    b->AutoMove = true;
    b->isRotation = true;
    b->m_collision->callOnce = false; // no probing: homing only
    SceneObject* goal = b->waypoints[std::size_t(b->currentIndexWaypoint)].get();
    b->transform().setPosition(goal->transform().position() + vec3(0.5f, 0, 0));
    engine.runFor(0.05);
    EXPECT_EQ(b->previousPoint, b->currentIndexWaypoint) << "a reached goal is replaced at once";
}

TEST_F(BotSteeringTest, ProbeHitsSwingTheBotAQuarterTurnAwayFromTheEdge) {
    addFloor();
    addArena(2, 3);
    engine.step();
    // A rim marker straight ahead (probe 0 hits) and one to the right (probe 1).
    CharacterBot* b = spawnBot({0, 0.45f, 0});
    addEdgeMarker({0, 0.5f, 3}, {1, 2, 0.3f});
    // Read before the step in which the marker is first noticed, so the swing is measured from the
    // untouched heading.
    const float yaw0 = b->transform().eulerAngles().y;
    engine.step();
    EXPECT_FALSE(b->m_collision->callOnce);
    engine.runFor(0.5);
    EXPECT_FALSE(b->m_collision->callOnce) << "no probe runs during the swing";
    engine.runFor(1.0);
    EXPECT_TRUE(b->m_collision->callOnce);
    float turned = b->transform().eulerAngles().y - yaw0;
    // Angles wrap at 360: a left swing from 0 may read 270, and 270 - 360 gives -90, a quarter
    // turn.
    if (turned > 180) turned -= 360;
    if (turned < -180) turned += 360;
    EXPECT_NEAR(std::abs(turned), 90.0f, 0.5f);
}

// Probe 0 sees what is straight ahead, so neither side is better: the swing
// goes either way with equal odds. Bots side by side, each facing its own marker.
TEST_F(BotSteeringTest, AheadProbeSwingsEitherWayWithEvenOdds) {
    addFloor(200);
    addArena(2, 3);
    engine.step();
    constexpr int kBots = 160;
    std::vector<CharacterBot*> bots;
    for (int i = 0; i < kBots; ++i) {
        // Sixteen bots to a row, rows 20 units apart: i = 17 gives x = -140, z = -80. The spacing
        // keeps a bot's marker, 3 units ahead, far from its neighbours.
        const float x = -160.0f + 20.0f * float(i % 16), z = -100.0f + 20.0f * float(i / 16);
        bots.push_back(spawnBot({x, 0.45f, z}));
        addEdgeMarker({x, 0.5f, z + 3}, {1.5f, 2, 0.3f});
    }
    engine.step();
    engine.runFor(1.5);
    int right = 0, left = 0;
    for (CharacterBot* b : bots) {
        const float yaw = b->transform().eulerAngles().y;
        const float turned = yaw > 180 ? yaw - 360 : yaw;
        ASSERT_NEAR(std::abs(turned), 90.0f, 0.5f);
        (turned > 0 ? right : left) += 1;
    }
    // Binomial(160, 0.5): 50 to 110 holds with overwhelming probability.
    EXPECT_GT(right, 50);
    // The counts sum to 160, so left above 50 also keeps right below 110. Both limits lie 30 from
    // the mean of 80, about 4.7 standard deviations.
    EXPECT_GT(left, 50);
}

TEST_F(BotSteeringTest, RightProbeTurnsLeftAndClearLaterProbeKeepsHoming) {
    addFloor();
    addArena(2, 3);
    engine.step();
    CharacterBot* b = spawnBot({0, 0.45f, 0});
    // Only probe 1 (to the right) sees this marker.
    const vec3 right = math::angleAxis(40, math::kUp) * vec3(0, 0, 1);
    // Lands at about x = 2.28, z = 2.72. With a half width of 0.3 it stays well to the right of
    // the line straight ahead.
    addEdgeMarker(vec3(0, 0.5f, 0) + right * 3.55f, {0.6f, 2, 0.6f});
    engine.step();
    EXPECT_FALSE(b->m_collision->callOnce);
    EXPECT_TRUE(b->isRotation) << "probe 2 came after and was clear";
    engine.runFor(1.5);
    float yaw = b->transform().eulerAngles().y;
    if (yaw > 180) yaw -= 360;
    EXPECT_NEAR(yaw, -90.0f, 0.5f);
}

TEST_F(BotSteeringTest, NameTagShowsTheShuffledName) {
    CharacterBot* b = spawnBot({0, 5, 0});
    b->object().setName("GYRO");
    engine.step();
    ASSERT_TRUE(b->NameObj);
    EXPECT_EQ(b->NameObj->text(), "GYRO");
}
