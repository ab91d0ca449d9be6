/*
 * Starts tweens on floats and object transforms, advances the engine by frames or seconds and
 * compares the animated values with the expected curve. Tweens are configured by chained calls
 * right after creation, before the first frame moves them. They live in the shared Tweens
 * registry, which holds them after the local handle is gone, so a float they write to must outlive
 * them. The last test calls the easing function directly, without an engine.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/EngineFixture.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenFactory.h"

using namespace engine;

namespace {

class TweenTest : public enginetest::EngineFixture {
protected:
    SceneObject* obj = createObject("Top");
    float value = 0;
};

// One kind of tween: make starts it towards the target, and read returns the animated value as a
// vec3 so that floats and vectors can share one comparison with to.
struct EndCase {
    const char* name;
    Ease ease;
    std::function<Tween(SceneObject&, float*)> make;
    std::function<vec3(SceneObject&, float*)> read;
    vec3 to;
};

TEST_F(TweenTest, EveryKindLandsExactlyOnItsTargetAtTheEnd) {
    const std::vector<EndCase> cases = {
        {"value pointer", Ease::Linear, [](SceneObject&, float* v) { return tween::value(v, 3.7f, 1); },
         [](SceneObject&, float* v) { return vec3(*v, 0, 0); }, vec3(3.7f, 0, 0)},
        {"local position", Ease::OutBack,
         [](SceneObject& o, float*) { return tween::localPosition(o, vec3(1.3f, -2.1f, 0.7f), 1); },
         [](SceneObject& o, float*) { return o.transform().localPosition(); }, vec3(1.3f, -2.1f, 0.7f)},
        {"local scale", Ease::InOutSine, [](SceneObject& o, float*) { return tween::localScale(o, vec3(0.3f), 1); },
         [](SceneObject& o, float*) { return o.transform().localScale(); }, vec3(0.3f)},
        {"value from-to", Ease::OutQuad,
         [](SceneObject&, float* v) { return tween::value(-1.0f, 0.9f, 1, [v](float x) { *v = x; }); },
         [](SceneObject&, float* v) { return vec3(*v, 0, 0); }, vec3(0.9f, 0, 0)},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = createObject(c.name);
        // Two of the cases animate this same float, so it is set back before each.
        value = 0;
        Tween t = c.make(*o, &value).setEase(c.ease);
        // Stops one frame short, where the tween must be running and off its target. The next step
        // must land on it exactly: the comparisons have no tolerance, so a result that is merely
        // close fails.
        engine.runFrames(frames(1.0) - 1);
        EXPECT_TRUE(t.isActive());
        EXPECT_NE(c.read(*o, &value), c.to);
        engine.step();
        EXPECT_FALSE(t.isActive());
        EXPECT_EQ(c.read(*o, &value), c.to);
    }
}

TEST_F(TweenTest, EasingShapesTheMiddleNotTheEnds) {
    float linear = 0, outQuad = 0;
    tween::value(&linear, 1, 1).setEase(Ease::Linear);
    tween::value(&outQuad, 1, 1).setEase(Ease::OutQuad);
    engine.runFrames(frames(0.5));
    EXPECT_NEAR(linear, 0.5f, 1e-4f);
    // OutQuad at half time is 1 - (1 - 0.5)² = 0.75, against 0.5 for the linear one.
    EXPECT_NEAR(outQuad, 0.75f, 1e-4f);
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleAndUnscaledOnesIgnoreIt) {
    struct Case {
        float scale;
        float scaledAfterOneSecond;
    };
    for (Case c : {Case{0.5f, 0.5f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.scale);
        float scaled = 0, unscaled = 0;
        Time::setTimeScale(c.scale);
        tween::value(&scaled, 1, 1).setEase(Ease::Linear);
        // setUpdate(true) puts the tween on unscaled time, so it finishes within the second even
        // at scale 0.
        Tween u = tween::value(&unscaled, 1, 1).setEase(Ease::Linear).setUpdate(true);
        engine.runFor(1.0);
        EXPECT_NEAR(scaled, c.scaledAfterOneSecond, 1e-4f);
        EXPECT_EQ(unscaled, 1.0f);
        EXPECT_FALSE(u.isActive());
        // The scaled tween is unfinished in both cases and still points at a local of this loop
        // body, so it has to be removed before that local goes out of scope.
        Tweens::get().clear();
    }
}

TEST_F(TweenTest, CompletionFiresOnceAndKillDecidesWhetherItFires) {
    int done = 0;
    tween::localScale(*obj, vec3(2), 0.5f).onComplete([&] { ++done; });
    engine.runFor(2);
    EXPECT_EQ(done, 1);

    int killedDone = 0;
    Tween k = tween::value(&value, 1, 1).setEase(Ease::Linear).onComplete([&] { ++killedDone; });
    engine.runFrames(frames(0.5));
    // Without an argument, kill ends the tween where it stands and leaves out the completion
    // callback.
    k.kill();
    const float heldAt = value;
    engine.runFor(1);
    EXPECT_EQ(killedDone, 0);
    EXPECT_EQ(value, heldAt) << "a killed tween stops where it is";

    int completedDone = 0;
    Tween c = tween::value(&value, 5, 1).onComplete([&] { ++completedDone; });
    engine.step();
    c.kill(true);
    // The first call has already ended the tween, so this one must not fire the callback again.
    c.kill(true);
    EXPECT_EQ(value, 5.0f) << "kill(complete) jumps to the end";
    EXPECT_EQ(completedDone, 1);
}

TEST_F(TweenTest, KillAllReachesOnlyTheTweensOfThatObject) {
    SceneObject* other = createObject("Other");
    float linked = 0;
    tween::localPosition(*obj, vec3(1), 1);
    // A float tween knows no object by itself. setTarget links it to obj, which makes it the
    // second of the two that killAll counts.
    tween::value(&linked, 1, 1).setTarget(*obj);
    Tween kept = tween::localPosition(*other, vec3(1), 1);
    engine.step();
    EXPECT_EQ(tween::killAll(*obj), 2);
    const vec3 held = obj->transform().localPosition();
    engine.runFor(2);
    EXPECT_EQ(obj->transform().localPosition(), held);
    // It moved for a single frame before the kill, so it has hardly left 0.
    EXPECT_LT(linked, 0.1f);
    EXPECT_EQ(other->transform().localPosition(), vec3(1));
    EXPECT_FALSE(kept.isActive());
}

// Yaw 0 looks along +Z and yaw 90 along +X.
vec3 forwardAtYaw(float degrees) { return {std::sin(glm::radians(degrees)), 0, std::cos(glm::radians(degrees))}; }

TEST_F(TweenTest, RotationModesAboutY) {
    // The heading a quarter and half way through tells the path taken.
    struct Case {
        const char* name;
        std::function<Tween(SceneObject&)> make;
        float yawAtQuarter;
        float yawAtHalf;
    };
    // Absolute 270 is the same pose as -90. The shortest way there passes -22.5 at a quarter and
    // -45 at half, where going the long way would give 67.5 and 135.
    const std::vector<Case> cases = {
        {"relative 360 is a full turn", [](SceneObject& o) { return tween::localRotateBy(o, math::kUp, 360, 1); }, 90, 180},
        {"beyond 360 to an absolute 360",
         [](SceneObject& o) { return tween::localRotate(o, {0, 360, 0}, 1, RotateMode::Beyond360); }, 90, 180},
        {"shortest to an absolute 360 stays put", [](SceneObject& o) { return tween::localRotate(o, {0, 360, 0}, 1); }, 0, 0},
        {"shortest to 270 goes back through -90", [](SceneObject& o) { return tween::localRotate(o, {0, 270, 0}, 1); },
         -22.5f, -45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = createObject(c.name);
        c.make(*o).setEase(Ease::Linear);
        engine.runFrames(frames(0.25));
        EXPECT_NEAR(glm::distance(o->transform().forward(), forwardAtYaw(c.yawAtQuarter)), 0, 1e-3f);
        engine.runFrames(frames(0.25));
        EXPECT_NEAR(glm::distance(o->transform().forward(), forwardAtYaw(c.yawAtHalf)), 0, 1e-3f);
    }
}

TEST_F(TweenTest, RelativeRotationAddsToTheStartingRotation) {
    obj->transform().setLocalEulerAngles({0, 90, 0});
    tween::localRotateBy(*obj, math::kUp, 720, 2).setEase(Ease::Linear);
    // An eighth of the 2 s turn: 90 + 720 × 0.125 = 180.
    engine.runFrames(frames(0.25));
    EXPECT_NEAR(glm::distance(obj->transform().forward(), forwardAtYaw(180)), 0, 1e-3f);
    engine.runFor(2);
    // Two whole turns lead back to the starting yaw of 90.
    EXPECT_NEAR(math::angle(obj->transform().localRotation(), math::euler({0, 90, 0})), 0, 0.05f);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    int done = 0;
    float linked = 0;
    tween::localScale(*obj, vec3(3), 1).onComplete([&] { ++done; });
    // Bound to obj through setTarget, so it has to end with the object just as the scale tween
    // does, again without its callback.
    tween::value(&linked, 1, 1).setTarget(*obj).onComplete([&] { ++done; });
    engine.runFrames(10);
    destroy(obj);
    engine.runFor(2);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tweens::get().activeCount(), 0);

    SceneObject* gone = createObject("Gone");
    destroyImmediate(gone);
    LogCapture capture;
    EXPECT_FALSE(tween::localScale(*gone, vec3(2), 1).onComplete([&] { ++done; }).isActive());
    engine.runFor(2);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    float restart = 0, yoyo = 0, forever = 0;
    int restartDone = 0, yoyoDone = 0;
    tween::value(&restart, 1, 1).setEase(Ease::Linear).setLoops(3).onComplete([&] { ++restartDone; });
    tween::value(&yoyo, 1, 1).setEase(Ease::Linear).setLoops(2, LoopType::Yoyo).onComplete([&] { ++yoyoDone; });
    Tween f = tween::value(&forever, 1, 1).setLoops(-1);
    engine.runFor(1.25);
    // At 1.25 s both are a quarter into their second pass: the restarting one is at 0.25, the yoyo
    // on its way back at 1 - 0.25 = 0.75.
    EXPECT_NEAR(restart, 0.25f, 1e-3f);
    EXPECT_NEAR(yoyo, 0.75f, 1e-3f) << "second pass runs backwards";
    engine.runFor(0.75);
    EXPECT_EQ(yoyo, 0.0f) << "an even number of yoyo passes ends at the start";
    EXPECT_EQ(yoyoDone, 1);
    // Two of its three passes are over by now; completion fires after the last pass, not after
    // each.
    EXPECT_EQ(restartDone, 0);
    engine.runFor(1);
    EXPECT_EQ(restart, 1.0f);
    EXPECT_EQ(restartDone, 1);
    engine.runFor(10);
    // With -1 loops the tween is still going after 13 s in total.
    EXPECT_TRUE(f.isActive());
}

TEST_F(TweenTest, DelayedTweenStartsFromTheValueAtItsStart) {
    tween::value(&value, 1, 1).setEase(Ease::Linear);
    tween::value(&value, 2, 1).setEase(Ease::Linear).setDelay(1);
    engine.runFrames(frames(1.0));
    // The exact 1 also shows that the delayed tween has not written to the shared float yet.
    EXPECT_EQ(value, 1.0f);
    engine.runFrames(frames(0.5));
    // It picks up 1 as its start when the delay ends, so halfway to 2 is 1.5.
    EXPECT_NEAR(value, 1.5f, 1e-3f) << "a start value captured at creation would give 1.0";
}

TEST_F(TweenTest, CallbacksMayChainTweensAndExceptionsStayInside) {
    float second = 0;
    // The callback adds a tween while the engine is updating them, so the registry must cope with
    // growing during its own update.
    tween::value(&value, 1, 0.5f).onComplete([&] { tween::value(&second, 1, 0.5f); });
    tween::value(0, 1, 0.2f, [](float v) {
        if (v > 0.5f) throw std::runtime_error("boom");
    });
    LogCapture capture;
    EXPECT_NO_THROW(engine.runFor(1.2));
    EXPECT_EQ(second, 1.0f);
    EXPECT_TRUE(capture.contains("boom"));
    // The throwing tween was ended, not retried, and the chained one has finished.
    EXPECT_EQ(Tweens::get().activeCount(), 0);
}

TEST(TweenEase, CurvesHitBothEndsAndTheirCharacteristicMiddle) {
    const Ease all[] = {Ease::Linear, Ease::InQuad,  Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                        Ease::OutCubic, Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine,
                        Ease::InBack, Ease::OutBack, Ease::InOutBack, Ease::OutBounce};
    for (Ease e : all) {
        SCOPED_TRACE(int(e));
        EXPECT_EQ(evaluateEase(e, 0), 0.0f);
        EXPECT_EQ(evaluateEase(e, 1), 1.0f);
        // Input outside 0 to 1 is clamped: 2 counts as 1, and -1 as 0.
        EXPECT_EQ(evaluateEase(e, 2), 1.0f);
        EXPECT_EQ(evaluateEase(e, -1), 0.0f);
        EXPECT_NEAR(evaluateEase(e, 0.999f), 1.0f, 0.02f) << "continuous at the end";
        EXPECT_NEAR(evaluateEase(e, 0.001f), 0.0f, 0.02f) << "continuous at the start";
    }
    EXPECT_NEAR(evaluateEase(Ease::InQuad, 0.5f), 0.25f, 1e-6f);
    EXPECT_NEAR(evaluateEase(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
    // These curves mirror their first half in the second, so they cross the middle at 0.5.
    for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine, Ease::InOutBack})
        EXPECT_NEAR(evaluateEase(e, 0.5f), 0.5f, 1e-5f) << int(e);
    // The Back curves leave the range on purpose: OutBack overshoots before settling and InBack
    // first dips below 0. Clamping the result would flatten them.
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(evaluateEase(Ease::InBack, 0.3f), 0.0f);
}

} // namespace
