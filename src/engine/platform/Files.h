#pragma once
// File operations for the player's data. Failures are logged as Errors naming
// the path and the system's reason, and reported through the return value.
// writeAllText is crash-safe: after a crash or power loss the file holds
// either its old or its new content, never a mix or nothing.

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

class Files {
public:
    // True for an existing regular file (or a link to one).
    static bool exists(const std::filesystem::path& path);
    // The whole file; empty when it cannot be read. A file that does not
    // exist is not an error and is not logged.
    static std::optional<std::string> readAllText(const std::filesystem::path& path);
    // Replaces the file through a uniquely named temporary file in the same
    // folder (write, fsync, rename, fsync the folder). On failure the old file
    // is left as it was, the temporary file is removed, and false is returned.
    // The folder must exist.
    static bool writeAllText(const std::filesystem::path& path, std::string_view text);
    // True when the file is gone afterwards (also when it never existed).
    static bool remove(const std::filesystem::path& path);
    // Renames, replacing an existing target file; both must be on one file system.
    static bool move(const std::filesystem::path& from, const std::filesystem::path& to);

    // Test hook: called at each WriteStep; returning true stops the write
    // right there, leaving the disk as a crash would (writeAllText returns
    // false). Pass an empty function to remove it.
    using CrashHook = std::function<bool(WriteStep)>;
    static void setCrashHook(CrashHook hook);
};

} // namespace engine
