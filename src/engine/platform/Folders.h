#pragma once
// Folder operations; failures are logged as Errors and reported through the
// return value. In the data folder none goes through a link out of it
// (DataFolder::keepsInside).

#include <filesystem>
#include <vector>

namespace engine {

class Folders {
public:
    static bool exists(const std::filesystem::path& path);
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool create(const std::filesystem::path& path);
    // Deletes the folder and everything in it; true when it is gone afterwards
    // (also when it never existed). Refuses an empty path, a file system root
    // and paths that are not folders.
    static bool deleteRecursive(const std::filesystem::path& path);
    // Full paths of the folder's entries (files and folders), sorted by name;
    // empty for a folder that does not exist.
    static std::vector<std::filesystem::path> list(const std::filesystem::path& path);
    // True when `inner` is `outer` or lies below it, element by element; both
    // already absolute and resolved as the caller needs.
    static bool contains(const std::filesystem::path& outer, const std::filesystem::path& inner);
};

} // namespace engine
