#pragma once
// The folder that holds the player's persistent data (preferences, save
// file, caches): $XDG_DATA_HOME/spintops, else ~/.local/share/spintops,
// unless the app overrides it (the --data-dir option).

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// How an operation uses the last element of a path: links before it are
// always gone through.
enum class LinkUse {
    Entry,   // removes, renames or replaces the entry itself, link or not
    Through, // opens, lists or creates in what the path leads to
};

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

    // The rule every reader, writer and sweeper of the data folder goes by
    // (Files and Folders apply it themselves): nothing is listed, read,
    // written, moved or deleted through a link that leads out of the data
    // folder, dangling links included. True for a path that lies outside the
    // data folder to begin with, and for the data folder itself, which may be
    // a link wherever the player likes. Otherwise `why` says where it leads.
    static bool keepsInside(const std::filesystem::path& path, LinkUse use, std::string* why = nullptr);
};

} // namespace engine
