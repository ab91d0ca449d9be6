/*
 * Schedules callbacks on a component and checks how often and when they fire. Each callback
 * appends the current scaled time to calls, so one list gives both the count and the moments,
 * which are compared to within a frame.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"

using namespace engine;

class Host : public Component {};

class TimedCallTest : public enginetest::EngineFixture {
protected:
    Host* host = createObject("Host")->addComponent<Host>();
    std::vector<double> calls;
    void record() { calls.push_back(Time::time()); }
};

TEST_F(TimedCallTest, DelayedCallRunsOnceAfterTheDelay) {
    host->invoke([this] { record(); }, 0.5f);
    engine.runFor(2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 0.5, 1.0 / 60);
}

TEST_F(TimedCallTest, RepeatingCallsUntilCancelled) {
    host->invokeRepeating([this] { record(); }, 1.0f, 0.5f);
    // The extra 0.01 s keeps the call due at 2.0 from being missed through rounding.
    engine.runFor(2.01);
    ASSERT_EQ(calls.size(), 3u); // 1.0, 1.5, 2.0
    EXPECT_NEAR(calls[2] - calls[1], 0.5, 1.0 / 60);
    host->cancelAllInvokes();
    EXPECT_FALSE(host->isInvoking());
    engine.runFor(2);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TimedCallTest, CancelOneLeavesTheOthers) {
    TimerId a = host->invoke([this] { record(); }, 0.2f);
    host->invoke([this] { record(); }, 0.3f);
    host->cancelInvoke(a);
    engine.runFor(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 0.3, 1.0 / 60);
}

TEST_F(TimedCallTest, CallsEndWithTheirOwnerAndFollowTimeScale) {
    host->invoke([this] { record(); }, 0.5f);
    Host* other = createObject("Other")->addComponent<Host>();
    other->invoke([this] { record(); }, 0.5f);
    // Its callback records into the same list, so a call that survived its owner would show up as
    // a second entry below.
    destroy(other);
    Time::setTimeScale(0.5f);
    engine.runFor(0.9);
    EXPECT_TRUE(calls.empty()) << "0.9 s real is 0.45 s scaled";
    // Now 1.1 s real, or 0.55 s scaled, which passes the 0.5 s delay.
    engine.runFor(0.2);
    EXPECT_EQ(calls.size(), 1u);
}
