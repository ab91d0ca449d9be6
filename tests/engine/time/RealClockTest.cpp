// The real clock's frame limiter hands its wait to the engine's idle work
// (the HTTP client's transfers) and still ends the frame on time.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/time/Clock.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double millisBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

TEST(RealClockTest, TheLimitersWaitGoesToIdleWorkUntilTheFrameIsDue) {
    engine::RealClock clock;
    clock.beginFrame();
    const auto begun = SteadyClock::now();
    int calls = 0;
    SteadyClock::time_point lastUntil;
    clock.endFrame(20, [&](SteadyClock::time_point until) {
        ++calls;
        lastUntil = until;
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // a transfer moving on
        return true;
    });
    const double waited = millisBetween(begun, SteadyClock::now());
    EXPECT_GE(calls, 1);
    EXPECT_GE(waited, 49); // 20 frames per second
    EXPECT_GE(millisBetween(begun, lastUntil), 45);
}

TEST(RealClockTest, WithNothingToDoTheLimiterSleeps) {
    engine::RealClock clock;
    clock.beginFrame();
    const auto begun = SteadyClock::now();
    int calls = 0;
    clock.endFrame(20, [&](SteadyClock::time_point) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_GE(millisBetween(begun, SteadyClock::now()), 49);
    clock.beginFrame();
    clock.endFrame(0, [&](SteadyClock::time_point) { return ++calls > 0; }); // no limit: no wait at all
    EXPECT_EQ(calls, 1);
}

} // namespace
