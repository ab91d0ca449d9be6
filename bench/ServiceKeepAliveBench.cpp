// The project record under many keep-alive clients, measured with wrk (a
// load tool from Debian) on loopback.
//
// BM_RecordKeepAlive/N: wrk holds N keep-alive connections fetching the
// project record (signature and query checked) from our service with its
// default settings, and from the same HTTP server answering the record's
// bytes as a constant body. Rounds of the two alternate so machine load falls
// on both alike. Counters: ratio_vs_constant (our requests per second over
// the constant server's), rps, constant_rps, and timeouts and errors (socket
// errors and non-2xx answers) summed over both.

#include "project-service/ProjectService.h"
#include "project-service/http/HttpServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

namespace {

constexpr int kRounds = 4;
constexpr int kSecondsPerRound = 2;
constexpr const char* kSignature = "stadev-4217-9c3e6a1d7b28e4f05f2c9e71b84d";
constexpr const char* kRecordPath = "/pfm/project?pid=4217&platform=Google&version=0.1.0";

struct WrkResult {
    double rps = 0;
    long timeouts = 0;
    long errors = 0;
    bool ran = false;
};

long counter(const std::string& text, const char* pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::stol(m[1]) : 0;
}

WrkResult runWrk(int port, int connections) {
    const int threads = std::min(connections, 4);
    const std::string command = "wrk -t " + std::to_string(threads) + " -c " + std::to_string(connections) + " -d " +
                                std::to_string(kSecondsPerRound) + "s --timeout 2s -H 'signature: " + kSignature +
                                "' 'http://127.0.0.1:" + std::to_string(port) + kRecordPath + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
        ::pclose(pipe);
    }
    WrkResult r;
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(R"(Requests/sec:\s+([0-9.]+))"))) return r;
    r.ran = true;
    r.rps = std::stod(m[1]);
    r.timeouts = counter(out, R"(timeout (\d+))");
    r.errors = counter(out, R"(connect (\d+))") + counter(out, R"(read (\d+))") + counter(out, R"(write (\d+))") +
               counter(out, R"(Non-2xx or 3xx responses: (\d+))");
    return r;
}

void BM_RecordKeepAlive(benchmark::State& state) {
    if (std::system("command -v wrk >/dev/null 2>&1") != 0) {
        state.SkipWithError("wrk is not installed (scripts/setup.sh installs it)");
        return;
    }
    const int connections = int(state.range(0));
    char pattern[] = "/tmp/project-service-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return state.SkipWithError("no scratch folder");
    project_service::ServiceOptions options;
    options.dataDir = pattern;
    auto service = project_service::ProjectService::start(options);
    if (!service) return state.SkipWithError("the service didn't start");
    httplib::Client probe("127.0.0.1", service->port());
    auto record = probe.Get(kRecordPath, {{"signature", kSignature}});
    if (!record || record->status != 200) return state.SkipWithError("no record");
    const std::string body = record->body;

    project_service::http::ServerSettings settings;
    settings.workers = options.threads;
    // Handled where it is read, as the service handles the record.
    settings.handleInline = [](const project_service::http::Request&) { return true; };
    std::string error;
    auto constant = project_service::http::HttpServer::start(
        settings,
        [&body](project_service::http::Request&, project_service::http::Response& res) {
            res.setContent(body, "application/json");
        },
        error);
    if (!constant) return state.SkipWithError(error.c_str());

    double ours = 0, theirs = 0;
    long timeouts = 0, errors = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int which = 0; which < 2; ++which) {
                const bool oursNow = (round + which) % 2 == 0;
                const WrkResult r = runWrk(oursNow ? service->port() : constant->port(), connections);
                if (!r.ran) return state.SkipWithError("wrk printed no result");
                (oursNow ? ours : theirs) += r.rps;
                timeouts += r.timeouts;
                errors += r.errors;
            }
        }
    }
    constant->stop();
    service->stop();
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    state.counters["ratio_vs_constant"] = ours / theirs;
    state.counters["rps"] = ours / (kRounds * double(state.iterations()));
    state.counters["constant_rps"] = theirs / (kRounds * double(state.iterations()));
    state.counters["timeouts"] = double(timeouts);
    state.counters["errors"] = double(errors);
}
BENCHMARK(BM_RecordKeepAlive)->Arg(1)->Arg(16)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
