#pragma once
// The campaign videos the service hands out, read once from one folder into
// memory. Requests name a video; a name is looked up among the files found
// at load time and never becomes a path, so nothing outside the folder can be
// served. Only plain file names of letters, digits, '.', '-' and '_' that do
// not start with '.' are taken; other entries are skipped with a warning.

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace project_service {

class VideoLibrary {
public:
    // A missing folder gives an empty library (logged as a Warning).
    static VideoLibrary load(const std::filesystem::path& folder);

    static bool isSafeName(std::string_view name);

    // Null when there is no such video.
    std::shared_ptr<const std::string> find(std::string_view name) const;
    std::size_t size() const { return m_videos.size(); }

private:
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> m_videos;
};

// The content type for a video file name ("video/mp4" for ".mp4").
std::string videoContentType(std::string_view name);

} // namespace project_service
