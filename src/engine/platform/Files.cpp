/*
 * Reads, replaces, moves and removes single files through POSIX calls and std::filesystem,
 * reporting failures by return value. A write fills a temporary file beside its target, flushes it
 * and renames it over the target. The temporary name carries the writer's pid, which
 * sweepTemporaryFiles later reads back to tell a leftover from a write in progress. Successful
 * renames and removals go on to syncFolder, so that the changed entries survive a power cut. The
 * two test hooks are shared between threads and guarded by one mutex.
 */
#include "engine/platform/Files.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::mutex g_hookMutex;
std::shared_ptr<const Files::CrashHook> g_crashHook;
std::shared_ptr<const Files::FolderSyncHook> g_syncHook;

// The hook is copied under the lock but called outside it, so it may itself install or remove
// hooks without a deadlock, and it stays alive if another thread replaces it meanwhile.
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

// Callers pass errno at once, before another system call can overwrite it.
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
    // Gives up ownership so that a caller can close the descriptor itself and see the result,
    // without the destructor closing the same number again.
    int release() { return std::exchange(fd, -1); }
};

// A write may take only part of the text: if 4096 of 10000 bytes go out, p moves on by 4096 and
// the loop retries with the 5904 left. Empty text succeeds without a write. On failure errno is
// left for the caller.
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

// For "save.json" this gives ".save.json.tmp-". The writer and the sweep both build on it, so a
// change here must suit both.
std::string tempPrefixFor(const fs::path& target) { return "." + target.filename().string() + ".tmp-"; }

// Hidden, and unique across threads and processes; O_EXCL guards the rest.
// The writer's pid comes first, so a sweep can tell whose it is.
fs::path tempPathFor(const fs::path& target, unsigned attempt) {
    static std::atomic<unsigned long> counter{0};
    // Process 4242 writing "save.json" for the first time gets ".save.json.tmp-4242-0-0". The pid
    // must directly follow the prefix, because the sweep parses it from there.
    std::string name = tempPrefixFor(target) + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1)) + "-" + std::to_string(attempt);
    // The temporary file shares the target's folder because rename cannot cross file systems.
    return target.parent_path() / name;
}

// A bare file name has an empty parent path, which cannot be opened or listed, so the current
// folder stands in for it.
fs::path folderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The data folder's rule on links, logged where it refuses.
bool staysInside(std::string_view action, const fs::path& path, LinkUse use) {
    std::string why;
    if (DataFolder::keepsInside(path, use, &why)) return true;
    logFailure(action, path, why);
    return false;
}

FileRead refused(FileRead::Status status, std::string reason) {
    FileRead r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

} // namespace

void Files::setCrashHook(CrashHook hook) {
    std::lock_guard lock(g_hookMutex);
    // An empty function is stored as a null pointer, so crashAt needs to test only the pointer.
    g_crashHook = hook ? std::make_shared<const CrashHook>(std::move(hook)) : nullptr;
}

void Files::setFolderSyncHook(FolderSyncHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_syncHook = hook ? std::make_shared<const FolderSyncHook>(std::move(hook)) : nullptr;
}

bool Files::exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> Files::readAllText(const fs::path& path, std::uintmax_t maxBytes) {
    FileRead r = readRegular(path, maxBytes);
    if (r.ok()) return std::move(r.text);
    if (!r.missing()) logFailure("read", path, r.reason);
    return std::nullopt;
}

