/*
 * Pins down when the engine calls component hooks and when destroyed objects go away. Most tests
 * attach a Recorder, which appends lines such as A.update to the fixture's log; a test changes
 * something or steps the engine, then compares what the log gained. Small components local to the
 * tests cover what a Recorder can't show: inherited hooks, an exception, and destruction in the
 * middle of an update.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/platform/Log.h"

using namespace engine;
using enginetest::Recorder;
using Strings = std::vector<std::string>;

class LifecycleTest : public enginetest::EngineFixture {};

TEST_F(LifecycleTest, FrameOrderOfCallbacks) {
    SceneObject* o = createObject("A");
    o->addComponent<Recorder>(&log, "A");
    // Waking and enabling happen inside addComponent, before a frame has run; start waits for the
    // first step.
    EXPECT_EQ(log, (Strings{"A.awake", "A.onEnable"}));
    log.clear();

    // At 60 Hz the first frame holds no 0.02 s physics step; the second holds one.
    engine.step();
    EXPECT_EQ(log, (Strings{"A.start", "A.update", "A.lateUpdate"}));
    log.clear();
    engine.step();
    EXPECT_EQ(log, (Strings{"A.fixedUpdate", "A.update", "A.lateUpdate"}));
}

namespace {
struct Ticking : Component {
    int fixed = 0, updates = 0;
    void fixedUpdate() override { ++fixed; }
    void update() override { ++updates; }
};
struct TicksByBase : Ticking {}; // declares no hook of its own
struct LateOnly : Component {
    int late = 0;
    void lateUpdate() override { ++late; }
};
// Removes another component while the update hooks are being walked. The pointer is cleared after
// the first update, so later updates don't hold on to a component that is gone.
struct DestroysInUpdate : Component {
    Component* victim = nullptr;
    void update() override {
        destroyImmediate(victim);
        victim = nullptr;
    }
};
} // namespace

// The loop calls a frame hook only where a class declares it; one declared in
// a base class must still run.
TEST_F(LifecycleTest, FrameHooksDeclaredInABaseClassStillRun) {
    SceneObject* o = createObject("A");
    auto* inherited = o->addComponent<TicksByBase>();
    auto* late = o->addComponent<LateOnly>();
    engine.runFrames(6); // 0.1 s: five physics steps
    EXPECT_EQ(inherited->fixed, 5);
    EXPECT_EQ(inherited->updates, 6);
    EXPECT_EQ(late->late, 6);
    EXPECT_EQ(o->getComponent<LateOnly>()->frameHooks(), kLateUpdateHook);

    // One destroyed during the walk of the update hooks; the walks go on for the rest.
    o->addComponent<DestroysInUpdate>()->victim = inherited;
    engine.runFrames(6);
    EXPECT_EQ(late->late, 12);
    EXPECT_EQ(o->getComponent<TicksByBase>(), nullptr);
}

TEST_F(LifecycleTest, EnableDisableAndDestroyOrder) {
    SceneObject* o = createObject("A");
    auto* r = o->addComponent<Recorder>(&log, "A");
    engine.step();
    log.clear();

    r->setEnabled(false);
    engine.step();
    r->setEnabled(true);
    EXPECT_EQ(log, (Strings{"A.onDisable", "A.onEnable"})) << "a disabled component gets no frame calls";
    log.clear();

    destroy(o);
    EXPECT_TRUE(log.empty()) << "destroy is deferred to the end of the frame";
    engine.step();
    // Guards the iterator arithmetic below. Only the last four entries are compared, since a
    // physics step may or may not fall into this frame and put A.fixedUpdate in front.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(Strings(log.end() - 4, log.end()), (Strings{"A.update", "A.lateUpdate", "A.onDisable", "A.onDestroy"}));
    log.clear();
    engine.step();
    EXPECT_TRUE(log.empty());
}

// Three frames pass with the component disabled and leave no start in the log. Enabling it logs
// onEnable at once, and start follows in the next step. Just the first two entries are checked, as
// what comes after them depends on the physics step.
TEST_F(LifecycleTest, StartWaitsUntilFirstEnabledFrame) {
    SceneObject* o = createObject("A");
    auto* r = o->addComponent<Recorder>(&log, "A");
    r->setEnabled(false);
    engine.runFrames(3);
    EXPECT_EQ(log, (Strings{"A.awake", "A.onEnable", "A.onDisable"}));
    log.clear();
    r->setEnabled(true);
    engine.step();
    EXPECT_EQ(log[0], "A.onEnable");
    EXPECT_EQ(log[1], "A.start");
}

TEST_F(LifecycleTest, ActivationFollowsTheHierarchy) {
    SceneObject* parent = createObject("P");
    SceneObject* child = createObject("C", parent);
    child->addComponent<Recorder>(&log, "C");
    log.clear();

    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(log, (Strings{"C.onDisable"}));

    // With the child off in its own right, turning the parent back on changes nothing; both flags
    // have to be on before onEnable comes.
    child->setActive(false);
    parent->setActive(true);
    EXPECT_EQ(log, (Strings{"C.onDisable"})) << "child inactive itself stays disabled";
    child->setActive(true);
    EXPECT_EQ(log, (Strings{"C.onDisable", "C.onEnable"}));
}

// An inactive object accepts components but holds back their awake, even across a frame, until
// setActive(true) delivers awake and onEnable together.
TEST_F(LifecycleTest, ComponentOnInactiveObjectAwakesWhenActivated) {
    SceneObject* o = createObject("A");
    o->setActive(false);
    o->addComponent<Recorder>(&log, "A");
    engine.step();
    EXPECT_TRUE(log.empty());
    o->setActive(true);
    EXPECT_EQ(log, (Strings{"A.awake", "A.onEnable"}));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    SceneObject* o = createObject("A");
    auto* r = o->addComponent<Recorder>(&log, "A");
    WeakRef<Recorder> ref(r);
    destroy(r);
    engine.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
    EXPECT_TRUE(o->isAlive());
}

TEST_F(LifecycleTest, DelayedDestroy) {
    SceneObject* o = createObject("A");
    WeakRef<SceneObject> ref(o);
    destroy(o, 0.5f);
    // At 60 Hz, 0.5 s is 30 frames: after 29 the object still lives, and after 31 it is gone. The
    // frame in between is not checked, which leaves room for rounding in the summed time.
    engine.runFrames(frames(0.5) - 1);
    EXPECT_TRUE(ref);
    engine.runFrames(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyImmediateTakesEffectAtOnceAndMemoryStaysValid) {
    SceneObject* o = createObject("A");
    o->addComponent<Recorder>(&log, "A");
    WeakRef<SceneObject> ref(o);
    destroyImmediate(o);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log.back(), "A.onDestroy");
    // The pointer is still read here, after the object's destruction. That holds only up to the
    // step below, so such a pointer must not be kept across frames.
    EXPECT_EQ(o->name(), "A") << "memory is released only at the end of the frame";
    EXPECT_EQ(findObject("A"), nullptr);
    engine.step();
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildren) {
    SceneObject* p = createObject("P");
    SceneObject* c = createObject("C", p);
    c->addComponent<Recorder>(&log, "C");
    WeakRef<SceneObject> childRef(c);
    destroy(p);
    engine.step();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(log.back(), "C.onDestroy");
}

// A component that destroys itself in update must not break the walk over the others.
class SelfDestroyer : public Component {
public:
    // Destroys the object while its own update is still on the call stack, which relies on the
    // memory outliving the call.
    void update() override { destroyImmediate(&object()); }
};

TEST_F(LifecycleTest, SelfDestroyDuringUpdateKeepsOthersRunning) {
    createObject("X")->addComponent<SelfDestroyer>();
    createObject("B")->addComponent<Recorder>(&log, "B");
    engine.runFrames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B.update"), 2);
    EXPECT_EQ(findObject("X"), nullptr);
}

class Thrower : public Component {
public:
    void update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndContained) {
    LogCapture capture;
    createObject("T")->addComponent<Thrower>();
    createObject("B")->addComponent<Recorder>(&log, "B");
    engine.step();
    EXPECT_TRUE(capture.contains("Exception in update of a component on 'T': boom"));
    EXPECT_NE(std::find(log.begin(), log.end(), "B.update"), log.end());
}

// Templates build a whole tree before anything wakes, so awake can find siblings.
class NeedsSibling : public Component {
public:
    bool* found;
    explicit NeedsSibling(bool* f) : found(f) {}
    void awake() override { *found = object().getComponent<Recorder>() != nullptr; }
};

TEST_F(LifecycleTest, InstantiateDefersAwakeUntilTheTreeIsBuilt) {
    bool found = false;
    Template tmpl = [&](SceneObject* parent) {
        SceneObject* root = createObject("Root", parent);
        // Added ahead of the Recorder it looks for: had awake run inside addComponent, as it does
        // outside a template, found would stay false.
        root->addComponent<NeedsSibling>(&found);
        root->addComponent<Recorder>(&log, "R");
        createObject("Child", root)->addComponent<Recorder>(&log, "Child");
        EXPECT_TRUE(log.empty());
        return root;
    };
    SceneObject* holder = createObject("Holder");
    SceneObject* root = instantiate(tmpl, holder);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(found);
    EXPECT_EQ(root->parent(), holder);
    // The parent wakes before its child, and awake and onEnable come as a pair per component
    // rather than in two passes over the tree.
    EXPECT_EQ(log, (Strings{"R.awake", "R.onEnable", "Child.awake", "Child.onEnable"}));
}

TEST_F(LifecycleTest, WeakHandleOfAReusedSlotStaysEmpty) {
    SceneObject* a = createObject("A");
    WeakRef<SceneObject> ref(a);
    destroy(a);
    engine.step();
    // Creating eight objects makes it likely that one of them lands in the slot A left.
    for (int i = 0; i < 8; ++i) createObject("N" + std::to_string(i));
    EXPECT_FALSE(ref) << "a new object in the same slot must not satisfy an old handle";
}
