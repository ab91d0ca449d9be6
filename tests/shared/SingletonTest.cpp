/*
 * Exercises two singleton bases on a live engine: one whose instance is looked up among the
 * scene's objects on request, and one whose first instance outlives scene loads while later copies
 * are removed. The tests create objects by hand or load the "Arena" scene, then compare Instance()
 * with what the engine's own searches still find. A static counter tells how many copies got as
 * far as their own set-up.
 */
#include "shared/Singleton.h"
#include "shared/SingletonPersistent.h"

#include "engine/EngineFixture.h"

#include <gtest/gtest.h>

namespace shared {
namespace {

class Board : public Singleton<Board> {};

class Keeper : public SingletonPersistent<Keeper> {
public:
    static inline int setUps = 0;
    void awake() override {
        SingletonPersistent<Keeper>::awake();
        // The base awake() has to run first, because it settles which copy stays. A rejected copy
        // returns here, so setUps counts kept instances only.
        if (!IsPersistentInstance()) return;
        ++setUps;
    }
};

class SingletonTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        engine.scenes().registerScene("Arena", [](engine::Scene&) {
            engine::createObject("ArenaKeeper")->addComponent<Keeper>();
            engine::createObject("ArenaBoard")->addComponent<Board>();
        });
        // The counter is static and would otherwise carry over from the test before.
        Keeper::setUps = 0;
    }
};

TEST_F(SingletonTest, SceneSingletonIsFoundOnDemandAndNeverCreated) {
    EXPECT_EQ(Board::Instance(), nullptr);
    EXPECT_EQ(engine::findObject("Board"), nullptr);

    // The component exists but its object is inactive, and the lookup passes over it.
    engine::SceneObject* inactive = engine::createObject("Hidden");
    inactive->addComponent<Board>();
    inactive->setActive(false);
    EXPECT_EQ(Board::Instance(), nullptr);

    Board* first = engine::createObject("First")->addComponent<Board>();
    engine::createObject("Second")->addComponent<Board>();
    EXPECT_EQ(Board::Instance(), first);
    EXPECT_EQ(engine::findAll<Board>().size(), 2u) << "duplicates are left alone";
}

TEST_F(SingletonTest, SceneSingletonIsSearchedAgainAfterItsObjectIsGone) {
    Board* first = engine::createObject("First")->addComponent<Board>();
    ASSERT_EQ(Board::Instance(), first);
    engine::destroyImmediate(&first->object());
    EXPECT_EQ(Board::Instance(), nullptr);
    Board* next = engine::createObject("Next")->addComponent<Board>();
    EXPECT_EQ(Board::Instance(), next);
}

TEST_F(SingletonTest, FirstPersistentInstanceSurvivesReloadsAndLaterCopiesRemoveThemselves) {
    engine.scenes().loadScene("Arena");
    engine.step();
    Keeper* first = Keeper::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().scene(), &engine.scenes().persistentScene());

    // The second load builds another ArenaKeeper, which finds the first one and goes; setUps
    // therefore stays at 1.
    engine.scenes().loadScene("Arena");
    engine.step();
    EXPECT_EQ(Keeper::Instance(), first);
    EXPECT_EQ(engine::findAll<Keeper>().size(), 1u);
    EXPECT_EQ(engine::findObject("ArenaKeeper"), &first->object());
    EXPECT_NE(engine::findObject("ArenaBoard"), nullptr) << "only the copy's own object goes";
    EXPECT_EQ(Keeper::setUps, 1);
}

TEST_F(SingletonTest, CopyDestroysItsWholeObjectAtOnce) {
    engine::createObject("Original")->addComponent<Keeper>();
    engine::SceneObject* copy = engine::createObject("Copy");
    engine::SceneObject* child = engine::createObject("CopyChild", copy);
    // Weak references, because the raw pointers dangle once addComponent below has destroyed the
    // copy.
    engine::WeakRef<engine::SceneObject> copyRef(copy), childRef(child);
    copy->addComponent<Keeper>();
    EXPECT_FALSE(copyRef) << "gone before the end of the frame";
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Keeper::setUps, 1);
}

// Each test has its own engine: the previous test's instance is gone by now.
TEST_F(SingletonTest, PersistentInstanceFromAnEarlierEngineDoesNotLinger) {
    EXPECT_EQ(Keeper::Instance(), nullptr);
    Keeper* fresh = engine::createObject("Fresh")->addComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), fresh);
}

} // namespace
} // namespace shared
