/*
 * Checks the layer registry, the bit masks built from layer numbers and the matrix of layer pairs
 * that ignore each other. Bad names or indices are answered with a plain result, and a log capture
 * counts the warnings. Matrix calls go through the static Physics functions and act on the engine
 * that is current.
 */
#include <gtest/gtest.h>

#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;

class LayerTest : public enginetest::PhysicsFixture {};

TEST_F(LayerTest, RegistryNamesLayersAndGuardsTheBuiltIns) {
    LogCapture capture;
    EXPECT_EQ(Layers::nameToLayer("Default"), 0);
    EXPECT_EQ(Layers::nameToLayer("IgnoreRaycast"), 2);
    EXPECT_EQ(Layers::nameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::nameToLayer(""), -1) << "unnamed layers are not found by an empty name";

    ASSERT_TRUE(Layers::define(20, "LayerTestA"));
    EXPECT_EQ(Layers::nameToLayer("LayerTestA"), 20);
    EXPECT_EQ(Layers::layerToName(20), "LayerTestA");

    EXPECT_FALSE(Layers::define(21, "LayerTestA")) << "a name belongs to one layer";
    EXPECT_FALSE(Layers::define(0, "Mine"));
    EXPECT_FALSE(Layers::define(32, "Outside"));
    EXPECT_EQ(Layers::layerToName(0), "Default");
    EXPECT_EQ(Layers::layerToName(-1), "");
    // The three refused define calls account for the three warnings; the failed lookups above and
    // layerToName(-1) add none.
    EXPECT_EQ(capture.count(LogSeverity::Warning), 3);

    // The unknown name contributes no bit, leaving bits 0 and 20.
    EXPECT_EQ(LayerMask::named({"Default", "LayerTestA", "Nope"}), LayerMask::layer(0) | LayerMask::layer(20));
    EXPECT_TRUE(Layers::define(20, ""));
    EXPECT_EQ(Layers::nameToLayer("LayerTestA"), -1);
}

TEST_F(LayerTest, MasksHoldLayerBits) {
    // Layer n is bit n, so layer 3 gives 1 << 3 = 8. Index 32 lies past the last bit and gives an
    // empty mask.
    EXPECT_EQ(LayerMask::layer(3).value(), 8u);
    EXPECT_EQ(LayerMask::layer(32), LayerMask::nothing());
    EXPECT_TRUE(LayerMask::everything().contains(31));
    EXPECT_FALSE(LayerMask::defaultRaycastLayers().contains(Layers::kIgnoreRaycast));
    EXPECT_TRUE(LayerMask::defaultRaycastLayers().contains(0));
    EXPECT_FALSE(LayerMask::layer(4).contains(-1));
}

TEST_F(LayerTest, CollisionMatrixIsSymmetricAndPerWorld) {
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(8, 9));
    Physics::ignoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(8, 8));
    Physics::ignoreLayerCollision(9, 8, false);
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(8, 9));

    LogCapture capture;
    Physics::ignoreLayerCollision(8, 40);
    EXPECT_EQ(capture.count(LogSeverity::Warning), 1);

    Physics::ignoreLayerCollision(5, 6);
    {
        // While this second engine lives, the static calls reach it instead of the fixture's.
        // Leaving the scope must bring the first engine back with its matrix intact, which the
        // last line checks.
        Engine other{std::make_unique<VirtualClock>()};
        EXPECT_FALSE(Physics::getIgnoreLayerCollision(5, 6)) << "a fresh engine starts with every pair colliding";
    }
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(5, 6));
}
