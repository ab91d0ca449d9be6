/*
 * Registers two small scenes and checks how loading swaps them, what survives a swap and how
 * asynchronous loads report progress. A registered function builds its scene when the load takes
 * effect, and its log entry shows whether that has happened. Loads are requested first and carried
 * out as the engine is stepped, so tests look at the state on both sides of a step.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {
class Marker : public Component {};
class Other : public Component {};
} // namespace

class SceneManagerTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        engine.scenes().registerScene("Menu", [this](Scene&) {
            log.push_back("build Menu");
            createObject("MenuRoot")->addComponent<Marker>();
        });
        engine.scenes().registerScene("Game", [this](Scene&) {
            log.push_back("build Game");
            createObject("GameRoot")->setTag("Player");
        });
    }
};

TEST_F(SceneManagerTest, LoadReplacesTheActiveSceneAtTheEndOfTheFrame) {
    std::vector<std::pair<std::string, std::string>> changes;
    // The listener gets a SceneInfo for the scene being left as well as the one entered, so the
    // old name can still be read during the change.
    engine.scenes().activeSceneChanged.add(
        [&](SceneInfo left, SceneInfo entered) { changes.emplace_back(left.name, entered.name); });
    createObject("Loose");

    EXPECT_TRUE(engine.scenes().loadScene("Menu"));
    EXPECT_NE(findObject("Loose"), nullptr) << "nothing changes before the end of the frame";
    engine.step();
    EXPECT_EQ(findObject("Loose"), nullptr);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Menu");
    EXPECT_NE(findFirst<Marker>(), nullptr);

    engine.scenes().loadScene("Game");
    engine.step();
    EXPECT_EQ(findFirst<Marker>(), nullptr);
    EXPECT_NE(findWithTag("Player"), nullptr);
    // The scene that is active before the first load is named "Untitled", which is why it appears
    // as the first one left.
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"Untitled", "Menu"}, {"Menu", "Game"}}));
}

TEST_F(SceneManagerTest, UnknownSceneIsReportedAndNothingChanges) {
    LogCapture capture;
    EXPECT_FALSE(engine.scenes().loadScene("Nope"));
    EXPECT_EQ(engine.scenes().loadSceneAsync("Nope"), nullptr);
    EXPECT_TRUE(capture.has(LogSeverity::Error, "Scene 'Nope' couldn't be loaded because it is not registered"));
}

TEST_F(SceneManagerTest, SurvivingObjectsOutliveReloads) {
    engine.scenes().loadScene("Menu");
    engine.step();
    SceneObject* keeper = createObject("Keeper");
    keeper->addComponent<Other>();
    SceneObject* child = createObject("KeeperChild", keeper);
    // The child isn't marked itself; it survives because its parent does.
    dontDestroyOnLoad(keeper);
    // Weak references turn false once their object is destroyed, which the raw pointers could not
    // show.
    WeakRef<SceneObject> keep(keeper), kid(child);

    // Menu is already active, so the first round reloads the same scene and the next two switch
    // between different ones.
    for (const char* name : {"Menu", "Game", "Menu"}) {
        engine.scenes().loadScene(name);
        engine.step();
    }
    EXPECT_TRUE(keep);
    EXPECT_TRUE(kid);
    EXPECT_EQ(keeper->scene(), &engine.scenes().persistentScene());
    EXPECT_NE(findFirst<Other>(), nullptr) << "persistent objects are searched too";
    // MenuRoot alone: the keeper has moved to the persistent scene, and the roots of earlier loads
    // are gone.
    EXPECT_EQ(engine.scenes().activeScene().rootObjects().size(), 1u);
}

TEST_F(SceneManagerTest, AsyncLoadHeldAtNinetyPercentUntilAllowed) {
    auto op = engine.scenes().loadSceneAsync("Game");
    ASSERT_NE(op, nullptr);
    // Has to come before the first frame, or the load could activate by itself.
    op->setAllowSceneActivation(false);
    engine.runFrames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // The scene's build function has not run either, so the held load has left the current scene
    // untouched.
    EXPECT_TRUE(log.empty());

    op->setAllowSceneActivation(true);
    engine.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Game");
    EXPECT_EQ(log, (std::vector<std::string>{"build Game"}));
}

TEST_F(SceneManagerTest, RoutineWaitsForAnAsyncLoad) {
    class Loader : public Component {
    public:
        bool done = false;
        Routine load() {
            auto op = Engine::get().scenes().loadSceneAsync("Menu");
            // The routine keeps its own reference to the operation in a local while it is
            // suspended.
            co_await WaitFor{op};
            done = true;
        }
    };
    SceneObject* holder = createObject("Holder");
    // The load destroys the objects of the current scene, and a routine ends with its owner.
    // Without this line the loader would be gone before it could set done.
    dontDestroyOnLoad(holder);
    Loader* loader = holder->addComponent<Loader>();
    loader->startRoutine(loader->load());
    EXPECT_TRUE(engine.runUntil([&] { return loader->done; }, 1.0));
    EXPECT_EQ(engine.scenes().activeScene().name(), "Menu");
}

TEST_F(SceneManagerTest, FindFirstSkipsInactiveObjects) {
    SceneObject* a = createObject("A");
    a->addComponent<Other>();
    a->setActive(false);
    EXPECT_EQ(findFirst<Other>(), nullptr);
    SceneObject* b = createObject("B");
    Other* found = b->addComponent<Other>();
    EXPECT_EQ(findFirst<Other>(), found);
    // Passing true counts inactive objects as well, so A is found here though findFirst skipped
    // it.
    EXPECT_EQ(findAll<Other>(true).size(), 2u);
}
