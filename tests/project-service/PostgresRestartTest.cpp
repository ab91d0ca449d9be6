// PostgreSQL restarted under a stream of review posts: the requests caught
// by it fail cleanly with 503, the stream resumes by itself, and every review
// the service acknowledged is stored exactly once.
#include "ServiceFixture.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

using namespace pstest;

// Six clients post for 300 ms, the database restarts, and they go on for another 500 ms. After
// that the ids they saw acknowledged are compared with the ids read back from the store.
TEST(PostgresRestartTest, RequestsFailWith503AndResumeAndNothingAcknowledgedIsLost) {
    testsupport::ScratchCluster cluster;
    if (cluster.uri().empty()) {
        testsupport::skipOrFailWithoutPostgres(cluster.why());
        return;
    }
    ScratchFolder scratch;
    project_service::ServiceOptions options;
    options.dataDir = scratch.path();
    options.database = cluster.uri();
    auto service = project_service::ProjectService::start(options);
    ASSERT_TRUE(service);

    constexpr int kClients = 6;
    std::atomic<bool> stop{false};
    std::atomic<int> unavailable{0}, unexpected{0};
    std::mutex mutex;
    std::map<std::string, int> acknowledged;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // `c` is copied because the loop changes it. The rest is shared by reference, so these
        // threads must be joined before the locals go away.
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", service->port());
            client.set_read_timeout(10);
            for (int i = 0; !stop; ++i) {
                // An id such as "c2-17" is unique across clients and rounds, so one map can hold
                // them all. It serves as idempotency key and as review text.
                const std::string id = "c" + std::to_string(c) + "-" + std::to_string(i);
                const httplib::Headers headers{{"signature", kSignature}, {"userid", "u" + std::to_string(c)},
                                               {"Idempotency-Key", id}};
                // Each review is sent until acknowledged, under its one id.
                for (int attempt = 0; attempt < 500; ++attempt) {
                    // Each attempt repeats the same key, so a post that was stored but lost its
                    // answer is recognised when it comes again.
                    auto res = client.Post("/review/add?pid=4217&platform=Google&version=0.1.0", headers,
                                           "rating=4&review=" + id, "application/x-www-form-urlencoded");
                    if (res && res->status == 200) {
                        std::lock_guard lock(mutex);
                        ++acknowledged[id];
                        break;
                    }
                    // The condition picks which counter goes up. A dropped connection has no
                    // result and counts as unexpected, so the service must answer even while its
                    // database is down.
                    ++(res && res->status == 503 ? unavailable : unexpected);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The result is only kept here. An ASSERT at this point could leave the test with threads
    // still running, and destroying a joinable std::thread ends the process.
    const bool restarted = cluster.restart();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop = true;
    for (auto& t : clients) t.join();
    ASSERT_TRUE(restarted);

    EXPECT_GT(unavailable.load(), 0);
    EXPECT_EQ(unexpected.load(), 0);
    std::map<std::string, int> stored;
    // The reviews are read through a store opened directly on the database, not through the
    // service's answers.
    auto store = project_service::openStore(cluster.uri(), {}, project_service::OpenMode::ExistingOnly);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->forEachReview([&](const project_service::Review& r) { ++stored[r.requestId]; }));
    // More acknowledged reviews than clients means that at least one client got beyond its first.
    EXPECT_GT(acknowledged.size(), std::size_t(kClients));
    for (const auto& [id, n] : acknowledged) {
        SCOPED_TRACE(id);
        EXPECT_EQ(n, 1);
        // The map's operator[] gives 0 for an unknown id, so a lost review shows as 0 and a
        // doubled one as 2.
        EXPECT_EQ(stored[id], 1);
    }
    // Unacknowledged ones may be stored too (their answer lost in the restart), once at most.
    for (const auto& [id, n] : stored) EXPECT_EQ(n, 1) << id;
}
