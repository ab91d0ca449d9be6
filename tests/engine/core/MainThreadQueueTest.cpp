/*
 * Covers handing work to the main thread: a poster queues closures from other threads, and a step
 * of the engine runs them. The tests write plain variables from inside the closures and read them
 * after the step, so they depend on the closures running on the test's own thread. Order, failure
 * and a poster that outlives its engine are covered too.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/Log.h"

namespace {
using namespace engine;

class MainThreadQueueTest : public enginetest::EngineFixture {};

TEST_F(MainThreadQueueTest, AClosureFromAnotherThreadRunsOnTheMainThreadAtTheNextPoll) {
    const auto mainThread = std::this_thread::get_id();
    auto poster = MainThreadQueue::get().poster();
    std::thread::id ranOn;
    int runs = 0;
    std::thread worker([&, poster] {
        EXPECT_TRUE(poster.post([&] {
            ranOn = std::this_thread::get_id();
            ++runs;
        }));
    });
    worker.join();
    EXPECT_EQ(runs, 0) << "nothing runs until the engine polls";
    EXPECT_EQ(MainThreadQueue::get().pendingCount(), 1);
    engine.step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, mainThread);
    engine.step();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainThreadQueueTest, KeepsOrderAcrossThreadsAndDefersWhatIsPostedWhileDraining) {
    std::vector<int> order;
    std::atomic<int> ready{0};
    auto poster = MainThreadQueue::get().poster();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, poster, t] {
            // The value encodes its origin: 2042 is closure 42 of thread 2, taken apart below with
            // / 1000 and % 1000. The vector needs no lock because the pushes run while the main
            // thread drains the queue.
            for (int i = 0; i < 100; ++i) poster.post([&, t, i] { order.push_back(t * 1000 + i); });
            ++ready;
        });
    for (auto& th : threads) th.join();
    // The inner closure is queued during the drain, so the first step ends with 400 entries and -1
    // comes with the second.
    MainThreadQueue::get().post([&] { MainThreadQueue::get().post([&] { order.push_back(-1); }); });
    engine.step();
    ASSERT_EQ(order.size(), 400u);
    // Each thread's closures run in the order that thread posted them.
    for (int t = 0; t < 4; ++t) {
        int last = -1;
        for (int v : order)
            if (v / 1000 == t) {
                EXPECT_GT(v % 1000, last);
                last = v % 1000;
            }
    }
    engine.step();
    EXPECT_EQ(order.back(), -1);
}

TEST_F(MainThreadQueueTest, AFailingClosureIsLoggedAndTheRestStillRun) {
    LogCapture capture;
    int after = 0;
    MainThreadQueue::get().post([] { throw std::runtime_error("boom"); });
    MainThreadQueue::get().post([&] { ++after; });
    engine.step();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(capture.has(LogSeverity::Error, "Main-thread task failed: boom"));
}

TEST(MainThreadQueuePosterTest, PostsAfterTheEngineIsGoneAreDropped) {
    // No fixture here, since the engine has to be destroyed halfway while the poster lives on.
    MainThreadQueue::Poster poster;
    {
        Engine engine;
        poster = MainThreadQueue::get().poster();
        EXPECT_TRUE(poster.post([] {}));
    }
    EXPECT_FALSE(poster.post([] {}));
}

} // namespace
