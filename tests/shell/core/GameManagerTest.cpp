#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneObject.h"
#include "shell/core/GameManager.h"
#include "shell/flow/FadeSystem.h"
#include "support/ProcessStateGuard.h"

namespace {

using shell::FadeSystem;
using shell::GameManager;

// The "FadeSystem" objects of the running engine.
int fadeObjects() {
    int n = 0;
    for (FadeSystem* f : engine::findAll<FadeSystem>()) n += f->object().name() == FadeSystem::kObjectName ? 1 : 0;
    return n;
}

std::unique_ptr<engine::Engine> makeEngine() {
    return std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
}

class GameManagerTest : public testing::Test {
protected:
    testsupport::ProcessStateGuard guard;
};

// The game manager made before the engine (a tool or a test set up first)
// or after it: either way the engine it meets has its fade object, once.
TEST_F(GameManagerTest, TheFadeObjectExistsOnceHoweverTheManagerAndTheEngineAreMade) {
    for (const bool managerFirst : {true, false}) {
        SCOPED_TRACE(managerFirst ? "manager first" : "engine first");
        GameManager::ResetInstance();
        if (managerFirst) GameManager::Instance();
        auto engine = makeEngine();
        GameManager::Instance();
        EXPECT_EQ(fadeObjects(), 1);
        GameManager::Instance()->InitializeGame();
        engine->step();
        EXPECT_EQ(fadeObjects(), 1);
    }
}

TEST_F(GameManagerTest, ANewEngineGetsAFadeObjectOfItsOwn) {
    {
        auto first = makeEngine();
        GameManager::Instance();
        ASSERT_EQ(fadeObjects(), 1);
    }
    auto second = makeEngine();
    GameManager::Instance();
    EXPECT_EQ(fadeObjects(), 1);
    second->step();
    EXPECT_EQ(fadeObjects(), 1);
}

} // namespace
