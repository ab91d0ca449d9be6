#pragma once
// A data folder for targets that go through the file system, on tmpfs where
// there is one (fsync there is nearly free), emptied before every input.

#include "engine/platform/DataFolder.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fuzz {

inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path(ec);
        return base / ("spintops-fuzz-" + std::to_string(::getpid()));
    }();
    return folder;
}

// Empties the folder and makes it the data folder.
inline void freshScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(scratchFolder(), ec);
    std::filesystem::create_directories(scratchFolder(), ec);
    engine::DataFolder::setPath(scratchFolder());
}

inline void removeScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(scratchFolder(), ec);
}

} // namespace fuzz
