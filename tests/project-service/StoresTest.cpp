// The stores beneath the service: group commit, concurrent and repeated
// writes on both stores, damaged and older SQLite files.
#include "ServiceFixture.h"

#include "project-service/ServiceCommands.h"
#include "project-service/store/GroupCommit.h"
#include "project-service/store/SqliteDatabase.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

using namespace pstest;
using project_service::GroupCommit;
using project_service::WriteResult;

namespace {

// Counts what the writer asks of the connection; each commit takes a while,
// as a sync does.
struct CountingTransaction : GroupCommit::Transaction {
    // Atomic, so the test can read the counts whichever thread the group makes its calls on.
    std::atomic<int> begins{0}, commits{0}, rollbacks{0};
    bool failCommits = false;
    bool begin() override {
        ++begins;
        return true;
    }
    bool commit() override {
        // The pause gives other writers time to queue up, so that there is something for the next
        // commit to share.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (failCommits) {
            // A failed commit counts as a rollback here, so the count rises even if rollback() is
            // not called afterwards.
            ++rollbacks;
            return false;
        }
        ++commits;
        return true;
    }
    void rollback() override { ++rollbacks; }
};

std::vector<WriteResult> runConcurrently(GroupCommit& group, int writers,
                                         const std::function<WriteResult(int)>& write) {
    // Sized before any thread starts, so each thread writes its own element without a lock and no
    // element moves. A slot that is never written reads as Failed.
    std::vector<WriteResult> results(std::size_t(writers), WriteResult::Failed);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
        // The index is captured by value because the loop goes on changing i; the rest may be
        // captured by reference, as the threads are joined before this function returns.
        threads.emplace_back([&, i] { results[std::size_t(i)] = group.run([&, i] { return GroupCommit::done(write(i)); }); });
    }
    for (auto& t : threads) t.join();
    return results;
}

// A file that cannot be opened reads as an empty string, so a check that some text is absent also
// passes for a missing file.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(GroupCommitTest, WritesArrivingDuringACommitShareTheNextOne) {
    CountingTransaction tx;
    std::vector<WriteResult> results;
    {
        GroupCommit group(tx);
        // One commit per write would make 32. Staying below 16 means that on average more than two
        // writes shared each commit.
        results = runConcurrently(group, 32, [](int) { return WriteResult::Stored; });
    }
    for (WriteResult r : results) EXPECT_EQ(r, WriteResult::Stored);
    // One commit at a time, each taking what queued during the one before.
    EXPECT_LT(tx.commits.load(), 16);
    // Read after the inner scope has destroyed the group, so no commit can still be under way.
    EXPECT_EQ(tx.rollbacks.load(), 0);
}

TEST(GroupCommitTest, AFailingWriteFailsAloneAndAFailedCommitFailsItsWrites) {
    CountingTransaction tx;
    {
        GroupCommit group(tx);
        // Of twelve writes, number 5 fails, number 6 is a repeat and ten are stored. Each caller
        // must get its own result back, even when its write shared a transaction with the failing
        // one.
        const auto results = runConcurrently(group, 12, [](int i) {
            return i == 5 ? WriteResult::Failed : i == 6 ? WriteResult::Repeat : WriteResult::Stored;
        });
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(results[std::size_t(i)],
                      i == 5 ? WriteResult::Failed : i == 6 ? WriteResult::Repeat : WriteResult::Stored);
        }
        // A plain bool, so it changes only between the two runs, when the first run's threads have
        // been joined.
        tx.failCommits = true;
        // Each write itself succeeds here; the caller still has to see Failed, because the result
        // counts only once the commit has gone through.
        for (WriteResult r : runConcurrently(group, 6, [](int) { return WriteResult::Stored; })) {
            EXPECT_EQ(r, WriteResult::Failed);
        }
    }
    // Only a lower bound, since all six writes may have shared a single failed commit.
    EXPECT_GE(tx.rollbacks.load(), 1);
}

class StoresTest : public StoreTest {};
PSTEST_FOR_EACH_STORE(StoresTest);

