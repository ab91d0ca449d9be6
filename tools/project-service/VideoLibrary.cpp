/*
 * Loads a folder of clips into memory once and then answers lookups by exact file name. Each entry
 * must be a regular file, have an acceptable name and fit the size limit before its bytes are
 * read; one that fails is skipped and loading goes on.
 */
#include "project-service/VideoLibrary.h"

#include "engine/platform/Log.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace project_service {
namespace {

// Campaign clips are tens of KB; anything far larger is not one of ours.
constexpr std::uintmax_t kMaxVideoBytes = 16u << 20;

// The length test must come first: for "mp4" and ".mp4" the subtraction would wrap and substr
// would throw.
bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

// Refusing a leading dot rules out "." and ".." as well as hidden files; 100 characters still
// pass, 101 do not.
bool VideoLibrary::isSafeName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

VideoLibrary VideoLibrary::load(const fs::path& folder) {
    VideoLibrary library;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        engine::Log::warning("Project service: video folder " + folder.string() + " not found; no videos are served");
        return library;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // symlink_status: a link could point anywhere, so links are not followed.
        if (!fs::is_regular_file(entry.symlink_status(ec))) continue;
        if (!isSafeName(name)) {
            engine::Log::warning("Project service: skipping video '" + name + "' (not a plain file name)");
            continue;
        }
        // file_size returns the largest uintmax_t on error, so a file whose size can't be read is
        // skipped here too.
        if (entry.file_size(ec) > kMaxVideoBytes) {
            engine::Log::warning("Project service: skipping video '" + name + "' (larger than 16 MB)");
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // A failed open leaves the stream in a fail state and lands here. An empty file does not,
        // because the failed insertion marks only the output stream, so it is stored as an empty
        // video.
        if (!in.good() && !in.eof()) {
            engine::Log::warning("Project service: video '" + name + "' couldn't be read");
            continue;
        }
        library.m_videos.emplace(name, std::make_shared<const std::string>(std::move(bytes).str()));
    }
    if (ec) engine::Log::warning("Project service: video folder " + folder.string() + ": " + ec.message());
    return library;
}

// The map's transparent comparison takes the string_view without building a string. The returned
// pointer shares ownership, so the bytes stay valid while a caller holds it.
std::shared_ptr<const std::string> VideoLibrary::find(std::string_view name) const {
    auto it = m_videos.find(name);
    return it == m_videos.end() ? nullptr : it->second;
}

// Matching is case-sensitive: "clip.MP4" gets the generic type.
std::string videoContentType(std::string_view name) {
    if (endsWith(name, ".mp4")) return "video/mp4";
    if (endsWith(name, ".webm")) return "video/webm";
    return "application/octet-stream";
}

} // namespace project_service
