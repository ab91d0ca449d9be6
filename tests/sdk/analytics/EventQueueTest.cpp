/*
 * Checks that the analytics event queue keeps its file and its memory in step through restarts,
 * torn lines, overflow and interrupted rewrites. The usual pattern is to change one queue and then
 * load a second one from the same file, because only the second shows what really reached the
 * disk.
 */
#include "sdk/analytics/EventQueue.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sdk::analytics {
namespace {

// With a one-digit number the text is 7 bytes long, which the byte limits below rely on.
std::string event(int n) { return "{\"n\":" + std::to_string(n) + "}"; }

// Both limits are far above what these tests store, so this returns the whole queue and leaves it
// unchanged.
std::vector<std::string> all(const EventQueue& q) { return q.front(1000, 1u << 30); }

TEST(EventQueue, EventsSurviveAReopenAndSentOnesStayGone) {
    engine::test::TempFolder dir;
    // The analytics subfolder does not exist yet; the queue has to create it.
    const auto file = dir / "analytics/events.jsonl";
    {
        EventQueue q(file, 10);
        q.load();
        for (int i = 1; i <= 4; ++i) EXPECT_TRUE(q.push(event(i)));
        q.removeFront(1);
    }
    EventQueue again(file, 10);
    again.load();
    EXPECT_EQ(all(again), (std::vector<std::string>{event(2), event(3), event(4)}));
    EXPECT_EQ(again.front(2, 1u << 30).size(), 2u);
    // A limit of 8 bytes has room for one 7-byte event, and 16 for two.
    EXPECT_EQ(again.front(10, 8).size(), 1u) << "one event always, whatever its size";
    EXPECT_EQ(again.front(10, 16).size(), 2u);
}

TEST(EventQueue, ALineCutShortByACrashIsDroppedAndDoesNotSwallowTheNextEvent) {
    engine::test::TempFolder dir;
    const auto file = dir / "events.jsonl";
    // The third line has no newline at its end. The temporary stream closes with this statement,
    // so the text is on disk before load().
    std::ofstream(file) << event(1) << "\n" << event(2) << "\n{\"n\":3";
    engine::LogCapture capture;
    EventQueue q(file, 10);
    q.load();
    EXPECT_TRUE(capture.contains("dropped 1 damaged line"));
    EXPECT_EQ(all(q), (std::vector<std::string>{event(1), event(2)}));
    // Appended straight to the torn tail, this event would become part of a damaged line and
    // vanish on the next load.
    q.push(event(4));
    EventQueue again(file, 10);
    again.load();
    EXPECT_EQ(all(again), (std::vector<std::string>{event(1), event(2), event(4)}));
}

TEST(EventQueue, TheOldestAreDroppedPastTheCapAndCounted) {
    engine::test::TempFolder dir;
    const auto file = dir / "events.jsonl";
    EventQueue q(file, 3);
    q.load();
    engine::LogCapture capture;
    for (int i = 1; i <= 7; ++i) q.push(event(i));
    EXPECT_EQ(q.size(), 3u);
    // Seven pushes into three places drop events 1 to 4.
    EXPECT_EQ(q.droppedCount(), 4u);
    EXPECT_TRUE(capture.contains("dropped the oldest (4 so far)"));
    EventQueue again(file, 3);
    again.load();
    EXPECT_EQ(all(again), (std::vector<std::string>{event(5), event(6), event(7)}));

    EventQueue smaller(file, 2); // a lower cap on a later launch
    smaller.load();
    EXPECT_EQ(all(smaller), (std::vector<std::string>{event(6), event(7)}));
    // load() applies the cap as well, and the count starts afresh with each queue object.
    EXPECT_EQ(smaller.droppedCount(), 1u);
}

TEST(EventQueue, ACrashDuringARewriteKeepsTheOldFile) {
    engine::test::TempFolder dir;
    const auto file = dir / "events.jsonl";
    EventQueue q(file, 10);
    q.load();
    for (int i = 1; i <= 3; ++i) q.push(event(i));
    for (engine::WriteStep step : {engine::WriteStep::AfterTempWrite, engine::WriteStep::AfterFsync}) {
        // The hook makes the write die at the chosen step, before the new file has taken the old
        // one's place.
        engine::Files::setCrashHook([step](engine::WriteStep at) { return at == step; });
        EventQueue crashing(file, 10);
        crashing.load();
        crashing.removeFront(2);
        // Cleared before the check, so that loading in the next queue runs undisturbed.
        engine::Files::setCrashHook({});
        EventQueue after(file, 10);
        after.load();
        EXPECT_EQ(after.size(), 3u) << "nothing is lost when the rewrite dies";
    }
}

} // namespace
} // namespace sdk::analytics
