#pragma once
// Things a player's data folder can hold in place of a file: the kinds of
// entry a reader must refuse without hanging, reading outside the folder or
// losing them. Each plants itself at a path; `kept` checks that what a
// reader moved aside is still that very entry.

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace engine::test {

struct HostileEntry {
    const char* name;
    void (*plant)(const std::filesystem::path& at, const std::filesystem::path& outside);
    bool (*kept)(const std::filesystem::path& aside, const std::filesystem::path& outside);
};

namespace hostile {

namespace fs = std::filesystem;

inline std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file outside the folder that a link points at; its content must never reach the game.
inline const char* kOutsideText = "outside the data folder";

inline void outsideFile(const fs::path& outside) {
    std::ofstream(outside / "target", std::ios::binary) << kOutsideText;
}

inline bool isLinkTo(const fs::path& p, const fs::path& target) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(p, ec)) && fs::read_symlink(p, ec) == target;
}

} // namespace hostile

// Entries that are never a readable file of the folder, whatever their content.
inline std::vector<HostileEntry> hostileEntries() {
    namespace fs = std::filesystem;
    using namespace hostile;
    return {
        {"FIFO", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); },
         [](const fs::path& aside, const fs::path&) {
             std::error_code ec;
             return fs::is_fifo(fs::symlink_status(aside, ec));
         }},
        {"folder",
         [](const fs::path& at, const fs::path&) {
             fs::create_directory(at);
             std::ofstream(at / "inside") << "kept";
         },
         [](const fs::path& aside, const fs::path&) { return read(aside / "inside") == "kept"; }},
        {"link to /dev/zero", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); },
         [](const fs::path& aside, const fs::path&) { return isLinkTo(aside, "/dev/zero"); }},
        {"link out of the folder",
         [](const fs::path& at, const fs::path& outside) {
             outsideFile(outside);
             fs::create_symlink(outside / "target", at);
         },
         [](const fs::path& aside, const fs::path& outside) {
             return isLinkTo(aside, outside / "target") && read(outside / "target") == kOutsideText;
         }},
        {"relative link out of the folder",
         [](const fs::path& at, const fs::path& outside) {
             outsideFile(outside);
             fs::create_symlink(fs::relative(outside / "target", at.parent_path()), at);
         },
         [](const fs::path& aside, const fs::path& outside) {
             return read(outside / "target") == kOutsideText && fs::is_symlink(fs::symlink_status(aside));
         }},
        // Sparse: 300 MB that cost no disk.
        {"huge",
         [](const fs::path& at, const fs::path&) {
             std::ofstream(at, std::ios::binary) << "{";
             fs::resize_file(at, 300u << 20);
         },
         [](const fs::path& aside, const fs::path&) {
             std::error_code ec;
             return fs::file_size(aside, ec) == (300u << 20);
         }},
    };
}

} // namespace engine::test