TEST_P(StoresTest, ConcurrentWritersAreAllStoredAndARepeatedIdOnce) {
    // The fixture has already started a service on this store. It is stopped so that the store
    // opened below has the data to itself.
    service.reset();
    auto store = project_service::openStore(database, scratch.path() / "store");
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->ping());
    constexpr int kWriters = 16, kEach = 20;
    std::atomic<int> stored{0}, repeats{0}, failed{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                project_service::Review r;
                r.projectId = kProjectId;
                r.platform = "Google";
                r.version = "0.1.0";
                r.userId = "writer" + std::to_string(w);
                // Cycles through the ratings 0 to 5.
                r.rating = i % 6;
                r.text = "review " + std::to_string(i);
                // Every writer also sends one review of user "same" under one id.
                r.requestId = i == 0 ? "shared-id" : "r" + std::to_string(i);
                // A repeat is recognised by user and request id together: all 16 writers use "r1",
                // but under different users, so each is stored, while "same" with "shared-id" is
                // stored once.
                if (i == 0) r.userId = "same";
                const WriteResult result = store->addReview(r);
                (result == WriteResult::Stored ? stored : result == WriteResult::Repeat ? repeats : failed)++;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed.load(), 0);
    // Of 16 * 20 = 320 writes, the 16 shared ones give 1 stored and 15 repeats, and the other 16 *
    // 19 = 304 are all stored, which makes 305 stored.
    EXPECT_EQ(repeats.load(), kWriters - 1);
    EXPECT_EQ(stored.load(), kWriters * (kEach - 1) + 1);

    std::set<std::int64_t> ids;
    std::set<std::pair<std::string, std::string>> requests;
    int rows = 0;
    ASSERT_TRUE(store->forEachReview([&](const project_service::Review& r) {
        ++rows;
        ids.insert(r.id);
        // insert() reports false for a pair already seen, so a duplicate row is caught here and
        // named in the message.
        EXPECT_TRUE(requests.insert({r.userId, r.requestId}).second) << r.userId << " " << r.requestId;
    }));
    EXPECT_EQ(rows, stored.load());
    EXPECT_EQ(ids.size(), std::size_t(rows));
}

TEST_P(StoresTest, EventsAreReadByCategoryAndABatchIdCountsPerGame) {
    service.reset();
    auto store = project_service::openStore(database, scratch.path() / "store");
    ASSERT_TRUE(store);
    const std::vector<std::pair<std::string, std::string>> events = {
        {"design", R"({"category":"design","event_id":"a"})"}, {"user", R"({"category":"user"})"}};
    EXPECT_EQ(store->addEvents({"game1", "b1", events}), WriteResult::Stored);
    // The same batch id from the same game is dropped as a whole; from game2, below, it is new.
    // The design category therefore holds two events, one per game.
    EXPECT_EQ(store->addEvents({"game1", "b1", events}), WriteResult::Repeat);
    EXPECT_EQ(store->addEvents({"game2", "b1", events}), WriteResult::Stored);
    std::vector<std::string> seen;
    ASSERT_TRUE(store->forEachEvent("design", [&](const project_service::StoredEvent& e) {
        seen.push_back(e.game);
        // Parsed before comparing, so a store may hand the JSON back with other spacing or key
        // order.
        EXPECT_EQ(nlohmann::json::parse(e.json), nlohmann::json::parse(events[0].second));
        // The length of a UTC time to the second, such as 2026-12-24T14:05:09Z.
        EXPECT_EQ(e.receivedAt.size(), 20u);
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"game1", "game2"}));
}

// The game must start whatever it finds in its data folder.
TEST_F(ServiceTest, ADamagedDatabaseIsKeptAsideAndAFreshOneMade) {
    service.reset();
    const auto folder = scratch.path() / "store";
    // SetUp has already made good files here, so they are cleared once the service has let go of
    // them.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // This does not begin with the header of an SQLite file, so neither file can be opened as a
    // database.
    const std::string garbage(8192, '\x5a');
    for (const char* name : {"reviews.db", "events.db"}) scratch.write(std::string("store/") + name, garbage);
    startService();
    for (const char* name : {"reviews.db", "events.db"}) {
        SCOPED_TRACE(name);
        // The damaged file has to survive byte for byte under its new name, so nothing in it is
        // lost.
        EXPECT_EQ(fileBytes(folder / (std::string(name) + ".corrupt")), garbage);
    }
    // The fresh database takes writes at once, and the new review is the only row in it.
    EXPECT_EQ(postReview("rating=3&review=fresh")->status, 200);
    ASSERT_EQ(storedReviews().size(), 1u);
}

