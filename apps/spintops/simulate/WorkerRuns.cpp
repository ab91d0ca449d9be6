/*
 * Plays a run's units in forked processes and prints the summaries in match order. The parent
 * writes unit numbers as text lines, and a worker answers with one JSON line per match; counting
 * those lines tells the parent when a unit is finished and the next can be handed out. Closing a
 * worker's task pipe is the signal to stop: the worker leaves its loop and exits, which ends its
 * result pipe. The parent then collects the exit statuses, and only after that merges the trace
 * parts, when no worker writes to them any more.
 */
#include "simulate/WorkerRuns.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "simulate/StartingSave.h"

namespace simulate {

namespace fs = std::filesystem;
using engine::Log;

namespace {

// The parent's view of one child. A descriptor of -1 is closed, and the loops below skip it.
struct Worker {
    pid_t pid = -1;
    int tasks = -1;      // write end: the units it is given
    int results = -1;    // read end: its summaries
    std::string pending; // a partial line
    int awaited = 0;     // matches of its current unit still to come
};

std::string tracePart(const fs::path& dataRoot, int worker) {
    // In the worker's own folder: the trace may be a device (/dev/full) or sit
    // in a folder where nothing else should appear.
    return (workerHome(dataRoot, worker) / "trace-part.jsonl").string();
}

// A pipe may take only part of the text, so this goes on until all of it is written. False means
// the other end is gone or the write failed.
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

// The next line from `fd`; none at its end.
std::optional<std::string> readLine(int fd, std::string& buffer) {
    for (;;) {
        // What follows the newline stays in `buffer` for the next call, as one read may bring
        // several lines.
        if (const auto nl = buffer.find('\n'); nl != std::string::npos) {
            std::string line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return line;
        }
        char chunk[256];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        buffer.append(chunk, std::size_t(n));
    }
}

// The worker's whole life: units from `tasks` until the parent closes it; never returns.
[[noreturn]] void workerMain(int worker, const SimulationOptions& options, const RunPlan& plan, const fs::path& dataRoot,
                             int tasks, int results) {
    const fs::path home = workerHome(dataRoot, worker);
    // The home keeps the worker's service stores; it starts empty like every folder of the run.
    if (!enterFreshFolder(home, dataRoot, {})) {
        Log::error("Simulation worker " + std::to_string(worker) + " has no folder of its own to play in");
        ::_exit(1);
    }
    // Runs in the child, after its home became the data folder, so each worker prepares its own
    // process rather than sharing the parent's.
    if (options.prepareProcess && !options.prepareProcess()) {
        Log::error("Simulation worker " + std::to_string(worker) + " couldn't be prepared");
        ::_exit(1);
    }
    std::ofstream trace;
    if (!options.traceFile.empty()) trace.open(tracePart(dataRoot, worker));
    bool ok = options.traceFile.empty() || trace.is_open();
    std::string buffer;
    while (ok) {
        const std::optional<std::string> line = readLine(tasks, buffer);
        // The parent closed the pipe: the normal end, so `ok` stays true and the exit status is 0.
        if (!line) break;
        const int u = std::atoi(line->c_str());
        if (u < 0 || u >= int(plan.units.size())) {
            Log::error("Simulation worker " + std::to_string(worker) + " was given no unit it knows: " + *line);
            ok = false;
            break;
        }
        // A summary that can't be sent or a trace that can't be flushed makes the callback return
        // false, which ends the unit and then the loop.
        ok = playUnit(plan.units[std::size_t(u)], options, home, dataRoot, trace.is_open() ? &trace : nullptr,
                      [&](MatchResult& r) { return writeAll(results, summaryJson(r) + "\n") && (!trace.is_open() || trace.flush()); });
    }
    if (trace.is_open()) trace.close();
    // Tested after the close, which writes the last buffered bytes. A part that never opened
    // carries its failure to here as well.
    if (!options.traceFile.empty() && trace.fail()) {
        Log::error("Trace part " + tracePart(dataRoot, worker) + " couldn't be written: " + std::strerror(errno));
        ok = false;
    }
    ::close(results);
    ::close(tasks);
    // _exit runs no destructors and flushes no streams, so what is still wanted is written out by
    // hand.
    std::cerr.flush();
    ::_exit(ok ? 0 : 1);
}

// Concatenates the workers' trace parts, match by match, into the trace file.
bool mergeTraces(const SimulationOptions& options, const fs::path& dataRoot, int workers) {
    // The map sorts by match number; within a match the lines keep their order, since one worker
    // plays the whole match.
    std::map<int, std::string> byMatch;
    for (int w = 0; w < workers; ++w) {
        const std::string part = tracePart(dataRoot, w);
        std::ifstream in(part);
        for (std::string line; std::getline(in, line);) {
            // Every line starts with {"match":N,...
            const auto colon = line.find(':');
            // In {"match":12,"... the first colon precedes 12, and atoi stops at the comma. A line
            // with no colon goes under -1 and so comes first.
            const int match = colon == std::string::npos ? -1 : std::atoi(line.c_str() + colon + 1);
            byMatch[match] += line + '\n';
        }
        std::error_code ec;
        fs::remove(part, ec);
    }
    std::ofstream out(options.traceFile, std::ios::trunc);
    for (const auto& [match, lines] : byMatch) out << lines;
    out.close();
    if (out.fail()) Log::error("Trace file " + options.traceFile + " couldn't be written: " + std::strerror(errno));
    return !out.fail();
}

// Marks the descriptor closed, so a second call does nothing; the feeding, the reading and the
// final loop may all close the same one.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

fs::path workerHome(const fs::path& dataRoot, int worker) { return dataRoot / ("worker-" + std::to_string(worker)); }

bool playUnit(const Unit& unit, const SimulationOptions& options, const fs::path& home, const fs::path& dataRoot,
              std::ostream* trace, const std::function<bool(MatchResult&)>& played) {
    const fs::path folder = home / "unit";
    // A simulated player keeps one folder for its levels; a lone match gets its own.
    if (unit.player >= 0 && !enterFreshFolder(folder, dataRoot, options.startSave)) return false;
    for (int i = unit.firstMatch; i < unit.firstMatch + unit.matches; ++i) {
        if (unit.player < 0 && !enterFreshFolder(folder, dataRoot, options.startSave)) return false;
        // The seed follows from the match number alone: with seed 100, match 7 gets 107 whichever
        // worker plays it.
        MatchResult r = runMatch(i, options.seed + std::uint64_t(i), options, trace);
        r.player = unit.player;
        if (!played(r)) return false;
    }
    return true;
}

bool runInWorkers(const SimulationOptions& options, const RunPlan& plan, std::ostream& out, RunTally& tally,
                  Progress& progress) {
    if (!options.traceFile.empty()) {
        // Finds an unwritable path before any match is played. It also empties the file, which
        // mergeTraces opens again at the end.
        std::ofstream probe(options.traceFile, std::ios::trunc);
        if (!probe) {
            Log::error("Trace file " + options.traceFile + " couldn't be opened");
            return false;
        }
    }
    const fs::path dataRoot = engine::DataFolder::path();
    // No more workers than units: 8 jobs for 3 units start 3.
    const int wanted = std::min(options.jobs, int(plan.units.size()));
    std::vector<Worker> workers;
    // fork copies whatever is still buffered, so text left here could come out twice.
    out.flush();
    std::cout.flush();
    std::cerr.flush();
    // A worker that died must not take the parent with it when it is handed a unit.
    struct sigaction ignore{}, kept{};
    // A write to a dead worker's pipe now returns an error that writeAll reports; the earlier
    // action is put back at the end.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &kept);
    for (int w = 0; w < wanted; ++w) {
        int tasks[2], back[2];
        if (::pipe(tasks) != 0) {
            Log::error("Simulation worker " + std::to_string(w) + " couldn't get a pipe");
            break;
        }
        if (::pipe(back) != 0) {
            ::close(tasks[0]);
            ::close(tasks[1]);
            Log::error("Simulation worker " + std::to_string(w) + " couldn't get a pipe");
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(tasks[1]);
            ::close(back[0]);
            // The child inherits the parent's ends of the earlier workers' pipes. If worker 1 kept
            // the write end of worker 0's tasks, worker 0 would not see its pipe end when the
            // parent closes it.
            for (Worker& other : workers) {
                closeFd(other.tasks);
                closeFd(other.results);
            }
            workerMain(w, options, plan, dataRoot, tasks[0], back[1]);
        }
        ::close(tasks[0]);
        ::close(back[1]);
        if (pid < 0) {
            ::close(tasks[1]);
            ::close(back[0]);
            Log::error("Simulation worker " + std::to_string(w) + " couldn't be started");
            break;
        }
        workers.push_back({pid, tasks[1], back[0], {}, 0});
    }
    // Workers that did start still play the units, but the run counts as failed.
    bool ok = int(workers.size()) == wanted;

    std::size_t nextUnit = 0;
    // Hands the worker the next unit, or tells it there is none left.
    auto feed = [&](Worker& w) {
        // nextUnit moves on only after a successful write, so a unit that a dead worker couldn't
        // take goes to the next one that asks.
        if (nextUnit < plan.units.size() && w.tasks >= 0 &&
            writeAll(w.tasks, std::to_string(nextUnit) + "\n")) {
            w.awaited = plan.units[nextUnit++].matches;
            return;
        }
        closeFd(w.tasks);
    };
    for (Worker& w : workers) feed(w);

    std::map<int, MatchResult> done;
    int nextToPrint = plan.firstMatch;
    int received = 0;
    // Counts the result pipes that haven't ended; the loop runs until each worker has closed its
    // own.
    int open = int(workers.size());
    while (open > 0) {
        std::vector<pollfd> polls;
        for (const Worker& w : workers)
            if (w.results >= 0) polls.push_back({w.results, POLLIN, 0});
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            Log::error("Waiting for the simulation workers failed");
            ok = false;
            break;
        }
        for (Worker& w : workers) {
            if (w.results < 0) continue;
            // Looked up by descriptor, because closed pipes are left out of `polls` and its
            // positions don't match those in `workers`.
            const auto it = std::find_if(polls.begin(), polls.end(), [&](const pollfd& p) { return p.fd == w.results; });
            if (it == polls.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = ::read(w.results, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // Reached on a normal exit and on a crash alike. Matches lost in a crash show up in
            // the tally, and a failed worker in its exit status.
            if (n <= 0) {
                closeFd(w.results);
                closeFd(w.tasks);
                --open;
                continue;
            }
            w.pending.append(buf, std::size_t(n));
            for (std::size_t nl; (nl = w.pending.find('\n')) != std::string::npos;) {
                const std::string line = w.pending.substr(0, nl);
                w.pending.erase(0, nl + 1);
                if (std::optional<MatchResult> r = summaryFromJson(line)) {
                    done[r->match] = std::move(*r);
                    progress.advance(++received);
                } else {
                    Log::error("A simulation worker sent an unreadable summary");
                    ok = false;
                }
                // An unreadable line counts too, or the worker would wait for a next unit that
                // never came. For a unit of 3 matches, the third line brings the next unit.
                if (--w.awaited == 0) feed(w);
            }
        }
        // Only the summaries that arrived ahead of an earlier match are held.
        for (auto it = done.find(nextToPrint); it != done.end(); it = done.find(++nextToPrint)) {
            out << (options.json ? summaryJson(it->second) : summaryLine(it->second)) << '\n' << std::flush;
            tally.add(it->second);
            done.erase(it);
        }
    }

    for (Worker& w : workers) {
        // After a failed poll the pipes are still open here. Closing them first lets a worker run
        // out of tasks, so the wait below can end.
        closeFd(w.tasks);
        closeFd(w.results);
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A worker killed by a signal has no exit status and counts as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Log::error("Simulation worker (pid " + std::to_string(w.pid) + ") failed");
            ok = false;
        }
    }
    ::sigaction(SIGPIPE, &kept, nullptr);
    // Catches matches that were never received or were held behind a missing one.
    if (tally.matches != plan.matchCount) ok = false;
    // Merges even when the run has failed, so the trace keeps what the started workers wrote.
    if (!options.traceFile.empty() && !mergeTraces(options, dataRoot, int(workers.size()))) ok = false;
    return ok;
}

} // namespace simulate
