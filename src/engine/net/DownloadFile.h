#pragma once
// A download's landing place: a uniquely named temporary file beside the
// target, renamed over it only when the transfer is known to be whole. Until
// commit() the target is untouched; a download that is discarded, or never
// committed, leaves no trace.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class DownloadFile {
public:
    // Null, with `error` set, when no temporary file can be made there.
    static std::unique_ptr<DownloadFile> create(const std::filesystem::path& target, std::string& error);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    bool write(std::string_view bytes, std::string& error);
    // Flushes, renames over the target and flushes the folder; on failure the
    // temporary file is removed and the target keeps its old content.
    bool commit(std::string& error);
    void discard();
    const std::filesystem::path& tempPath() const { return m_temp; }
    const std::filesystem::path& target() const { return m_target; }

private:
    DownloadFile(std::filesystem::path target, std::filesystem::path temp, int fd);
    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    int m_fd;
    bool m_done = false;
    std::uint64_t m_written = 0;
    std::uint64_t m_flushStarted = 0; // bytes whose write-back has been started
};

} // namespace engine
