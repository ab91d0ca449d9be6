/*
 * Works out where persistent data lives. An override set through setPath wins; otherwise the
 * folder is derived from the environment again on each call, so nothing is cached. The other
 * methods build on path(), and only ensureExists touches the disk to create the folder.
 */
#include "engine/platform/DataFolder.h"

#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "spintops";

// Guards g_override, where an empty path means that no override is set.
std::mutex g_mutex;
fs::path g_override;

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Services and some sandboxes run without HOME; the password database still knows.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, leaving found null. The result points
    // into buffer, so it is copied into the returned string before buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

} // namespace

fs::path DataFolder::defaultPath() {
    // Relative values are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / kFolderName;
    }
    std::string home = homeFolder();
    // With HOME=/home/player this gives /home/player/.local/share/spintops.
    if (!home.empty()) return fs::path(home) / ".local" / "share" / kFolderName;
    std::error_code ec;
    // If the working folder cannot be read, current_path returns an empty path and the fallback is
    // the relative ".spintops".
    fs::path fallback = fs::current_path(ec) / ("." + std::string(kFolderName));
    Log::warning("DataFolder: no home folder; using '" + fallback.string() + "'");
    return fallback;
}

fs::path DataFolder::path() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty()) return g_override;
    }
    return defaultPath();
}

void DataFolder::setPath(const fs::path& path) {
    fs::path chosen;
    if (!path.empty()) {
        // Absolute now, so a later change of the working folder cannot move it.
        std::error_code ec;
        chosen = fs::absolute(path, ec);
        if (ec) chosen = path;
        // Resolves dots by text alone: /data/a/../b becomes /data/b, without looking at links.
        chosen = chosen.lexically_normal();
    }
    std::lock_guard lock(g_mutex);
    g_override = std::move(chosen);
}

bool DataFolder::ensureExists() {
    fs::path folder = path();
    if (Folders::create(folder)) return true;
    Log::error("DataFolder: the data folder '" + folder.string() + "' is not available");
    return false;
}

// Only joins the paths; the folder may not exist until ensureExists has run.
fs::path DataFolder::file(std::string_view name) { return path() / fs::path(name); }

} // namespace engine
