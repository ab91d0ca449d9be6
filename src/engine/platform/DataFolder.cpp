#include "engine/platform/DataFolder.h"

#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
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

// Where an absolute path leads once every link in it is followed, including
// a dangling one (creating a file through it creates its target, and
// weakly_canonical would stop there). Empty for a loop of links.
fs::path followLinks(const fs::path& path) {
    std::vector<fs::path> pending(path.begin(), path.end());
    std::reverse(pending.begin(), pending.end());
    fs::path at = "/";
    int links = 0;
    while (!pending.empty()) {
        const fs::path part = std::move(pending.back());
        pending.pop_back();
        if (part == "/") {
            at = "/";
        } else if (part == "..") {
            at = at.parent_path();
        } else if (!part.empty() && part != ".") {
            const fs::path next = at / part;
            std::error_code ec;
            if (!fs::is_symlink(fs::symlink_status(next, ec))) {
                at = next;
                continue;
            }
            const fs::path target = fs::read_symlink(next, ec);
            if (ec || ++links > 40) return {};
            // The link's elements replace it; a relative one starts where the link is.
            for (auto it = std::make_reverse_iterator(target.end()); it != std::make_reverse_iterator(target.begin());
                 ++it)
                pending.push_back(*it);
        }
    }
    return at;
}

} // namespace

bool DataFolder::keepsInside(const fs::path& path, LinkUse use, std::string* why) {
    const fs::path root = DataFolder::path();
    std::error_code ec;
    const fs::path whole = fs::absolute(path, ec).lexically_normal();
    if (ec || !Folders::contains(root, whole) || whole.lexically_relative(root) == ".") return true;
    const fs::path checked = use == LinkUse::Entry ? whole.parent_path() : whole;
    const fs::path leadsTo = followLinks(checked);
    const fs::path realRoot = followLinks(root);
    if (!leadsTo.empty() && !realRoot.empty() && Folders::contains(realRoot, leadsTo)) return true;
    if (why) {
        *why = leadsTo.empty() ? "its links go round in a loop"
                               : "it leads out of the data folder '" + root.string() + "' (to '" + leadsTo.string() + "')";
    }
    return false;
}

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
