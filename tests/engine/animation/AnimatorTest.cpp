/*
 * Runs the animator on a virtual clock, so that each expected pose, time and event can be worked
 * out from frame counts. Two plain tests cover parameters and clip tracks without an engine; the
 * rest build states on a small object tree, step frames and read back what the animator did.
 * Parameters and elapsed state time drive transitions, while clip time drives poses and named
 * events. States, bindings and parameters are set up before the frames that use them, as the first
 * frame already advances the starting state.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/EngineFixture.h"
#include "engine/animation/Animator.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/OpacityGroup.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

// Counts its calls, so a test can tell whether and how often an event reached it. It is a
// component because a binding by member function finds its receiver among the components.
class ExplosionManager : public Component {
public:
    int explosions = 0;
    void Explode() { ++explosions; }
};

// Gives each test a chain of three objects with the animator on the top one. Clip paths are
// relative to that object: an empty path is Host itself, "Child" the next, "Child/Grand" the last.
class AnimatorTest : public enginetest::EngineFixture {
protected:
    SceneObject* host = createObject("Host");
    SceneObject* child = createObject("Child", host);
    SceneObject* grand = createObject("Grand", child);
    Animator* animator = host->addComponent<Animator>();

    // The cast holds because the base fixture builds its engine on a VirtualClock. A changed frame
    // length stays in force until it is set again.
    void setFrameSeconds(double s) { static_cast<VirtualClock&>(engine.clock()).setFrameSeconds(s); }
    // An animator on a fresh object with Idle -> Run -> Idle on Speed, and Dead from any state.
    Animator* locomotion(const std::string& name) {
        // Idle is added first and is therefore the starting state. Both Speed tests are strict, so
        // at exactly 0.1 neither transition applies and the state stays as it is.
        auto* a = createObject(name)->addComponent<Animator>();
        a->addState("Idle", AnimationClip("Idle", 1, true)).addTransition("Run").whenFloatGreater("Speed", 0.1f);
        a->addState("Run", AnimationClip("Run", 1, true)).addTransition("Idle").whenFloatLess("Speed", 0.1f);
        a->addState("Dead", AnimationClip("Dead", 1));
        a->addState("Cheer", AnimationClip("Cheer", 1));
        a->addAnyStateTransition("Dead").whenBool("Dead", true);
        a->addAnyStateTransition("Cheer").whenIntEquals("Place", 1);
        return a;
    }
};

TEST(AnimatorParameters, TypedValuesDefaultsAndMismatches) {
    AnimatorParameters p;
    p.setFloat("Speed", 2.5f);
    p.setInt("Lives", 3);
    p.setBool("Grounded", true);
    p.setTrigger("Jump");
    EXPECT_EQ(p.getFloat("Speed"), 2.5f);
    EXPECT_EQ(p.getInt("Lives"), 3);
    EXPECT_TRUE(p.getBool("Grounded"));
    EXPECT_TRUE(p.isTriggerSet("Jump"));
    EXPECT_TRUE(p.getBool("Jump")) << "a trigger reads as a bool";
    EXPECT_EQ(p.typeOf("Lives"), AnimatorParameterType::Int);

    EXPECT_EQ(p.getFloat("Missing"), 0.0f);
    EXPECT_EQ(p.getInt("Missing"), 0);
    EXPECT_FALSE(p.getBool("Missing"));
    // An unknown name has no type at all, which tells it apart from a parameter that merely holds
    // the default 0 or false.
    EXPECT_FALSE(p.typeOf("Missing"));

    // The capture starts here, so the single warning counted is the one from the refused set
    // below.
    LogCapture capture;
    p.setBool("Speed", true);
    EXPECT_EQ(capture.count(LogSeverity::Warning), 1);
    EXPECT_EQ(p.getFloat("Speed"), 2.5f) << "a set of the wrong type is refused";
    EXPECT_EQ(p.getInt("Speed"), 0) << "a read of the wrong type gives the default";

    p.resetTrigger("Jump");
    EXPECT_FALSE(p.isTriggerSet("Jump"));
}

TEST(AnimatorClip, TracksInterpolateLinearlyAndActiveSteps) {
    AnimationTrack scale("", AnimatedProperty::LocalScale);
    // Keys go in out of order and one time is given twice, so four calls leave three sorted keys:
    // 1 at 0, 2 at 0.5 and 3 at 1. A sample at 0.25 is halfway from 1 to 2, giving 1.5, and one at
    // 0.75 gives 2.5. Times before the first key or after the last take that key's value.
    scale.addKey(1, vec3(3));
    scale.addKey(0, vec3(1));
    scale.addKey(0.5f, vec3(9));
    scale.addKey(0.5f, vec3(2)); // replaces
    ASSERT_EQ(scale.keys().size(), 3u);
    EXPECT_EQ(scale.sample(-1), vec3(1));
    EXPECT_EQ(scale.sample(0.25f), vec3(1.5f));
    EXPECT_EQ(scale.sample(0.75f), vec3(2.5f));
    EXPECT_EQ(scale.sample(5), vec3(3));

    AnimationTrack active("", AnimatedProperty::Active);
    active.addKey(0, vec3(0));
    active.addKey(1, vec3(1));
    EXPECT_EQ(active.sample(0.99f).x, 0.0f) << "active holds each key until the next";
    EXPECT_EQ(active.sample(1).x, 1.0f);

    AnimationClip clip("Auto", 0);
    clip.scaleKey("", 0.4f, vec3(1)).event(1.2f, "End");
    EXPECT_FLOAT_EQ(clip.length(), 1.2f) << "no length: up to the last key or event";
}

TEST_F(AnimatorTest, KeyframesDriveScalePositionOpacityAndActive) {
    auto* fade = child->addComponent<ui::OpacityGroup>();
    AnimationClip clip("Show", 1);
    clip.scaleKey("", 0, vec3(0)).scaleKey("", 1, vec3(2));
    clip.positionKey("Child", 0, vec3(0)).positionKey("Child", 1, vec3(0, 4, 0));
    clip.opacityKey("Child", 0, 0).opacityKey("Child", 1, 1);
    clip.activeKey("Child/Grand", 0, false).activeKey("Child/Grand", 0.5f, true);
    animator->addState("Show", clip);

    // These 15 frames bring the clip to a quarter of its length: scale 0 to 2 gives 0.5, height 0
    // to 4 gives 1, opacity gives 0.25. Grand is switched off until 0.5 s, and the animator must
    // still reach it while inactive to switch it on again.
    engine.runFrames(frames(0.25));
    EXPECT_NEAR(host->transform().localScale().x, 0.5f, 1e-3f);
    EXPECT_NEAR(child->transform().localPosition().y, 1.0f, 1e-3f);
    EXPECT_NEAR(fade->alpha(), 0.25f, 1e-3f);
    EXPECT_FALSE(grand->activeSelf());

    engine.runFrames(frames(0.5));
    EXPECT_NEAR(host->transform().localScale().y, 1.5f, 1e-3f);
    EXPECT_TRUE(grand->activeSelf());

    // This takes the total to 1.75 s, well past the 1 s clip, so the values are the last keys
    // themselves and can be compared exactly.
    engine.runFor(1);
    EXPECT_EQ(host->transform().localScale(), vec3(2)) << "a finished clip holds its last pose";
    EXPECT_EQ(child->transform().localPosition(), vec3(0, 4, 0));
    EXPECT_EQ(fade->alpha(), 1.0f);
}

// A pose that only changes what is drawn is not written where no frames are
// drawn; its time, events and transitions are the same either way.
TEST_F(AnimatorTest, DrawnOnlyPosesWaitForFramesThatAreDrawn) {
    auto* bomb = host->addComponent<ExplosionManager>();
    AnimationClip pulse("Pulse", 1);
    pulse.scaleKey("", 0, vec3(1)).scaleKey("", 1, vec3(3)).event(0.5f, "Explode");
    animator->addState("Pulse", pulse).addTransition("Rest").withExitTime(1);
    animator->addState("Rest", AnimationClip("Rest", 1, true));
    animator->bindEvent("Explode", &ExplosionManager::Explode);
    animator->setDrawnOnly(true);

    // At 0.75 s the pose would be scale 2.5, so a scale still at 1 shows that nothing was written.
    engine.runFrames(frames(0.75));
    EXPECT_EQ(host->transform().localScale(), vec3(1)) << "headless the pose stays unwritten";
    EXPECT_EQ(bomb->explosions, 1) << "events fire all the same";
    EXPECT_NEAR(animator->normalizedTime(), 0.75f, 0.02f);
    // One drawn frame is enough to catch up, because the pose comes from the time kept so far:
    // about 0.77 s, so 1 + 2 * 0.77 is roughly 2.53, inside the tolerance.
    engine.setDrawsFrames(true);
    engine.runFrames(1);
    EXPECT_NEAR(host->transform().localScale().x, 2.5f, 0.05f);
    // Drawing is off again when the clip passes its end, so the exit to Rest cannot depend on a
    // written pose.
    engine.setDrawsFrames(false);
    engine.runFor(0.5);
    EXPECT_TRUE(animator->isInState("Rest")) << "transitions go on";
}

TEST_F(AnimatorTest, MissingTargetsWarnOnceAndTheRestStillAnimates) {
    AnimationClip clip("Show", 1);
    // Two targets are missing: Child has no OpacityGroup in this test, and no object is called
    // Nowhere. Ten frames must still give two warnings, one for each, not one for each frame.
    clip.opacityKey("Child", 0, 0).positionKey("Nowhere", 0, vec3(1)).scaleKey("", 0, vec3(3));
    animator->addState("Show", clip);
    LogCapture capture;
    engine.runFrames(10);
    EXPECT_EQ(capture.count(LogSeverity::Warning), 2);
    EXPECT_TRUE(capture.contains("Nowhere"));
    EXPECT_EQ(host->transform().localScale(), vec3(3));
}

TEST_F(AnimatorTest, TriggerTransitionConsumesTheTrigger) {
    std::vector<std::string> hooks;
    AnimatorState& idle = animator->addState("Idle", AnimationClip("Idle", 1, true));
    // Both transitions wait for the same trigger. The one added first wins and uses the trigger
    // up, so Flip is never entered.
    idle.addTransition("Jump").whenTrigger("Jump");
    idle.addTransition("Flip").whenTrigger("Jump");
    // The hooks are attached after the state is added, yet the first entry is still recorded: the
    // starting state is entered when frames run, not when it is added.
    idle.onEnter = [&] { hooks.push_back("Idle.enter"); };
    idle.onExit = [&] { hooks.push_back("Idle.exit"); };
    AnimatorState& jump = animator->addState("Jump", AnimationClip("Jump", 0.5f));
    jump.addTransition("Idle").withExitTime(1);
    jump.onEnter = [&] { hooks.push_back("Jump.enter"); };
    animator->addState("Flip");

    engine.step();
    animator->setTrigger("Jump");
    engine.step();
    EXPECT_TRUE(animator->isInState("Jump"));
    EXPECT_FALSE(animator->isTriggerSet("Jump"));
    EXPECT_EQ(hooks, (Strings{"Idle.enter", "Idle.exit", "Jump.enter"}));

    // Set while no transition tests it: it waits to be consumed back in Idle.
    animator->setTrigger("Jump");
    // 27 frames are 0.45 s of a 0.5 s clip, just short of its exit time. The trigger set in Jump
    // stays set through the return to Idle, and the next frame there spends it.
    engine.runFrames(frames(0.45));
    EXPECT_TRUE(animator->isInState("Jump")) << "exit time not reached yet";
    ASSERT_TRUE(engine.runUntil([&] { return animator->isInState("Idle"); }, 0.1));
    engine.step();
    EXPECT_TRUE(animator->isInState("Jump"));
    // Two seconds leave room for Jump to end and for any repeat to show; Idle at the end means the
    // trigger was spent on the second jump.
    engine.runFor(2);
    EXPECT_TRUE(animator->isInState("Idle")) << "a consumed trigger does not fire again";
}

TEST_F(AnimatorTest, ConditionsPickTheState) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"nothing set", [](Animator&) {}, "Idle"},
        {"float above threshold", [](Animator& a) { a.setFloat("Speed", 0.5f); }, "Run"},
        {"float at threshold", [](Animator& a) { a.setFloat("Speed", 0.1f); }, "Idle"},
        {"bool true from any state", [](Animator& a) { a.setBool("Dead", true); }, "Dead"},
        {"bool false", [](Animator& a) { a.setBool("Dead", false); }, "Idle"},
        {"int equals", [](Animator& a) { a.setInt("Place", 1); }, "Cheer"},
        {"int differs", [](Animator& a) { a.setInt("Place", 2); }, "Idle"},
        {"any-state first", [](Animator& a) { a.setFloat("Speed", 1); a.setBool("Dead", true); }, "Dead"},
    };
    // Every case has its own animator, so parameters set by one cannot affect the next. A single
    // frame suffices because the starting state is entered and its conditions tested in that same
    // frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator* a = locomotion(c.name);
        c.set(*a);
        engine.step();
        EXPECT_EQ(a->currentStateName(), c.expected);
    }

    Animator* a = locomotion("back and forth");
    a->setFloat("Speed", 1);
    engine.step();
    a->setFloat("Speed", 0);
    engine.step();
    EXPECT_TRUE(a->isInState("Idle"));
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotReenterItsTarget) {
    int entered = 0;
    animator->addState("Idle");
    animator->addState("Dead", AnimationClip("Dead", 1)).onEnter = [&] { ++entered; };
    animator->addAnyStateTransition("Dead").whenBool("Dead", true);
    animator->setBool("Dead", true);
    // The condition stays true for all 30 frames, or 0.5 s. One entry and a state time above 0.4 s
    // show that Dead was neither re-entered nor restarted.
    engine.runFrames(30);
    EXPECT_EQ(entered, 1);
    EXPECT_GT(animator->stateTime(), 0.4f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassEvenWhenFramesSkipOverThem) {
    struct Case {
        const char* name;
        bool loop;
        double frameSeconds;
        int frames;
        Strings expected;
    };
    // Nine frames of 0.3 s cover 2.7 s: Start falls at 0, 1 and 2, Mid at 0.5, 1.5 and 2.5, six
    // events in all when looping and two in a single pass. Nine frames of 0.25 s cover 2.25 s, so
    // the last Mid is at 1.5 and five remain. An event exactly on a frame's end must fire in one
    // frame only, not in both neighbours.
    const std::vector<Case> cases = {
        // 0.3 s frames: no frame lands on an event time.
        {"skipping, looping", true, 0.3, 9, {"Start", "Mid", "Start", "Mid", "Start", "Mid"}},
        {"skipping, one pass", false, 0.3, 9, {"Start", "Mid"}},
        // 0.25 s frames end exactly on event times and pass boundaries.
        {"landing on them, looping", true, 0.25, 9, {"Start", "Mid", "Start", "Mid", "Start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strings fired;
        auto* a = createObject("Evented")->addComponent<Animator>();
        // Mid is added before Start, yet Start must fire first: events go by time, not by the
        // order they were added.
        a->addState("Spin", AnimationClip("Spin", 1, c.loop).event(0.5f, "Mid").event(0, "Start"));
        a->bindEvent("Start", [&] { fired.push_back("Start"); });
        a->bindEvent("Mid", [&] { fired.push_back("Mid"); });
        setFrameSeconds(c.frameSeconds);
        engine.runFrames(c.frames);
        setFrameSeconds(1.0 / 60);
        EXPECT_EQ(fired, c.expected);
        // The bound lambdas refer to this pass's `fired`, so the animator has to be gone before
        // that list goes out of scope. The step lets the queued destruction happen.
        destroy(&a->object());
        engine.step();
    }
}

TEST_F(AnimatorTest, EventsCallComponentOperationsByName) {
    auto* manager = host->addComponent<ExplosionManager>();
    animator->bindEvent("Explode", &ExplosionManager::Explode);
    animator->addState("Fuse", AnimationClip("Fuse", 2).event(1.5f, "Explode").event(1.6f, "Unbound"));
    LogCapture capture;
    // Stops 0.05 s short of the event. The further second passes both events and the end of the 2
    // s clip, which does not loop, so each is met once.
    engine.runFor(1.45);
    EXPECT_EQ(manager->explosions, 0);
    engine.runFor(1);
    EXPECT_EQ(manager->explosions, 1);
    EXPECT_EQ(capture.count(LogSeverity::Warning), 1) << "unbound event reported once";
    EXPECT_TRUE(capture.contains("Unbound"));

    // The receiver is looked up when the event fires, so a removed one is reported, not called.
    destroyImmediate(manager);
    // Playing the current state again restarts it from the beginning, so the following two seconds
    // pass the event at 1.5 s once more.
    animator->play("Fuse");
    EXPECT_NO_THROW(engine.runFor(2));
    EXPECT_TRUE(capture.contains("no component to receive event 'Explode'"));
}

TEST_F(AnimatorTest, AnEventThatChangesStateStopsTheOldStatesEvents) {
    Strings fired;
    animator->addState("A", AnimationClip("A", 1).event(0.1f, "Leave").event(0.2f, "Late"));
    animator->addState("B", AnimationClip("B", 1).event(0, "BStart"));
    animator->bindEvent("Leave", [&] { fired.push_back("Leave"); animator->play("B"); });
    animator->bindEvent("Late", [&] { fired.push_back("Late"); });
    animator->bindEvent("BStart", [&] { fired.push_back("BStart"); });
    animator->bindEvent("Boom", [] { throw std::runtime_error("boom"); });
    // Leave at 0.1 s switches to B, so Late at 0.2 s is dropped although the same frame covers it.
    // B's event at time 0 waits for the next frame rather than firing in this one.
    setFrameSeconds(0.3); // one frame covers both A events
    engine.step();
    EXPECT_EQ(fired, (Strings{"Leave"}));
    engine.step();
    EXPECT_EQ(fired, (Strings{"Leave", "BStart"}));

    // An exception thrown by an event's handler must end up in the log and not escape from the
    // frame.
    animator->addState("C", AnimationClip("C", 1).event(0, "Boom"));
    animator->play("C");
    LogCapture capture;
    EXPECT_NO_THROW(engine.step());
    EXPECT_TRUE(capture.contains("boom"));
}

TEST_F(AnimatorTest, StateSpeedComesFromAParameter) {
    AnimatorState& spin = animator->addState("Spin", AnimationClip("Spin", 10));
    spin.speedParameter = "Speed";
    spin.speed = 0.5f;
    animator->setFloat("Speed", 4);
    engine.runFrames(frames(0.5));
    EXPECT_NEAR(animator->stateTime(), 1.0f, 1e-3f); // 0.5 s * 0.5 * 4
    // A parameter of 0 makes the whole product 0, so the state stands still where it was.
    animator->setFloat("Speed", 0);
    engine.runFrames(frames(0.5));
    EXPECT_NEAR(animator->stateTime(), 1.0f, 1e-3f);
    animator->setFloat("Speed", 1);
    // The animator's own speed multiplies the state's speed and the parameter: 0.5 s * 0.5 * 1 * 2
    // adds 0.5 to the 1.0 already reached.
    animator->setSpeed(2);
    engine.runFrames(frames(0.5));
    EXPECT_NEAR(animator->stateTime(), 1.5f, 1e-3f);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsPoseAndTime) {
    AnimatorState& grow = animator->addState("Grow", AnimationClip("Grow", 1).scaleKey("", 0, vec3(0)).scaleKey("", 1, vec3(1)));
    grow.addTransition("Done").whenTrigger("Go");
    animator->addState("Done", AnimationClip("Done", 1).scaleKey("", 0, vec3(5)));
    engine.runFrames(frames(0.25));
    animator->setEnabled(false);
    const vec3 held = host->transform().localScale();
    const float heldTime = animator->stateTime();
    // The trigger is set while the animator is disabled. It must be neither acted on nor lost, so
    // the first frame after enabling takes the transition.
    animator->setTrigger("Go");
    engine.runFrames(frames(0.5));
    EXPECT_EQ(host->transform().localScale(), held);
    EXPECT_EQ(animator->stateTime(), heldTime);
    EXPECT_TRUE(animator->isInState("Grow"));
    animator->setEnabled(true);
    engine.step();
    EXPECT_TRUE(animator->isInState("Done"));
}

TEST_F(AnimatorTest, UnscaledAnimatorIgnoresTheTimeScale) {
    animator->addState("Menu", AnimationClip("Menu", 10));
    // The second animator keeps scaled time and serves as the comparison: over the same 60 frames
    // at time scale 0 it must not move, while the unscaled one gains a full second.
    auto* scaled = createObject("Game")->addComponent<Animator>();
    scaled->addState("Play", AnimationClip("Play", 10));
    animator->setUnscaledTime(true);
    Time::setTimeScale(0);
    engine.runFrames(frames(1.0));
    EXPECT_NEAR(animator->stateTime(), 1.0f, 1e-3f);
    EXPECT_EQ(scaled->stateTime(), 0.0f);
}

} // namespace
