#include "simulate/ScratchFolder.h"

#include "engine/platform/Log.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace simulate {
namespace fs = std::filesystem;
namespace {

constexpr const char* kPrefix = "spintops-sim-";

// The process that made a folder of ours, from its name; 0 for any other name.
pid_t ownerOf(const std::string& name) {
    if (name.rfind(kPrefix, 0) != 0) return 0;
    const char* digits = name.c_str() + std::char_traits<char>::length(kPrefix);
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    return end != digits && *end == '-' && pid > 0 ? pid_t(pid) : 0;
}

// The keeper: nothing but a read until every write end is closed, then the
// removal. It outlives the signals that end the run (they reach the whole
// process group at a Ctrl-C) and keeps none of the run's output open.
[[noreturn]] void keep(const fs::path& folder, int readEnd) {
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    if (const int null = ::open("/dev/null", O_RDWR); null >= 0) {
        for (int fd : {0, 1, 2}) ::dup2(null, fd);
        if (null > 2) ::close(null);
    }
    for (char byte;;) {
        const ssize_t n = ::read(readEnd, &byte, 1);
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    ::_exit(0);
}

} // namespace

int ScratchFolder::sweepStale(const fs::path& parent) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = ownerOf(it->path().filename().string());
        if (owner == 0 || owner == ::getpid()) continue;
        // Only a process that is certainly gone: EPERM means it runs, as someone else.
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        if (!fs::is_directory(it->symlink_status(removeError))) continue;
        fs::remove_all(it->path(), removeError);
        if (removeError) {
            engine::Log::warning("Simulate: cannot remove the stale scratch folder " + it->path().string() + ": " +
                                 removeError.message());
        } else {
            ++removed;
        }
    }
    if (removed > 0) {
        engine::Log::info("Simulate: removed " + std::to_string(removed) + " scratch folder(s) of runs that ended");
    }
    return removed;
}

std::optional<ScratchFolder> ScratchFolder::create() {
    std::error_code ec;
    const fs::path parent = fs::temp_directory_path(ec);
    if (ec) {
        engine::Log::error("Simulate: no temporary folder for the run's data: " + ec.message());
        return std::nullopt;
    }
    sweepStale(parent);
    std::string pattern = (parent / (kPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        engine::Log::error("Simulate: cannot make a scratch folder in " + parent.string() + ": " +
                           std::error_code(errno, std::generic_category()).message());
        return std::nullopt;
    }
    // Close-on-exec: only this process and its forked workers hold the write end.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        engine::Log::warning("Simulate: no keeper for the scratch folder; an interrupted run leaves it to the next");
        return ScratchFolder(pattern, -1);
    }
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        ::close(ends[1]);
        keep(pattern, ends[0]);
    }
    ::close(ends[0]);
    if (keeper < 0) {
        ::close(ends[1]);
        engine::Log::warning("Simulate: no keeper for the scratch folder; an interrupted run leaves it to the next");
        return ScratchFolder(pattern, -1);
    }
    return ScratchFolder(pattern, ends[1]);
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_keeperPipe(std::exchange(other.m_keeperPipe, -1)) {
    other.m_path.clear();
}

ScratchFolder::~ScratchFolder() {
    if (m_path.empty()) return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
    if (m_keeperPipe >= 0) ::close(m_keeperPipe);
}

} // namespace simulate
