#pragma once
// File operations for the player's data. Failures are logged as Errors naming
// the path and the system's reason, and reported through the return value.
// writeAllText is crash-safe: after a crash or power loss the file holds
// either its old or its new content, never a mix or nothing.
// In the data folder every operation keeps DataFolder::keepsInside's rule:
// one that would go through a link out of it is refused (logged).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Points in writeAllText where a test can simulate the process dying.
enum class WriteStep {
    AfterTempWrite, // temporary file written, not yet flushed to the device
    AfterFsync,     // temporary file flushed and closed, not yet renamed
    AfterRename,    // renamed over the target, folder not yet flushed
};

// What a bounded read found. Anything but Ok and Missing means the path
// holds something that is not a readable file of ours.
struct FileRead {
    enum class Status {
        Ok,
        Missing,       // nothing there (a dangling link counts as nothing)
        NotAFile,      // a folder, FIFO, device or socket
        TooLarge,      // more than the caller's limit
        OutsideFolder, // a link that leads out of the folder the caller trusts
        Failed,        // the system refused (permissions, I/O error)
    };
    Status status = Status::Missing;
    std::string text;
    std::string reason; // why, for every status but Ok and Missing

    bool ok() const { return status == Status::Ok; }
    bool missing() const { return status == Status::Missing; }
};

class Files {
public:
    // True for an existing regular file (or a link to one).
    static bool exists(const std::filesystem::path& path);
    // Ample for any settings or profile file; no reader takes more by default.
    static constexpr std::uintmax_t kDefaultReadLimit = 16u << 20;

    // The whole of a regular file, read as readRegular does; empty when it
    // cannot be read (logged: a FIFO, device or folder, more than maxBytes).
    // A file that does not exist is not an error and is not logged.
    static std::optional<std::string> readAllText(const std::filesystem::path& path,
                                                  std::uintmax_t maxBytes = kDefaultReadLimit);
    // Reads a regular file of at most maxBytes without ever blocking (a FIFO
    // or device in its place is NotAFile) and logs nothing. With `within`,
    // the file actually opened must lie inside that folder once every link
    // is resolved; a file in the data folder is read as if `within` were the
    // data folder.
    static FileRead readRegular(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                const std::filesystem::path& within = {});
    // Replaces the file through a uniquely named temporary file in the same
    // folder (write, fsync, rename, fsync the folder). On failure the old file
    // is left as it was, the temporary file is removed, false is returned and
    // `why` (when given) says what the system refused. The folder must exist.
    // A link at the path is replaced, never written through.
    static bool writeAllText(const std::filesystem::path& path, std::string_view text, std::string* why = nullptr);
    // True when the file is gone afterwards (also when it never existed). A
    // link is removed itself. The folder is flushed afterwards.
    static bool remove(const std::filesystem::path& path);
    // Renames, replacing an existing target file; both must be on one file
    // system. Both folders are flushed afterwards.
    static bool move(const std::filesystem::path& from, const std::filesystem::path& to);
    // Moves whatever is at `path` (file, folder or link, never followed) to
    // the first free name of "<path><suffix>", "<path><suffix>.2", ... up to
    // maxCopies; an existing copy is never replaced. None (logged) when every
    // name is taken or the move failed; the original then stays in place.
    static std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path, std::string_view suffix,
                                                          int maxCopies = 1000);
    // Removes temporary files that writeAllText left for `target` in a crash:
    // those of processes that are gone (or of this one, which writes nothing
    // in the background) and any older than an hour. Returns how many.
    static int sweepTemporaryFiles(const std::filesystem::path& target);
    // fsync of a folder, so that entries created, renamed or removed in it
    // survive a power cut. False (logged as a Warning) when it could not be done.
    static bool syncFolder(const std::filesystem::path& folder);

    // Test hook: called at each WriteStep; returning true stops the write
    // right there, leaving the disk as a crash would (writeAllText returns
    // false). Pass an empty function to remove it.
    using CrashHook = std::function<bool(WriteStep)>;
    static void setCrashHook(CrashHook hook);
    // Test hook: told of every folder flushed, once the flush succeeded, so a
    // test can see that a change to a folder is made durable. Empty removes it.
    using FolderSyncHook = std::function<void(const std::filesystem::path& folder)>;
    static void setFolderSyncHook(FolderSyncHook hook);
};

} // namespace engine