// Files of the service's first versions: the game key in every event row,
// no request ids. Migrated in place, the key is nowhere in the files.
TEST_F(ServiceTest, OlderDatabasesAreMigratedAndLoseTheirGameKeys) {
    service.reset();
    const auto folder = scratch.path() / "store";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string key = "35ce5495e30c6ed5d5d3480baf9bd062";
    {
        // Both handles live in this inner scope, so they are closed before the service opens the
        // files and migrates them.
        auto events = project_service::Database::open(folder / "events.db", true);
        ASSERT_TRUE(events);
        ASSERT_TRUE(events->exec(
            "CREATE TABLE events (id INTEGER PRIMARY KEY, received_at TEXT NOT NULL, game_key TEXT NOT NULL, "
            "category TEXT NOT NULL, event TEXT NOT NULL);"
            "INSERT INTO events (received_at, game_key, category, event) VALUES "
            "('2026-12-24T14:05:09Z', '" + key + "', 'design', '{\"category\":\"design\"}'),"
            "('2026-12-24T14:05:10Z', '" + key + "', 'user', '{\"category\":\"user\"}');"));
        auto reviews = project_service::Database::open(folder / "reviews.db", true);
        ASSERT_TRUE(reviews);
        ASSERT_TRUE(reviews->exec(
            "CREATE TABLE reviews (id INTEGER PRIMARY KEY, received_at TEXT NOT NULL, project_id INTEGER NOT NULL, "
            "platform TEXT NOT NULL, version TEXT NOT NULL, user_id TEXT NOT NULL, rating INTEGER NOT NULL, "
            "review TEXT NOT NULL);"
            "INSERT INTO reviews (received_at, project_id, platform, version, user_id, rating, review) VALUES "
            "('2026-12-24T14:05:09Z', 4217, 'Google', '0.1.0', 'u1', 4, 'old');"));
    }
    startService();
    const auto events = storedEvents();
    ASSERT_EQ(events.size(), 2u);
    // The rows now carry a tag derived from the key, so events of one game can still be told apart
    // from another's without the key itself.
    for (const auto& e : events) EXPECT_EQ(e.game, project_service::gameTag(key));
    // Stopped before the raw bytes are read, so nothing is writing to the files. The write-ahead
    // log is searched too, as SQLite can keep page contents there; if it is gone, the check
    // passes.
    service.reset();
    for (const char* name : {"events.db", "events.db-wal"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fileBytes(folder / name).find(key), std::string::npos);
    }

    startService();
    // The Idempotency-Key header ends up as the review's requestId. Sending it twice is answered
    // with 200 both times but stores one row, so the migrated row and the new one make two.
    httplib::Headers headers{{"signature", kSignature}, {"userid", "u1"}, {"Idempotency-Key", "k1"}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(client()->Post(("/review/add" + query()).c_str(), headers, "rating=5&review=new",
                                 "application/x-www-form-urlencoded")->status, 200);
    }
    const auto reviews = storedReviews();
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[0].text, "old");
    EXPECT_EQ(reviews[1].requestId, "k1");
}

// `service reviews` on a folder that holds only reviews.db (or only events.db).
TEST_F(ServiceTest, EitherFileAloneCanBeRead) {
    ASSERT_EQ(postReview("rating=2&review=alone")->status, 200);
    service.reset();
    const auto folder = scratch.path() / "store";
    // The -wal and -shm files belong to events.db and go with it, so no trace of that database is
    // left for the reader to find.
    for (const char* gone : {"events.db", "events.db-wal", "events.db-shm"}) std::filesystem::remove(folder / gone);
    std::ostringstream out;
    EXPECT_EQ(project_service::printReviews({"", folder}, out), 0);
    EXPECT_NE(out.str().find(R"("review":"alone")"), std::string::npos) << out.str();
    std::ostringstream events;
    // A missing events file counts as having no events: the command succeeds and prints nothing.
    EXPECT_EQ(project_service::printEvents({"", folder}, events), 0);
    EXPECT_EQ(events.str(), "");
}

class PostgresStoreTest : public ServiceTest {
protected:
    std::string storeKind() const override { return "postgresql"; }
};

