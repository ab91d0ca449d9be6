/*
 * Checks a queue of JSON lines kept in a journal file, mostly by opening a second EventQueue on
 * the same path and comparing what it loads with what the first was given. Some tests damage or
 * replace the file, or stop a rewrite midway, so the outcome rests on what reached the disk and
 * not on memory. Each queue is loaded before events are pushed to it or removed from it.
 */
#include "sdk/analytics/EventQueue.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <sys/stat.h>

namespace sdk::analytics {
namespace {

// A one-digit number gives seven bytes, {"n":1}, and the byte limits in the first test count on
// that length.
std::string event(int n) { return "{\"n\":" + std::to_string(n) + "}"; }

std::vector<std::string> all(const EventQueue& q) { return q.front(1000, 1u << 30); }

TEST(EventQueue, EventsSurviveAReopenAndSentOnesStayGone) {
    engine::test::TempFolder dir;
    // The analytics folder does not exist yet, so the queue has to create it.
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
    // Two events take 14 bytes, past 8, and three take 21, past 16, so these limits yield one
    // event and two.
    EXPECT_EQ(again.front(10, 8).size(), 1u) << "one event always, whatever its size";
    EXPECT_EQ(again.front(10, 16).size(), 2u);
}

TEST(EventQueue, ALineCutShortByACrashIsDroppedAndDoesNotSwallowTheNextEvent) {
    engine::test::TempFolder dir;
    const auto file = dir / "events.jsonl";
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before load() reads it. The third line lacks both its closing brace and its newline.
    std::ofstream(file) << event(1) << "\n" << event(2) << "\n{\"n\":3";
    engine::LogCapture capture;
    EventQueue q(file, 10);
    q.load();
    EXPECT_TRUE(capture.contains("dropped 1 damaged line"));
    EXPECT_EQ(all(q), (std::vector<std::string>{event(1), event(2)}));
    // Appended straight after the fragment, this event would share its line and be lost at the
    // next load.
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
    EXPECT_EQ(q.droppedCount(), 4u);
    EXPECT_TRUE(capture.contains("dropped the oldest (4 so far)"));
    EventQueue again(file, 3);
    again.load();
    EXPECT_EQ(all(again), (std::vector<std::string>{event(5), event(6), event(7)}));

    EventQueue smaller(file, 2); // a lower cap on a later launch
    smaller.load();
    EXPECT_EQ(all(smaller), (std::vector<std::string>{event(6), event(7)}));
    // The count belongs to the queue object, not the file: loading 5, 6 and 7 under a cap of 2
    // drops event 5, and the four earlier drops are not added.
    EXPECT_EQ(smaller.droppedCount(), 1u);
}

TEST(EventQueue, AJournalThatIsNoFileOfOursIsReplacedWithoutBlockingOrFillingMemory) {
    engine::test::TempFolder dir;
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> plant;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"past the cap's size",
         [](const std::filesystem::path& f) {
             // 3 events allowed: 3 x 8 KB, and this is 64 KB of otherwise valid lines.
             std::ofstream out(f);
             // Each line is 1011 bytes, well under 8 KB, so it is the total of 64,704 bytes that
             // passes the limit of 24,576.
             for (int i = 0; i < 64; ++i) out << "{\"pad\":\"" << std::string(1000, 'x') << "\"}\n";
         }},
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir / (std::string(c.what) + ".jsonl");
        c.plant(file);
        engine::LogCapture capture;
        EventQueue q(file, 3);
        q.load();
        EXPECT_EQ(q.size(), 0u);
        EXPECT_TRUE(capture.contains("starting with an empty queue"));
        const bool replaced = q.push(event(1));
        if (std::filesystem::is_directory(file)) {
            EXPECT_FALSE(replaced) << "a folder of the player's is not ours to replace";
            continue;
        }
        EXPECT_TRUE(replaced);
        // symlink_status looks at the path itself, so a link to a regular file would not pass.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
        EventQueue again(file, 3);
        again.load();
        EXPECT_EQ(all(again), std::vector<std::string>{event(1)});
    }
}

TEST(EventQueue, AFifoPutInPlaceAfterTheLoadIsNotWaitedOn) {
    engine::test::TempFolder dir;
    const auto file = dir / "events.jsonl";
    EventQueue q(file, 10);
    q.load();
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    engine::LogCapture capture;
    EXPECT_FALSE(q.push(event(1))) << "opening it for writing would wait for a reader";
    // Event 1 stayed in memory when its write failed. Replacing the file writes the whole queue,
    // which is why the reopened one holds both.
    EXPECT_TRUE(q.push(event(2))) << "the next push replaces it";
    EventQueue again(file, 10);
    again.load();
    EXPECT_EQ(all(again), (std::vector<std::string>{event(1), event(2)}));
}

TEST(EventQueue, ACrashDuringARewriteKeepsTheOldFile) {
    engine::test::TempFolder dir;
    const auto file = dir / "events.jsonl";
    EventQueue q(file, 10);
    q.load();
    for (int i = 1; i <= 3; ++i) q.push(event(i));
    for (engine::WriteStep step : {engine::WriteStep::AfterTempWrite, engine::WriteStep::AfterFsync}) {
        // The hook is shared by all file writes, so it is cleared before the file is read back.
        // The old file survives the first round, and the second therefore starts from the same
        // three events.
        engine::Files::setCrashHook([step](engine::WriteStep at) { return at == step; });
        EventQueue crashing(file, 10);
        crashing.load();
        crashing.removeFront(2);
        engine::Files::setCrashHook({});
        EventQueue after(file, 10);
        after.load();
        EXPECT_EQ(after.size(), 3u) << "nothing is lost when the rewrite dies";
    }
}

} // namespace
} // namespace sdk::analytics
