#include "simulate/WorkerRuns.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "shell/save/SaveData.h"

namespace simulate {

using engine::Log;

namespace {

struct Worker {
    pid_t pid = -1;
    int fd = -1;         // read end of the worker's pipe
    std::string pending; // a partial line
};

// In the worker's own folder: the trace may be a device (/dev/full) or sit
// in a folder where nothing else should appear.
std::string tracePart(const std::filesystem::path& dataRoot, int worker) {
    return (dataRoot / ("player-" + std::to_string(worker)) / "trace-part.jsonl").string();
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// A worker's folder that is a link out of the data folder would send its
// saves elsewhere: it is moved aside (the link itself) and a real folder made.
bool playerFolderInside(const std::filesystem::path& home, const std::filesystem::path& dataRoot) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(home, ec))) return true;
    const fs::path resolved = fs::weakly_canonical(home, ec);
    const fs::path root = fs::weakly_canonical(dataRoot, ec);
    const auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (rootEnd == root.end() && resolved != root) return true;
    Log::warning("Simulation: " + home.string() + " links out of the data folder (to " + resolved.string() +
                 "); it is not used");
    if (const auto aside = engine::Files::keepAside(home, ".corrupt")) {
        Log::warning("Simulation: the link was kept as " + aside->string());
        return true;
    }
    return false;
}

// The worker's whole life; never returns.
[[noreturn]] void workerMain(int worker, const SimulationOptions& options, const std::filesystem::path& dataRoot, int fd) {
    const std::filesystem::path home = dataRoot / ("player-" + std::to_string(worker));
    if (!playerFolderInside(home, dataRoot)) {
        Log::error("Simulation worker " + std::to_string(worker) + " has no folder of its own to save in");
        ::_exit(1);
    }
    engine::DataFolder::setPath(home);
    // Whatever the parent had loaded belongs to its own folder.
    engine::Preferences::reload();
    shell::SaveData::Instance.reset();
    if (options.prepareProcess && !options.prepareProcess()) {
        Log::error("Simulation worker " + std::to_string(worker) + " couldn't be prepared");
        ::_exit(1);
    }
    std::ofstream trace;
    if (!options.traceFile.empty() && engine::DataFolder::ensureExists()) trace.open(tracePart(dataRoot, worker));
    bool ok = options.traceFile.empty() || trace.is_open();
    for (int i = worker; ok && i < options.matches; i += options.jobs) {
        MatchResult r = runMatch(i, options.seed + std::uint64_t(i), options, trace.is_open() ? &trace : nullptr);
        r.player = worker;
        ok = writeAll(fd, summaryJson(r) + "\n");
        if (trace.is_open() && !trace.flush()) ok = false;
    }
    if (trace.is_open()) trace.close();
    if (!options.traceFile.empty() && trace.fail()) {
        Log::error("Trace part " + tracePart(dataRoot, worker) + " couldn't be written: " + std::strerror(errno));
        ok = false;
    }
    ::close(fd);
    std::cerr.flush();
    ::_exit(ok ? 0 : 1);
}

// Concatenates the workers' trace parts, match by match, into the trace file.
bool mergeTraces(const SimulationOptions& options, const std::filesystem::path& dataRoot) {
    std::map<int, std::string> byMatch;
    for (int w = 0; w < options.jobs; ++w) {
        const std::string part = tracePart(dataRoot, w);
        std::ifstream in(part);
        for (std::string line; std::getline(in, line);) {
            // Every line starts with {"match":N,...
            const auto colon = line.find(':');
            const int match = colon == std::string::npos ? -1 : std::atoi(line.c_str() + colon + 1);
            byMatch[match] += line + '\n';
        }
        std::error_code ec;
        std::filesystem::remove(part, ec);
    }
    std::ofstream out(options.traceFile, std::ios::trunc);
    for (const auto& [match, lines] : byMatch) out << lines;
    out.close();
    if (out.fail()) Log::error("Trace file " + options.traceFile + " couldn't be written: " + std::strerror(errno));
    return !out.fail();
}

} // namespace

bool runInWorkers(const SimulationOptions& options, std::ostream& out, std::vector<MatchResult>& results) {
    if (!options.traceFile.empty()) {
        std::ofstream probe(options.traceFile, std::ios::trunc);
        if (!probe) {
            Log::error("Trace file " + options.traceFile + " couldn't be opened");
            return false;
        }
    }
    const std::filesystem::path dataRoot = engine::DataFolder::path();
    std::vector<Worker> workers;
    out.flush();
    std::cout.flush();
    std::cerr.flush();
    for (int w = 0; w < options.jobs && w < options.matches; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) {
            Log::error("Simulation worker " + std::to_string(w) + " couldn't get a pipe");
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            for (const Worker& other : workers) ::close(other.fd);
            workerMain(w, options, dataRoot, fds[1]);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            Log::error("Simulation worker " + std::to_string(w) + " couldn't be started");
            break;
        }
        workers.push_back({pid, fds[0], {}});
    }
    const int started = int(workers.size());
    bool ok = started == std::min(options.jobs, options.matches);

    std::map<int, MatchResult> done;
    int nextToPrint = 0;
    int open = started;
    while (open > 0) {
        std::vector<pollfd> polls;
        for (const Worker& w : workers)
            if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            Log::error("Waiting for the simulation workers failed");
            ok = false;
            break;
        }
        for (Worker& w : workers) {
            if (w.fd < 0) continue;
            const auto it = std::find_if(polls.begin(), polls.end(), [&](const pollfd& p) { return p.fd == w.fd; });
            if (it == polls.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = ::read(w.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(w.fd);
                w.fd = -1;
                --open;
                continue;
            }
            w.pending.append(buf, std::size_t(n));
            for (std::size_t nl; (nl = w.pending.find('\n')) != std::string::npos;) {
                const std::string line = w.pending.substr(0, nl);
                w.pending.erase(0, nl + 1);
                if (std::optional<MatchResult> r = summaryFromJson(line)) {
                    done[r->match] = std::move(*r);
                } else {
                    Log::error("A simulation worker sent an unreadable summary");
                    ok = false;
                }
            }
        }
        for (auto it = done.find(nextToPrint); it != done.end(); it = done.find(++nextToPrint)) {
            out << (options.json ? summaryJson(it->second) : summaryLine(it->second)) << '\n' << std::flush;
        }
    }

    for (const Worker& w : workers) {
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Log::error("Simulation worker (pid " + std::to_string(w.pid) + ") failed");
            ok = false;
        }
    }
    for (auto& [match, r] : done) results.push_back(std::move(r));
    if (int(results.size()) != options.matches) ok = false;
    if (!options.traceFile.empty() && !mergeTraces(options, dataRoot)) ok = false;
    return ok;
}

} // namespace simulate
