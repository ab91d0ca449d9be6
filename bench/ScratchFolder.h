#pragma once
// A fresh temporary folder for one benchmark, removed with everything in it
// when the benchmark ends.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const char* prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

} // namespace bench
