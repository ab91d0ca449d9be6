/*
 * Drives the simulator through the fixture: a test schedules or posts work, moves time on with run
 * or polls once with engine.step, then checks what ran, in which order and on which thread. Queued
 * work waits for a poll, so the results are read after one. The remaining tests cover what steers
 * a simulated load: random streams per network, scripted outcomes and the consent keys in
 * Preferences.
 */
#include "sdk/sim/SimSystem.h"

#include <thread>

#include "sdk/SdkFixture.h"
#include "engine/platform/Preferences.h"
#include "engine/time/Time.h"
#include "sdk/sim/ConsentSignals.h"
#include "sdk/sim/LoadDecision.h"

namespace sdk::sim {
namespace {

using sdktest::SdkFixture;

class SimSystemTest : public SdkFixture {};

TEST_F(SimSystemTest, TimersFollowUnscaledTimeInTheOrderScheduledAlsoAtTimeScaleZero) {
    // Scale 0 stops scaled time, so the timers below can come due by unscaled time alone.
    engine::Time::setTimeScale(0);
    std::vector<std::string> order;
    sim().schedule(1.0, Delivery::Main, [&] { order.push_back("b"); });
    sim().schedule(0.5, Delivery::Main, [&] { order.push_back("a"); });
    sim().schedule(1.0, Delivery::Main, [&] { order.push_back("c"); });
    const auto cancelled = sim().schedule(0.7, Delivery::Main, [&] { order.push_back("x"); });
    sim().cancel(cancelled);
    run(0.9);
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    // The clock now stands near 1.1, past both timers due at 1.0. They tie, so scheduling order
    // decides: b before c.
    run(0.2);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(sim().isScheduled(cancelled));
}

TEST_F(SimSystemTest, WorkerDeliveryRunsOnAnotherThreadWhileThePollWaits) {
    const auto main = std::this_thread::get_id();
    std::thread::id seen;
    // A plain int needs no lock here, because the poll waits for the worker callback to end before
    // it runs the Main one.
    int step = 0;
    sim().schedule(0, Delivery::Worker, [&] {
        seen = std::this_thread::get_id();
        step = 1;
    });
    sim().schedule(0, Delivery::Main, [&] { EXPECT_EQ(step, 1); step = 2; });
    engine.step();
    EXPECT_NE(seen, main);
    // A default id means no thread, so this rules out a callback that did not run at all.
    EXPECT_NE(seen, std::thread::id());
    EXPECT_EQ(step, 2);
}

TEST_F(SimSystemTest, PostedWorkRunsOnTheMainThreadAtTheNextPoll) {
    std::thread::id ran;
    std::thread([&] { sim().post([&] { ran = std::this_thread::get_id(); }); }).join();
    // The posting thread has already ended, yet nothing ran: post queues the work instead of
    // calling it in place.
    EXPECT_EQ(ran, std::thread::id());
    engine.step();
    EXPECT_EQ(ran, std::this_thread::get_id());
}

// The two flags count under AsRequested: (true, false) gives Worker, and setting the last flag
// turns that into Main. The fixed modes win over the flags, so Worker holds for (false, true) and
// Main for (true, false).
TEST_F(SimSystemTest, ThreadModeRules) {
    EXPECT_EQ(SimSystem::deliveryFor(ThreadMode::AsRequested, true, false), Delivery::Worker);
    EXPECT_EQ(SimSystem::deliveryFor(ThreadMode::AsRequested, true, true), Delivery::Main);
    EXPECT_EQ(SimSystem::deliveryFor(ThreadMode::AsRequested, false, false), Delivery::Main);
    EXPECT_EQ(SimSystem::deliveryFor(ThreadMode::Worker, false, true), Delivery::Worker);
    EXPECT_EQ(SimSystem::deliveryFor(ThreadMode::Main, true, false), Delivery::Main);
}

TEST_F(SimSystemTest, EachNetworkHasItsOwnReproducibleStream) {
    sim().seed(42);
    const auto a1 = sim().random("admob").next();
    const auto i1 = sim().random("ironsource").next();
    sim().seed(42);
    (void)sim().random("ironsource").next(); // drawing from one network leaves the other alone
    EXPECT_EQ(sim().random("admob").next(), a1);
    // The name takes part in the seeding: one seed gives two networks different first values.
    EXPECT_NE(a1, i1);
}

TEST_F(SimSystemTest, ScriptedOutcomesComeFirstThenTheRates) {
    FormatProfile f;
    f.fill = 0;
    f.script = {{LoadOutcome::Fill, 0}, {LoadOutcome::Timeout, 0}, {LoadOutcome::Error, 9}};
    // decideLoad moves this index along the script, so one variable must serve all the calls.
    // After three calls the script is used up, and fill = 0 makes the later loads NoFill.
    std::size_t index = 0;
    auto& r = sim().random("test");
    EXPECT_EQ(decideLoad(f, 30, r, index).outcome, LoadOutcome::Fill);
    const LoadDecision timeout = decideLoad(f, 30, r, index);
    EXPECT_EQ(timeout.outcome, LoadOutcome::Timeout);
    // A timeout takes the whole limit passed in, here 30, not a drawn latency.
    EXPECT_DOUBLE_EQ(timeout.delay, 30);
    EXPECT_EQ(decideLoad(f, 30, r, index).code, 9);
    for (int i = 0; i < 20; ++i) {
        const LoadDecision d = decideLoad(f, 30, r, index);
        EXPECT_EQ(d.outcome, LoadOutcome::NoFill);
        EXPECT_GE(d.delay, f.latencyMin);
        EXPECT_LE(d.delay, f.latencyMax);
    }
}

TEST_F(SimSystemTest, ConsentKeysDecidePersonalisedServing) {
    using engine::Preferences;
    struct Case {
        int gdprApplies;
        const char* purposes;
        const char* tcString;
        const char* usPrivacy;
        bool childDirected;
        bool personalised;
    } cases[] = {
        {0, "", "", "", false, true},                 // outside the GDPR
        {1, "1111111111", "CQ", "", false, true},     // consent to everything
        {1, "1011000000", "CQ", "", false, true},     // purposes 1, 3 and 4 are enough
        {1, "1101000000", "CQ", "", false, false},    // purpose 3 refused
        {1, "0000000000", "CQ", "", false, false},    // reject all
        {1, "", "", "", false, false},                // applies, nothing answered yet
        {0, "", "", "1YYN", false, false},            // opted out of sale
        {0, "", "", "1YNN", false, true},
        {1, "1111111111", "CQ", "", true, false},     // child-directed
    };
    for (const Case& c : cases) {
        // All four keys are written for each row, so no answer is left over from the row before.
        // Purposes count from 1 at the left: "1101000000" has 0 in third place and fails, while
        // "1011000000" passes.
        Preferences::setInt("IABTCF_gdprApplies", c.gdprApplies);
        Preferences::setString("IABTCF_PurposeConsents", c.purposes);
        Preferences::setString("IABTCF_TCString", c.tcString);
        Preferences::setString("IABUSPrivacy_String", c.usPrivacy);
        EXPECT_EQ(ConsentSignals::fromPreferences().allowsPersonalisedAds(c.childDirected), c.personalised)
            << c.gdprApplies << " " << c.purposes << " " << c.usPrivacy;
    }
}

TEST_F(SimSystemTest, RecorderMasksKeysAndCountsSubscribers) {
    EXPECT_EQ(SimRecorder::mask("5e1d7a3c"), "********");
    // Twelve characters keep their first four; the eight-character key above is hidden whole.
    EXPECT_EQ(SimRecorder::mask("1f3c5a7e9abc"), "1f3c********");
    recorder().setSubscriberCount("n", [] { return std::map<std::string, int>{{"a", 2}, {"b", 1}}; });
    EXPECT_EQ(recorder().totalLiveSubscribers(), 3);
    // A null callback removes the source registered as "n", so the total falls from 2 + 1 = 3 to
    // 0.
    recorder().setSubscriberCount("n", nullptr);
    EXPECT_EQ(recorder().totalLiveSubscribers(), 0);
}

} // namespace
} // namespace sdk::sim
