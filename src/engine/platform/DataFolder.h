#pragma once
// The folder that holds the player's persistent data (preferences, save
// file, caches): $XDG_DATA_HOME/spintops, else ~/.local/share/spintops,
// unless the app overrides it (the --data-dir option).

#include <filesystem>
#include <string_view>

namespace engine {

class DataFolder {
public:
    static std::filesystem::path path();
    // Overrides the folder (made absolute); an empty path restores the default.
    static void setPath(const std::filesystem::path& path);
    // The default, from the environment at the time of the call.
    static std::filesystem::path defaultPath();
    // Creates the folder if needed; logs an Error and returns false on failure.
    static bool ensureExists();
    static std::filesystem::path file(std::string_view name);
};

} // namespace engine