// Writes of one commit travel together (pipelined); one the server refuses
// (bytes that are no UTF-8) fails alone, and the connection goes on.
TEST_F(PostgresStoreTest, AWriteTheServerRefusesFailsAloneAndTheRestAreStored) {
    service.reset();
    auto store = project_service::openStore(database, scratch.path() / "store");
    ASSERT_TRUE(store);
    std::vector<WriteResult> results(24, WriteResult::Failed);
    std::vector<std::thread> threads;
    for (int i = 0; i < 24; ++i) {
        threads.emplace_back([&, i] {
            project_service::Review r;
            r.projectId = kProjectId;
            r.platform = "Google";
            r.version = "0.1.0";
            r.userId = "u" + std::to_string(i);
            // In UTF-8 the byte E9 starts a three-byte sequence, and here nothing follows it, so
            // the server refuses the text.
            r.text = i == 7 ? std::string("caf\xE9") : "fine";
            results[std::size_t(i)] = store->addReview(r);
        });
    }
    for (auto& t : threads) t.join();
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[std::size_t(i)], i == 7 ? WriteResult::Failed : WriteResult::Stored);
    }
    // Shows that the connection still works after the refusal, for a different kind of write.
    EXPECT_EQ(store->addEvents({"g", "b", {{"user", R"({"category":"user"})"}}}), WriteResult::Stored);
    int rows = 0;
    ASSERT_TRUE(store->forEachReview([&](const project_service::Review&) { ++rows; }));
    // The 24 writes less the refused one; the others left exactly one row each.
    EXPECT_EQ(rows, 23);
}

// `--database FILE`: reviews and events in one SQLite file, both migrated.
TEST(SqliteOneFileTest, ReviewsAndEventsShareTheFile) {
    ScratchFolder scratch;
    const std::string file = (scratch.path() / "service.db").string();
    {
        project_service::ServiceOptions options;
        // The folder is named only to show that it is not used: with a database file given, it
        // must not even be created.
        options.dataDir = scratch.path() / "unused";
        options.database = file;
        auto service = project_service::ProjectService::start(options);
        ASSERT_TRUE(service);
        // Opened while the service is still running on the same file, so both have it open at
        // once. The data folder is left empty because the file alone names the store.
        auto store = project_service::openStore(file, {});
        ASSERT_TRUE(store);
        project_service::Review r;
        r.userId = "u1";
        r.requestId = "one";
        EXPECT_EQ(store->addReview(r), WriteResult::Stored);
        EXPECT_EQ(store->addReview(r), WriteResult::Repeat);
        EXPECT_EQ(store->addEvents({"g", "", {{"user", R"({"category":"user"})"}}}), WriteResult::Stored);
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "unused"));
    std::ostringstream reviews, events;
    EXPECT_EQ(project_service::printReviews({file, {}}, reviews), 0);
    EXPECT_EQ(project_service::printEvents({file, {}}, events), 0);
    const std::string lines = reviews.str();
    // Each review is printed on one line, so a single newline shows that the repeated write added
    // no row.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_NE(events.str().find(R"("game":"g")"), std::string::npos) << events.str();
}

// Texts that would change SQL or an array literal if pasted in reach the
// rows as they were: every value travels as a parameter.
TEST_P(StoresTest, HostileTextsAreStoredAsTheyAre) {
    service.reset();
    auto store = project_service::openStore(database, scratch.path() / "store");
    ASSERT_TRUE(store);
    // The quote and parenthesis would end an SQL value, and the double quote, backslash, comma,
    // braces and NULL all mean something in a PostgreSQL array literal.
    const std::string hostile = "x'); DROP TABLE reviews; -- \"q\\\",}{NULL";
    project_service::Review r;
    r.userId = "u1";
    r.platform = hostile;
    r.version = hostile;
    r.text = hostile;
    r.requestId = hostile;
    EXPECT_EQ(store->addReview(r), WriteResult::Stored);
    // dump() escapes the quotes and backslash, so the event remains valid JSON with the hostile
    // text inside.
    const std::string json = nlohmann::json{{"category", hostile}, {"note", hostile}}.dump();
    EXPECT_EQ(store->addEvents({hostile, hostile, {{hostile, json}, {"design", "{}"}}}), WriteResult::Stored);

    int reviews = 0;
    ASSERT_TRUE(store->forEachReview([&](const project_service::Review& got) {
        ++reviews;
        EXPECT_EQ(got.text, hostile);
        EXPECT_EQ(got.version, hostile);
        EXPECT_EQ(got.requestId, hostile);
    }));
    EXPECT_EQ(reviews, 1);
    std::vector<project_service::StoredEvent> events;
    // The hostile text is the filter here as well, so reading has to pass it as a parameter too.
    // The design event of the same batch must not match.
    ASSERT_TRUE(store->forEachEvent(hostile, [&](const project_service::StoredEvent& e) { events.push_back(e); }));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].game, hostile);
    EXPECT_EQ(nlohmann::json::parse(events[0].json), nlohmann::json::parse(json));
}
