// The service's stores under concurrent review writes, each answered only
// once committed with its sync (SQLite: WAL, synchronous=FULL; PostgreSQL:
// fsync and synchronous_commit on, in a throwaway cluster started here).
//
// BM_StoreReviews/<store>/<writers>: `writers` threads add reviews through
// the store with group commit (up to 512 writes per commit), and through the
// same store kind committing every write alone, as the service did before;
// rounds of the two alternate so machine load falls on both alike.
// Counters: reviews_per_s (group commit), one_at_a_time_per_s and
// gain = their ratio.

#include "BenchReview.h"
#include "ScratchFolder.h"
#include "project-service/store/Store.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A PostgreSQL cluster with fsync on, for the whole benchmark run.
class Cluster {
public:
    static Cluster& get() {
        static Cluster cluster;
        return cluster;
    }
    const std::string& uri() const { return m_uri; }
    ~Cluster() { run("stop"); }

private:
    Cluster() {
        run("start");
        std::ifstream in(m_dir.path / "uri");
        std::getline(in, m_uri);
    }
    void run(const char* what) {
        const std::string command = std::string("bash '") + SPINTOPS_SOURCE_DIR + "/scripts/pg-scratch-cluster.sh' " +
                                    what + " '" + m_dir.path.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 && std::string(what) == "start") m_uri.clear();
    }
    bench::ScratchFolder m_dir{"store-bench"};
    std::string m_uri;
};

double addReviews(project_service::Store& store, int writers, int each) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < each; ++i) {
                project_service::Review r =
                    bench::benchReview(w, i, "a review of some forty bytes, number " + std::to_string(i));
                if (store.addReview(std::move(r)) != project_service::WriteResult::Stored) ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    return failures ? -1 : std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_StoreReviews(benchmark::State& state) {
    const bool postgres = state.range(0) == 1;
    const int writers = int(state.range(1));
    const int each = std::max(8, 1024 / writers);
    constexpr int kRounds = 3;
    bench::ScratchFolder scratch{"store-bench"};
    std::string database;
    if (postgres) {
        database = Cluster::get().uri();
        if (database.empty()) {
            state.SkipWithError("no PostgreSQL cluster (scripts/setup.sh installs postgresql-15)");
            return;
        }
    }
    std::filesystem::create_directories(scratch.path / "grouped");
    std::filesystem::create_directories(scratch.path / "alone");
    auto grouped = project_service::openStore(database, scratch.path / "grouped");
    auto alone = project_service::openStore(database, scratch.path / "alone", project_service::OpenMode::Create, 1);
    if (!grouped || !alone) {
        state.SkipWithError("the stores didn't open");
        return;
    }
    double groupedSeconds = 0, aloneSeconds = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double g = addReviews(*grouped, writers, each);
            const double a = addReviews(*alone, writers, each);
            if (g < 0 || a < 0) {
                state.SkipWithError("a write failed");
                return;
            }
            groupedSeconds += g;
            aloneSeconds += a;
        }
    }
    const double reviews = double(writers) * each * kRounds * double(state.iterations());
    state.counters["reviews_per_s"] = reviews / groupedSeconds;
    state.counters["one_at_a_time_per_s"] = reviews / aloneSeconds;
    state.counters["gain"] = aloneSeconds / groupedSeconds;
}
BENCHMARK(BM_StoreReviews)
    ->ArgNames({"postgres", "writers"})
    ->ArgsProduct({{0, 1}, {1, 8, 64}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
