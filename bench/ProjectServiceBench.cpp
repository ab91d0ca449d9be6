// The local project service under load, on loopback.
//
// BM_ProjectRecord: 64 client threads, each on its own keep-alive connection,
// fetch the project record (signature and query checked, record looked up)
// from our service, and the same HTTP server set-up answering the same
// bytes as a constant body. Rounds of the two alternate so machine load falls
// on both alike. Counters: ratio_vs_constant = our requests per second over
// the constant server's; p99_ms and rps of each.
//
// BM_ReviewsWithFsync: reviews posted over HTTP by 8 clients, each stored
// with its fsync (WAL, synchronous=FULL), against the store's own add() from
// the same 8 threads without HTTP. Counters: reviews_per_s of each and
// ratio_vs_store.

#include "BenchReview.h"
#include "ScratchFolder.h"
#include "project-service/ProjectService.h"
#include "project-service/store/Store.h"
#include "project-service/http/HttpServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One benchmark iteration sends 64 * 100 * 6 = 38,400 requests to each of the two servers.
constexpr int kClients = 64;
constexpr int kRequestsPerClient = 100;
constexpr int kRounds = 6;
constexpr const char* kSignature = "stadev-4217-9c3e6a1d7b28e4f05f2c9e71b84d";
constexpr const char* kRecordPath = "/pfm/project?pid=4217&platform=Google&version=0.1.0";

// The outcome of one load run, or the sum of several. `seconds` is wall time for the whole group
// of clients, not the sum of their latencies.
struct LoadResult {
    double seconds = 0;
    std::vector<double> latenciesMs;
    int failures = 0;
};

