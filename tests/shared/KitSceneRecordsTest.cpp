/*
 * Checks that a player's name is read from its assigned scene object at each call, with a fixed
 * text when there is no object, its name is empty or it was destroyed.
 */
#include "shared/KitSceneRecords.h"

#include "engine/EngineFixture.h"

#include <gtest/gtest.h>

namespace shared {
namespace {

using KitSceneRecordsTest = enginetest::EngineFixture;

TEST_F(KitSceneRecordsTest, PlayerNameComesFromTheAssignedObject) {
    PlayerAttributes player;
    EXPECT_EQ(player.GetPlayerName(), "No Player Assigned !");

    engine::SceneObject* top = engine::createObject("Blaze");
    player.PlayerObject = top;
    EXPECT_EQ(player.GetPlayerName(), "Blaze");

    top->setName("");
    EXPECT_EQ(player.GetPlayerName(), "No Player Assigned !");

    // The name is put back first, so the fallback below can come only from the destruction.
    top->setName("Blaze");
    engine::destroyImmediate(top);
    EXPECT_EQ(player.GetPlayerName(), "No Player Assigned !") << "a destroyed object is no assignment";
}

} // namespace
} // namespace shared
