#include "engine/platform/Files.h"

#include "engine/platform/Log.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::mutex g_hookMutex;
std::shared_ptr<const Files::CrashHook> g_crashHook;

bool crashAt(WriteStep step) {
    std::shared_ptr<const Files::CrashHook> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_crashHook;
    }
    return hook && (*hook)(step);
}

const char* stepName(WriteStep step) {
    switch (step) {
    case WriteStep::AfterTempWrite: return "writing the temporary file";
    case WriteStep::AfterFsync: return "flushing the temporary file";
    case WriteStep::AfterRename: return "renaming";
    }
    return "?";
}

std::string reason(int error) { return std::error_code(error, std::generic_category()).message(); }

void logFailure(std::string_view action, const fs::path& path, std::string_view why) {
    Log::error("Files: cannot " + std::string(action) + " '" + path.string() + "': " + std::string(why));
}

// Closes on scope exit unless released; keeps every early return leak-free.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

bool writeAll(int fd, std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

// Hidden, and unique across threads and processes; O_EXCL guards the rest.
fs::path tempPathFor(const fs::path& target, unsigned attempt) {
    static std::atomic<unsigned long> counter{0};
    std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1)) + "-" + std::to_string(attempt);
    return target.parent_path() / name;
}

} // namespace

void Files::setCrashHook(CrashHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_crashHook = hook ? std::make_shared<const CrashHook>(std::move(hook)) : nullptr;
}

bool Files::exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> Files::readAllText(const fs::path& path) {
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) logFailure("read", path, reason(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        logFailure("read", path, reason(errno));
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        logFailure("read", path, "it is a folder");
        return std::nullopt;
    }
    std::string text;
    if (info.st_size > 0) text.reserve(std::size_t(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            logFailure("read", path, reason(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, std::size_t(n));
    }
    return text;
}

bool Files::writeAllText(const fs::path& path, std::string_view text) {
    if (!path.has_filename()) {
        logFailure("write", path, "the path names no file");
        return false;
    }
    const fs::path target = path.has_parent_path() ? path : fs::path(".") / path;

    FileDescriptor file;
    fs::path temp;
    for (unsigned attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        temp = tempPathFor(target, attempt);
        file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST) break;
    }
    if (file.fd < 0) {
        logFailure("write", path, reason(errno));
        return false;
    }

    // Simulated crashes leave the temporary file behind, as a real one would.
    auto fail = [&](int error) {
        if (file.fd >= 0) ::close(file.release());
        ::unlink(temp.c_str());
        logFailure("write", path, reason(error));
        return false;
    };
    auto crash = [&](WriteStep step) {
        if (file.fd >= 0) ::close(file.release());
        Log::warning("Files: simulated crash after " + std::string(stepName(step)) + " for '" + path.string() + "'");
        return false;
    };

    // Keep the permissions the player (or a tool) gave the old file.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(file.fd, old.st_mode & 07777);

    if (!writeAll(file.fd, text)) return fail(errno);
    if (crashAt(WriteStep::AfterTempWrite)) return crash(WriteStep::AfterTempWrite);
    if (::fsync(file.fd) != 0) return fail(errno);
    if (::close(file.release()) != 0) return fail(errno);
    if (crashAt(WriteStep::AfterFsync)) return crash(WriteStep::AfterFsync);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    if (crashAt(WriteStep::AfterRename)) return crash(WriteStep::AfterRename);

    // The new content is in place; only its durability is in doubt now, so a
    // failure here is a Warning and the write still counts. EINVAL means the
    // file system does not sync folders.
    FileDescriptor folder{::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd < 0 || (::fsync(folder.fd) != 0 && errno != EINVAL)) {
        Log::warning("Files: cannot flush the folder of '" + path.string() + "': " + reason(errno));
    }
    return true;
}

bool Files::remove(const fs::path& path) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return true;
    if (status.type() == fs::file_type::directory) {
        logFailure("remove", path, "it is a folder");
        return false;
    }
    if (!fs::remove(path, ec) && ec) {
        logFailure("remove", path, ec.message());
        return false;
    }
    return true;
}

bool Files::move(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::is_directory(to, ec)) {
        logFailure("move '" + from.string() + "' to", to, "the target is a folder");
        return false;
    }
    fs::rename(from, to, ec);
    if (ec) {
        logFailure("move '" + from.string() + "' to", to, ec.message());
        return false;
    }
    return true;
}

} // namespace engine