FileRead Files::readRegular(const fs::path& path, std::uintmax_t maxBytes, const fs::path& within) {
    // A path the link rule refuses is not rejected here but read again with the data folder as
    // `within`, so that the verdict rests on the file actually opened. A dangling link therefore
    // comes out as Missing.
    if (within.empty() && !DataFolder::keepsInside(path, LinkUse::Through)) {
        return readRegular(path, maxBytes, DataFolder::path());
    }
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for ever.
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        // ENOTDIR means a parent in the path is a file, so nothing can exist at the path either.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return refused(FileRead::Status::Failed, reason(errno));
    }
    if (!within.empty()) {
        // What was opened, not what the path said a moment ago: no link can be swapped in between.
        std::error_code ec;
        const fs::path opened = fs::read_symlink("/proc/self/fd/" + std::to_string(file.fd), ec);
        // The opened path is fully resolved, so the folder must be too: with a data folder that is
        // a link to /mnt/d, an opened /mnt/d/x would otherwise seem to lie outside.
        const fs::path folder = fs::weakly_canonical(fs::absolute(within, ec), ec);
        // When the descriptor's path cannot be read, `opened` is empty and the file counts as
        // outside.
        if (opened.empty() || !Folders::contains(folder, opened)) {
            return refused(FileRead::Status::OutsideFolder,
                           "it links out of '" + within.string() + "' (to '" + opened.string() + "')");
        }
    }
    struct stat info {};
    // Asked of the descriptor, not the path, so the file checked is the one read below.
    if (::fstat(file.fd, &info) != 0) return refused(FileRead::Status::Failed, reason(errno));
    if (S_ISDIR(info.st_mode)) return refused(FileRead::Status::NotAFile, "it is a folder");
    if (!S_ISREG(info.st_mode)) return refused(FileRead::Status::NotAFile, "it is not a regular file");
    if (std::uintmax_t(info.st_size) > maxBytes) {
        return refused(FileRead::Status::TooLarge, "it holds " + std::to_string(info.st_size) +
                                                       " bytes, more than the " + std::to_string(maxBytes) + " allowed");
    }
    // Back to blocking reads: a regular file never waits, but some file systems dislike O_NONBLOCK.
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    FileRead r;
    r.status = FileRead::Status::Ok;
    // The size only saves reallocations; the loop reads until end of file whatever fstat said.
    if (info.st_size > 0) r.text.reserve(std::size_t(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refused(FileRead::Status::Failed, reason(errno));
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (r.text.size() + std::size_t(n) > maxBytes) {
            return refused(FileRead::Status::TooLarge, "it grew past the " + std::to_string(maxBytes) + " bytes allowed");
        }
        r.text.append(buffer, std::size_t(n));
    }
    return r;
}

bool Files::writeAllText(const fs::path& path, std::string_view text, std::string* why) {
    auto report = [&](const std::string& r) {
        if (why) *why = r;
        logFailure("write", path, r);
        return false;
    };
    if (!path.has_filename()) return report("the path names no file");
    // The "./" gives a bare name a parent folder, which the temporary path and the final
    // syncFolder both need.
    const fs::path target = path.has_parent_path() ? path : fs::path(".") / path;
    if (std::string outside; !DataFolder::keepsInside(target, LinkUse::Entry, &outside)) return report(outside);
    // The rename below replaces whatever is there. A device is never ours to
    // replace: as root, `--mediation-state /dev/full` made the machine's
    // /dev/full a plain file. (A FIFO left where a file of ours belongs is
    // replaced, on purpose.)
    if (struct stat info {}; ::stat(target.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)))
        return report("it is a device, not a regular file");

    FileDescriptor file;
    fs::path temp;
    for (unsigned attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        temp = tempPathFor(target, attempt);
        file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another attempt; other errors would come back under a new
        // name as well.
        if (file.fd < 0 && errno != EEXIST) break;
    }
    if (file.fd < 0) return report(reason(errno));

    // Simulated crashes leave the temporary file behind, as a real one would.
    auto fail = [&](int error) {
        // Released as it is closed, so the destructor does not close the number a second time.
        if (file.fd >= 0) ::close(file.release());
        ::unlink(temp.c_str());
        return report(reason(error));
    };
    auto crash = [&](WriteStep step) {
        if (file.fd >= 0) ::close(file.release());
        Log::warning("Files: simulated crash after " + std::string(stepName(step)) + " for '" + path.string() + "'");
        if (why) *why = "simulated crash after " + std::string(stepName(step));
        return false;
    };

    // Keep the permissions the player (or a tool) gave the old file; a link's target is none of ours.
    struct stat old {};
    // The mask drops the file type bits: 0100600 becomes 0600. It is applied before the text goes
    // in, so a private file's content does not sit under the wider mode given at creation.
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(file.fd, old.st_mode & 07777);

    if (!writeAll(file.fd, text)) return fail(errno);
    if (crashAt(WriteStep::AfterTempWrite)) return crash(WriteStep::AfterTempWrite);
    // The content must be on the device before the rename; otherwise a power cut could leave the
    // new name on a file whose data never arrived.
    if (::fsync(file.fd) != 0) return fail(errno);
    // Some file systems report a write error only at close, so the result counts. The descriptor
    // is released first because it is not to be closed again even when close fails.
    if (::close(file.release()) != 0) return fail(errno);
    if (crashAt(WriteStep::AfterFsync)) return crash(WriteStep::AfterFsync);
    // Rename swaps the entry in one step, so a reader that opens the target finds the old file or
    // the new one.
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    if (crashAt(WriteStep::AfterRename)) return crash(WriteStep::AfterRename);

    // The new content is in place; only its durability is in doubt now, so a
    // failure here is a Warning and the write still counts. EINVAL means the
    // file system does not sync folders.
    syncFolder(target.parent_path());
    return true;
}