// `clients` threads each send `perClient` requests over one connection.
template <class Send>
LoadResult runLoad(int port, int clients, int perClient, Send send) {
    LoadResult result;
    // One list per client, sized before the threads start, so each thread appends to its own list
    // without a lock.
    auto latencies = std::vector<std::vector<double>>(std::size_t(clients));
    std::atomic<int> failures{0};
    // `ready` and `go` form a starting gate: the clients are built and waiting before the clock
    // starts, so thread creation stays out of the measured time.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // `c` is captured by value, since the loop goes on changing it while the thread runs.
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            // As curl does; else a body sent after its headers waits for a delayed ACK.
            client.set_tcp_nodelay(true);
            // A request with no answer for 30 seconds ends as a failure instead of holding up the
            // join.
            client.set_read_timeout(30);
            // The client object exists by now, but the connection is opened by the first request,
            // so that request's latency includes connecting.
            ++ready;
            while (!go) std::this_thread::yield();
            for (int i = 0; i < perClient; ++i) {
                const auto start = Clock::now();
                // A failed request is counted and its latency is still recorded, so the list holds
                // clients * perClient values either way.
                if (!send(client, c, i)) ++failures;
                latencies[std::size_t(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    }
    while (ready < clients) std::this_thread::yield();
    // Read before the gate opens, so no request can begin ahead of the clock.
    const auto start = Clock::now();
    go = true;
    // The lists and the failure count are read after the joins, when no thread can still write to
    // them.
    for (auto& t : threads) t.join();
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& l : latencies) result.latenciesMs.insert(result.latenciesMs.end(), l.begin(), l.end());
    result.failures = failures;
    return result;
}

// Takes a copy, so sorting leaves the caller's order alone. The index is p times the count,
// rounded down: for 100 values, p = 0.5 gives index 50. The cap matters at p = 1, where index 100
// becomes 99, the largest value. An empty list gives 0.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// Sent to both servers unchanged, so they receive the same request. A missing response tests false
// and counts as a failure, like a status other than 200. The two unnamed parameters are there
// because runLoad passes the client and request numbers.
bool getRecord(httplib::Client& client, int, int) {
    auto res = client.Get(kRecordPath, {{"signature", kSignature}});
    return res && res->status == 200;
}

void BM_ProjectRecord(benchmark::State& state) {
    // Declared before the service, so it is destroyed after it and the folder outlasts its user.
    bench::ScratchFolder scratch{"project-service-bench"};
    project_service::ServiceOptions options;
    options.dataDir = scratch.path;
    // 72 threads for 64 clients, which leaves some over when every client holds its connection
    // open.
    options.threads = kClients + 8;
    auto service = project_service::ProjectService::start(options);
    if (!service) {
        state.SkipWithError("the service didn't start");
        return;
    }
    // One request outside the timing shows that the record can be fetched and supplies the bytes
    // that the constant server will repeat.
    httplib::Client probe("127.0.0.1", service->port());
    auto record = probe.Get(kRecordPath, {{"signature", kSignature}});
    if (!record || record->status != 200) {
        state.SkipWithError("no record");
        return;
    }
    // The handler below holds a reference to this string, so it has to outlive the constant
    // server. Being declared earlier, it is destroyed later.
    const std::string body = record->body;

    project_service::http::ServerSettings settings;
    // The same number of workers as the service, so that the comparison does not turn on thread
    // count.
    settings.workers = options.threads;
    std::string error;
    auto constant = project_service::http::HttpServer::start(
        settings,
        [&body](project_service::http::Request&, project_service::http::Response& res) {
            res.setContent(body, "application/json");
        },
        error);
    if (!constant) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int constantPort = constant->port();

    LoadResult ours, theirs;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int which = 0; which < 2; ++which) {
                // Alternate which goes first, so neither always meets a warm cache.
                const bool oursNow = (round + which) % 2 == 0;
                LoadResult r = runLoad(oursNow ? service->port() : constantPort, kClients, kRequestsPerClient, getRecord);
                LoadResult& into = oursNow ? ours : theirs;
                // Sums the load phases alone; the gaps between rounds, with their thread set-up,
                // are not in the rates.
                into.seconds += r.seconds;
                into.failures += r.failures;
                into.latenciesMs.insert(into.latenciesMs.end(), r.latenciesMs.begin(), r.latenciesMs.end());
            }
        }
    }
    constant->stop();

    // Requests per server, not for both together. Failed ones are included.
    const double requests = double(kClients) * kRequestsPerClient * kRounds * double(state.iterations());
    const double oursRps = requests / ours.seconds;
    const double theirsRps = requests / theirs.seconds;
    // Both sides served the same number of requests, so this equals theirs.seconds / ours.seconds:
    // 2 s against our 2.5 s gives 0.8.
    state.counters["ratio_vs_constant"] = oursRps / theirsRps;
    state.counters["rps"] = oursRps;
    state.counters["constant_rps"] = theirsRps;
    // Taken over the latencies of all rounds pooled together, not as a mean of per-round
    // percentiles.
    state.counters["p99_ms"] = percentile(ours.latenciesMs, 0.99);
    state.counters["constant_p99_ms"] = percentile(theirs.latenciesMs, 0.99);
    state.counters["failures"] = ours.failures + theirs.failures;
}
// One iteration is enough, as it already holds the alternating rounds. Real time is used because
// the work happens on other threads than the one being timed.
BENCHMARK(BM_ProjectRecord)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReviewsWithFsync(benchmark::State& state) {
    constexpr int kWriters = 8;
    constexpr int kPerWriter = 60;
    bench::ScratchFolder scratch{"project-service-bench"};
    project_service::ServiceOptions options;
    // The service and the direct store get separate folders, so neither writes into the other's
    // data.
    options.dataDir = scratch.path / "http";
    auto service = project_service::ProjectService::start(options);
    std::filesystem::create_directories(scratch.path / "direct");
    auto store = project_service::openStore("", scratch.path / "direct");
    if (!service || !store) {
        state.SkipWithError("the service didn't start");
        return;
    }
    double httpSeconds = 0, storeSeconds = 0;
    int failures = 0;
    for (auto _ : state) {
        LoadResult http = runLoad(service->port(), kWriters, kPerWriter, [](httplib::Client& c, int w, int i) {
            // In form encoding a plus stands for a space, so writer 3 posts "review 3", the same
            // text as the direct writers store. Ratings run through 0 to 5 on both sides.
            const std::string body = "rating=" + std::to_string(i % 6) + "&review=review+" + std::to_string(w);
            auto res = c.Post("/review/add?pid=4217&platform=Google&version=0.1.0",
                              {{"signature", kSignature}, {"userid", "bench" + std::to_string(w)}}, body,
                              "application/x-www-form-urlencoded");
            return res && res->status == 200;
        });
        httpSeconds += http.seconds;
        failures += http.failures;

        std::vector<std::thread> writers;
        const auto start = Clock::now();
        // As many threads and reviews as on the HTTP side, all sharing one store object.
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; i < kPerWriter; ++i) {
                    store->addReview(bench::benchReview(w, i, "review " + std::to_string(w)));
                }
            });
        }
        for (auto& t : writers) t.join();
        storeSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Reviews per side: 8 * 60 = 480 in an iteration, 1,440 over the three.
    const double reviews = double(kWriters) * kPerWriter * double(state.iterations());
    state.counters["reviews_per_s"] = reviews / httpSeconds;
    state.counters["store_reviews_per_s"] = reviews / storeSeconds;
    // With equal review counts the ratio of the rates is the inverse ratio of the times: 2 s over
    // HTTP against 1 s in the store gives 0.5.
    state.counters["ratio_vs_store"] = storeSeconds / httpSeconds;
    // Counts the HTTP side's failures.
    state.counters["failures"] = failures;
}
// The service and store are opened once, outside the loop, so later iterations add to the reviews
// of earlier ones.
BENCHMARK(BM_ReviewsWithFsync)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
