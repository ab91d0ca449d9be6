/*
 * Drives routines, which are coroutines owned by a component, through the fixture's engine one
 * frame or time span at a time. Starting a routine runs it to its first wait at once; later frames
 * resume it when that wait is over. The routines leave their trace in the inherited log, in
 * counters or in end times, and the tests compare these after a known number of frames. The later
 * tests cover the ways a routine ends early: stopped, its owner destroyed or deactivated, or an
 * exception.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/platform/Log.h"

using namespace engine;

// Adds nothing to Component; it only gives the routines an owner.
class Host : public Component {};

class RoutineTest : public enginetest::EngineFixture {
protected:
    // Built anew for each test. The base fixture is constructed before this member, so
    // createObject can be used here.
    Host* host = createObject("Host")->addComponent<Host>();

    // The end is noted in real time although the wait is scaled, which makes the effect of the
    // time scale measurable. The pointer must stay valid until the routine ends.
    Routine waitScaled(float s, double* endedAt) {
        co_await WaitForSeconds{s};
        *endedAt = Time::realtimeSinceStartup();
    }
    Routine waitReal(float s, double* endedAt) {
        co_await WaitForSecondsRealtime{s};
        *endedAt = Time::realtimeSinceStartup();
    }
};

struct ScaleCase {
    float timeScale;
    // The 1.2 seconds of the scaled wait divided by the time scale: 0.01 gives 120, 2 gives 0.6.
    double realSecondsForScaledWait;
};

class ScaledWaitTest : public RoutineTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaledWaitTest, ScaledWaitFollowsTimeScaleRealWaitDoesNot) {
    const ScaleCase c = GetParam();
    Time::setTimeScale(c.timeScale);
    double scaledEnd = -1, realEnd = -1;
    host->startRoutine(waitScaled(1.2f, &scaledEnd));
    host->startRoutine(waitReal(1.2f, &realEnd));
    const double frame = 1.0 / 60.0;

    // Runs until the longer of the two waits is over, with two frames to spare. At scale 2 that is
    // the real wait of 1.2, not the scaled one of 0.6.
    engine.runFor(std::max(c.realSecondsForScaledWait, 1.2) + 2 * frame);
    // A wait can only end on a frame, so it may be up to one frame off; the tiny extra absorbs
    // rounding.
    EXPECT_NEAR(realEnd, 1.2, frame + 1e-9);
    EXPECT_NEAR(scaledEnd, c.realSecondsForScaledWait, frame + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, ScaledWaitTest,
                         ::testing::Values(ScaleCase{1.0f, 1.2}, ScaleCase{0.01f, 120.0}, ScaleCase{2.0f, 0.6}),
                         [](const auto& info) {
                             // The name becomes part of the test's name, where a number with a
                             // decimal point is not allowed.
                             const float s = info.param.timeScale;
                             return std::string(s == 1.0f ? "Normal" : s < 1.0f ? "Slowed" : "Doubled");
                         });

TEST_F(RoutineTest, ZeroTimeScaleFreezesScaledWaits) {
    Time::setTimeScale(0);
    double end = -1;
    host->startRoutine(waitScaled(0.1f, &end));
    engine.runFor(5);
    // Still the starting value: five real seconds added nothing to the scaled time.
    EXPECT_EQ(end, -1);
    Time::setTimeScale(1);
    engine.runFor(0.2);
    EXPECT_GT(end, 5);
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    // The captures live in the lambda object and not in the coroutine, so the lambda must be a
    // named local that outlasts the routine.
    auto r = [&]() -> Routine {
        log.push_back("a");
        co_await NextFrame{};
        log.push_back("b");
        co_await NextFrame{};
        log.push_back("c");
    };
    host->startRoutine(r());
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    engine.step();
    EXPECT_EQ(log.back(), "b");
    engine.step();
    EXPECT_EQ(log.back(), "c");
    // The routine is dropped in the same step in which it reaches its end.
    EXPECT_EQ(engine.routines().count(), 0);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCaller) {
    auto inner = [&]() -> Routine {
        log.push_back("inner-start");
        co_await WaitForSeconds{0.5f};
        log.push_back("inner-end");
    };
    auto outer = [&]() -> Routine {
        log.push_back("outer-start");
        co_await inner();
        log.push_back("outer-end");
    };
    host->startRoutine(outer());
    // 0.4 seconds are short of the inner wait of 0.5; the next 0.2 take it past the end.
    engine.runFor(0.4);
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start"}));
    engine.runFor(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, WaitUntilAndAsyncOperation) {
    // Makes complete() callable from the test, which so decides when the operation ends.
    struct Op : AsyncOperation {
        void finish() { complete(); }
    };
    auto op = std::make_shared<Op>();
    bool flag = false;
    auto r = [&]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        log.push_back("flag");
        co_await WaitFor{op};
        log.push_back("op");
    };
    host->startRoutine(r());
    // The condition stays false for five frames, and the routine must not get past it.
    engine.runFrames(5);
    EXPECT_TRUE(log.empty());
    flag = true;
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"flag"}));
    engine.runFrames(3);
    op->finish();
    engine.step();
    EXPECT_EQ(log.back(), "op");
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdate) {
    struct Late : Component {
        std::vector<std::string>* log;
        void lateUpdate() override { log->push_back("late"); }
    };
    createObject("L")->addComponent<Late>()->log = &log;
    auto r = [&]() -> Routine {
        co_await WaitForEndOfFrame{};
        log.push_back("eof");
    };
    // One frame passes first and the log is cleared, so the comparison below covers exactly one
    // frame.
    engine.step();
    log.clear();
    host->startRoutine(r());
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"late", "eof"}));
}

TEST_F(RoutineTest, StopOneAndStopAll) {
    int ticks1 = 0, ticks2 = 0;
    // The counter is passed as a parameter, which the coroutine keeps a copy of, so one lambda can
    // serve several routines.
    auto ticker = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame{};
        }
    };
    RoutineId a = host->startRoutine(ticker(&ticks1));
    host->startRoutine(ticker(&ticks2));
    engine.runFrames(2);
    host->stopRoutine(a);
    engine.runFrames(2);
    // One tick at the start and one in each of two frames. The other routine goes on for two more
    // and reaches five.
    EXPECT_EQ(ticks1, 3);
    EXPECT_EQ(ticks2, 5);
    host->stopAllRoutines();
    engine.runFrames(2);
    EXPECT_EQ(ticks2, 5);
}

// Locals of a routine are destroyed when it ends early: owned resources are not leaked.
struct Tracker {
    int* alive;
    explicit Tracker(int* a) : alive(a) { ++*alive; }
    ~Tracker() { --*alive; }
};

TEST_F(RoutineTest, RoutineEndsWithItsOwnerOrItsObjectsDeactivation) {
    int alive = 0, ticks = 0;
    auto r = [](int* a, int* t) -> Routine {
        // Lives in the coroutine's frame, so the count drops only when that frame is destroyed.
        Tracker keep(a);
        for (;;) {
            ++*t;
            co_await NextFrame{};
        }
    };
    host->startRoutine(r(&alive, &ticks));
    EXPECT_EQ(alive, 1);
    destroy(&host->object());
    engine.runFrames(3);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(ticks, 2) << "it ran in the frame of the destroy, then never again";

    SceneObject* other = createObject("Other");
    Host* h2 = other->addComponent<Host>();
    h2->startRoutine(r(&alive, &ticks));
    other->setActive(false);
    // No frame has run since: deactivation ends the routine at once, unlike the deferred destroy
    // above.
    EXPECT_EQ(alive, 0);
    LogCapture capture;
    // Zero is the id of no routine and tells the caller that the start was refused.
    EXPECT_EQ(h2->startRoutine(r(&alive, &ticks)), 0u);
    EXPECT_TRUE(capture.contains("because the object is inactive"));
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnerFinishesSafely) {
    auto r = [this]() -> Routine {
        co_await NextFrame{};
        // The routine destroys its owner while it is itself running. It must still get to its next
        // wait, and is not resumed after that. The host pointer dangles from here on.
        destroyImmediate(&host->object());
        log.push_back("after");
        co_await NextFrame{};
        log.push_back("never");
    };
    host->startRoutine(r());
    engine.runFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"after"}));
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    LogCapture capture;
    auto bad = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("bad wait");
    };
    int ticks = 0;
    auto good = [](int* t) -> Routine {
        for (;;) {
            ++*t;
            co_await NextFrame{};
        }
    };
    host->startRoutine(bad());
    host->startRoutine(good(&ticks));
    engine.runFrames(3);
    EXPECT_TRUE(capture.contains("Routine on 'Host' failed: bad wait"));
    // One tick at the start and one in each of three frames, including the frame in which the
    // other routine threw.
    EXPECT_EQ(ticks, 4);
}