bool Files::syncFolder(const fs::path& folder) {
    // EINVAL means the file system does not sync folders.
    FileDescriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // If the open failed, fsync is not called, so errno still holds the reason from open.
    if (dir.fd < 0 || (::fsync(dir.fd) != 0 && errno != EINVAL)) {
        Log::warning("Files: cannot flush the folder '" + folder.string() + "': " + reason(errno));
        return false;
    }
    std::shared_ptr<const FolderSyncHook> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_syncHook;
    }
    if (hook) (*hook)(folder);
    return true;
}

bool Files::remove(const fs::path& path) {
    if (!staysInside("remove", path, LinkUse::Entry)) return false;
    std::error_code ec;
    // The status is that of the entry itself, so a link to a folder is removed as a link and not
    // refused as a folder.
    fs::file_status status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return true;
    if (status.type() == fs::file_type::directory) {
        logFailure("remove", path, "it is a folder");
        return false;
    }
    // False without an error means the entry vanished since the check, which still counts as gone.
    if (!fs::remove(path, ec) && ec) {
        logFailure("remove", path, ec.message());
        return false;
    }
    syncFolder(folderOf(path));
    return true;
}

bool Files::move(const fs::path& from, const fs::path& to) {
    if (!staysInside("move", from, LinkUse::Entry) || !staysInside("move a file to", to, LinkUse::Entry)) return false;
    std::error_code ec;
    // This check follows links, so a link to a folder is refused as a target too.
    if (fs::is_directory(to, ec)) {
        logFailure("move '" + from.string() + "' to", to, "the target is a folder");
        return false;
    }
    fs::rename(from, to, ec);
    if (ec) {
        logFailure("move '" + from.string() + "' to", to, ec.message());
        return false;
    }
    // The target's folder goes first, so the new name is flushed before the loss of the old one
    // is.
    syncFolder(folderOf(to));
    if (folderOf(from) != folderOf(to)) syncFolder(folderOf(from));
    return true;
}

std::optional<fs::path> Files::keepAside(const fs::path& path, std::string_view suffix, int maxCopies) {
    if (!staysInside("keep aside", path, LinkUse::Entry)) return std::nullopt;
    for (int n = 1; n <= maxCopies; ++n) {
        fs::path aside = path;
        // The suffix is appended to the name itself: "a.json" with ".bad" tries "a.json.bad", then
        // "a.json.bad.2". Every candidate stays in the same folder, so one flush covers both
        // names.
        aside += std::string(suffix) + (n == 1 ? std::string() : "." + std::to_string(n));
        // RENAME_NOREPLACE: a copy kept earlier is never the one replaced, even in a race.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            syncFolder(folderOf(path));
            return aside;
        }
        if (errno == EEXIST) continue;
        logFailure("keep aside", path, reason(errno));
        return std::nullopt;
    }
    logFailure("keep aside", path, "all " + std::to_string(maxCopies) + " names for copies are taken");
    return std::nullopt;
}

int Files::sweepTemporaryFiles(const fs::path& target) {
    const std::string prefix = tempPrefixFor(target);
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    for (const fs::path& entry : Folders::list(folderOf(target))) {
        const std::string name = entry.filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::error_code ec;
        if (fs::symlink_status(entry, ec).type() != fs::file_type::regular) continue;
        // Parsing stops at the dash, so "4242-0-0" gives 4242. A name without a number gives 0 and
        // is treated as having no living writer.
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 delivers nothing and only probes for the process. Just ESRCH proves it gone;
        // EPERM means it runs under another user. Our own pid counts as gone, so no write to this
        // target may be under way in another thread.
        const bool writerGone = pid <= 0 || pid == ::getpid() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        const auto written = fs::last_write_time(entry, ec);
        // The age limit catches leftovers whose pid now belongs to an unrelated process. A file
        // whose time cannot be read is not taken as old.
        const bool old = !ec && now - written > std::chrono::hours(1);
        if (!writerGone && !old) continue;
        if (::unlink(entry.c_str()) == 0) {
            ++removed;
        } else {
            logFailure("remove the leftover", entry, reason(errno));
        }
    }
    if (removed > 0) {
        syncFolder(folderOf(target));
        Log::info("Files: removed " + std::to_string(removed) + " leftover temporary file" + (removed == 1 ? "" : "s") +
                  " of '" + target.string() + "'");
    }
    return removed;
}

} // namespace engine
