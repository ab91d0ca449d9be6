/*
 * Creates, deletes, lists and compares folders, with the data folder's link rule checked before
 * anything is created, deleted or listed. It leans on Files::syncFolder to make new folders
 * durable, while Files in turn uses list for its sweep and contains to judge where an opened file
 * lies. Nothing is kept between calls.
 */
#include "engine/platform/Folders.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

void logFailure(std::string_view action, const fs::path& path, std::string_view why) {
    Log::error("Folders: cannot " + std::string(action) + " '" + path.string() + "': " + std::string(why));
}

bool staysInside(std::string_view action, const fs::path& path, LinkUse use) {
    std::string why;
    if (DataFolder::keepsInside(path, use, &why)) return true;
    logFailure(action, path, why);
    return false;
}

} // namespace

bool Folders::exists(const fs::path& path) {
    std::error_code ec;
    // Follows links, so a link to a folder counts; an error such as a denied parent reads as
    // false.
    return fs::is_directory(path, ec);
}

bool Folders::create(const fs::path& path) {
    if (path.empty()) {
        logFailure("create", path, "the path is empty");
        return false;
    }
    if (!staysInside("create", path, LinkUse::Through)) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    // The topmost missing folder first; each new one is flushed into its
    // parent, so a power cut cannot take a folder back with files in it.
    std::vector<fs::path> missing;
    // Walks up until something exists: for "a/b/c" with only "a" there, it collects "a/b/c" and
    // "a/b". The links themselves are looked at, so a dangling one ends the walk. The inner test
    // stops at a root, which is its own parent.
    for (fs::path p = path; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // False without an error means the folder is already there, perhaps made by another
        // process meanwhile, and the loop goes on.
        if (!fs::create_directory(*it, ec) && ec) {
            logFailure("create", path, ec.message());
            return false;
        }
        Files::syncFolder(it->has_parent_path() ? it->parent_path() : fs::path("."));
    }
    if (!fs::is_directory(path, ec)) {
        logFailure("create", path, "a file is in the way");
        return false;
    }
    return true;
}

bool Folders::deleteRecursive(const fs::path& path) {
    // A bad path here would take the player's whole disk with it.
    std::error_code ec;
    // Resolved first so that a root in disguise is caught, such as "/home/.." or a link to "/".
    const fs::path whole = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (path.empty() || ec || whole == whole.root_path()) {
        logFailure("delete", path, "refusing to delete an empty path or a root");
        return false;
    }
    if (!staysInside("delete", path, LinkUse::Entry)) return false;
    fs::file_status status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return true;
    // The status does not follow links, so a link to a folder is refused here and its target stays
    // untouched.
    if (status.type() != fs::file_type::directory) {
        logFailure("delete", path, "it is not a folder");
        return false;
    }
    // Links inside the tree are removed as entries, not followed. After a failure part of the tree
    // may already be gone.
    fs::remove_all(path, ec);
    if (ec) {
        logFailure("delete", path, ec.message());
        return false;
    }
    return true;
}

// Comparing whole elements keeps "/data/spin" from containing "/data/spintops", as a plain text
// prefix would. Nothing is resolved here, so ".." is just another element.
bool Folders::contains(const fs::path& outer, const fs::path& inner) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue; // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

std::vector<fs::path> Folders::list(const fs::path& path) {
    std::vector<fs::path> entries;
    if (!staysInside("list", path, LinkUse::Through)) return entries;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) {
        if (ec != std::errc::no_such_file_or_directory) logFailure("list", path, ec.message());
        return entries;
    }
    // Range-for would use the throwing increment.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        entries.push_back(it->path());
    }
    // An error midway is logged, but the entries found up to then are still returned.
    if (ec) logFailure("list", path, ec.message());
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace engine
