/*
 * Builds each arena in turn and counts its points and colliders, then holds the content pools to
 * lower bounds, so content can be added freely but not cut below what is listed here.
 */
#include "match/MatchFixture.h"

#include "content/arenas/Arenas.h"
#include "content/data/BotNames.h"
#include "content/data/Skins.h"
#include "engine/physics/Collider.h"

using namespace engine;

class ContentTest : public matchtest::MatchFixture {};

// Every arena must give the lobby ten starts and the bots somewhere to go,
// and must end a top that leaves it.
TEST_F(ContentTest, ArenasCarryTheirPointsExitsAndRimMarkers) {
    for (int i = 0; i < content::kArenaCount; ++i) {
        SceneObject* arena = content::buildArena(i, nullptr);
        Transform& t = arena->transform();
        // Child order is a contract: child 0 holds the starts and child 1 the bots' points. Both
        // are indexed below, so an arena with fewer children must end the test here.
        ASSERT_GE(t.childCount(), 2);
        EXPECT_EQ(t.child(0)->childCount(), 10) << arena->name();
        EXPECT_GE(t.child(1)->childCount(), 6) << arena->name();

        int exits = 0, probes = 0;
        for (Collider* c : arena->getComponentsInChildren<Collider>(true)) {
            if (c->isTrigger() && c->object().compareTag("Out")) ++exits;
            if (c->probeOnly() && c->object().layer() == content::kEdgeLayer) ++probes;
        }
        EXPECT_GT(exits, 0) << arena->name();
        EXPECT_GT(probes, 0) << arena->name();
        // Removed before the next index is built, so two arenas never stand in the scene together.
        destroyImmediate(arena);
    }
}

TEST_F(ContentTest, PoolsAreLargeEnough) {
    EXPECT_GE(content::botNames().size(), 30u);
    EXPECT_GE(content::skins().size(), 6u);
    EXPECT_GE(content::arenaZeroTextures().size(), 3u);
    EXPECT_GE(content::kSceneryCount, 3);
}
