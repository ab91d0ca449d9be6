// The match's cost per fixed step against bare Bullet doing the same physical
// work (BareBulletMatch), for the real ten-top match and the stress arena.
//
// BM_MatchStep/N: one fixed step (0.02 s) of a running match with N tops,
// measured once the lobby is full and the tops drive: the real scene with
// every component (bots steering by their probes, collision handling, timers,
// hazard, HUD, cameras), with the frames that step spans (1.2 frames of 1/60 s
// on average, as the simulator runs). A match is played from a fresh seed
// until it has lost 1 % of its tops (ten tops: the first elimination) or 10 s
// have passed, then the next one is set up outside the timing. The bare world
// of the same bodies and colliders (read from the match as it starts driving)
// steps in short runs between our steps, so both see the same machine load.
// Counters: us_per_step (ours), bare_us_per_step, ratio_vs_bare, tops (mean
// tops in play while timed), matches (how many were played).
//
// BM_BareBulletStep/N: the bare world alone, from the layout of the first match.

#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "BareBulletMatch.h"
#include "LiveMatch.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEpisodeSteps = 500;
constexpr int kChunk = 64;

double nsSince(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

int keepAlive(int tops) { return tops - tops / 100; }

void BM_MatchStep(benchmark::State& state) {
    const int n = int(state.range(0));
    std::uint64_t seed = 1;
    std::unique_ptr<LiveMatch> match;
    std::unique_ptr<BareBulletMatch> bare;
    int steps = 0, matches = 0;
    auto begin = [&]() -> bool {
        bare.reset();
        match.reset();
        match = std::make_unique<LiveMatch>(n, seed++);
        if (!match->error().empty()) {
            state.SkipWithError(match->error().c_str());
            return false;
        }
        bare = std::make_unique<BareBulletMatch>(match->layout());
        steps = 0;
        ++matches;
        return true;
    };
    if (!begin()) return;

    double oursNs = 0, bareNs = 0;
    long bareSteps = 0, topSteps = 0;
    for (auto _ : state) {
        if ((match->alive() < keepAlive(n) || steps >= kEpisodeSteps) && !begin()) break;
        const auto t0 = Clock::now();
        match->step();
        const double ns = nsSince(t0);
        state.SetIterationTime(ns * 1e-9);
        oursNs += ns;
        topSteps += match->alive();
        if (++steps % kChunk == 0) {
            const auto b0 = Clock::now();
            for (int i = 0; i < kChunk; ++i) bare->step();
            bareNs += nsSince(b0);
            bareSteps += kChunk;
        }
    }
    const double iterations = double(state.iterations());
    if (iterations == 0) return;
    benchmark::DoNotOptimize(bare->rayHits() + bare->contactBegins() + bare->triggerStays());
    state.counters["us_per_step"] = oursNs / 1000 / iterations;
    state.counters["tops"] = double(topSteps) / iterations;
    state.counters["matches"] = matches;
    if (bareSteps > 0) {
        state.counters["bare_us_per_step"] = bareNs / 1000 / double(bareSteps);
        state.counters["ratio_vs_bare"] = (oursNs / iterations) / (bareNs / double(bareSteps));
    }
}

void BM_BareBulletStep(benchmark::State& state) {
    const int n = int(state.range(0));
    MatchLayout layout;
    {
        LiveMatch match(n, 1);
        if (!match.error().empty()) {
            state.SkipWithError(match.error().c_str());
            return;
        }
        layout = match.layout();
    }
    std::unique_ptr<BareBulletMatch> bare;
    int steps = kEpisodeSteps;
    long work = 0;
    for (auto _ : state) {
        if (steps >= kEpisodeSteps) {
            if (bare) work += bare->rayHits() + bare->contactBegins();
            bare.reset();
            bare = std::make_unique<BareBulletMatch>(layout);
            steps = 0;
        }
        const auto t0 = Clock::now();
        bare->step();
        state.SetIterationTime(nsSince(t0) * 1e-9);
        ++steps;
    }
    benchmark::DoNotOptimize(work);
    state.counters["tops"] = double(layout.tops.size());
}

void tops(benchmark::internal::Benchmark* b) {
    b->ArgName("tops")->UseManualTime()->Unit(benchmark::kMicrosecond);
    b->Arg(kRealMatchTops)->Arg(100)->Arg(1000);
}

BENCHMARK(BM_MatchStep)->Apply(tops);
BENCHMARK(BM_BareBulletStep)->Apply(tops);

} // namespace
} // namespace bench
