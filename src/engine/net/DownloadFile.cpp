#include "engine/net/DownloadFile.h"

#include "engine/platform/DataFolder.h"

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string reason(int error) { return std::error_code(error, std::generic_category()).message(); }

} // namespace

std::unique_ptr<DownloadFile> DownloadFile::create(const fs::path& target, std::string& error) {
    if (!target.has_filename()) {
        error = "the download target '" + target.string() + "' names no file";
        return nullptr;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (std::string why; !DataFolder::keepsInside(target, LinkUse::Entry, &why)) {
        error = "cannot download to '" + target.string() + "': " + why;
        return nullptr;
    }
    static std::atomic<unsigned long> counter{0};
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        // A name near the file system's 255-byte limit leaves no room for the
        // suffix; the pid and counter keep a shortened name unique.
        const std::string name = target.filename().string().substr(0, 200);
        fs::path temp = folder / ("." + name + ".part-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(counter.fetch_add(1)));
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return std::unique_ptr<DownloadFile>(new DownloadFile(folder / target.filename(), temp, fd));
        if (errno != EEXIST) {
            error = "cannot create a temporary file in '" + folder.string() + "': " + reason(errno);
            return nullptr;
        }
    }
    error = "cannot find a free temporary file name in '" + folder.string() + "'";
    return nullptr;
}

DownloadFile::DownloadFile(fs::path target, fs::path temp, int fd)
    : m_target(std::move(target)), m_temp(std::move(temp)), m_fd(fd) {}

DownloadFile::~DownloadFile() { discard(); }

bool DownloadFile::write(std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write '" + m_temp.string() + "': " + reason(errno);
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
        m_written += std::uint64_t(n);
    }
    // Starts writing back what has arrived, without waiting for it, so the
    // flush at commit finds little left to do and does not stall a frame.
    constexpr std::uint64_t kFlushStep = 1u << 20;
    if (m_written - m_flushStarted >= kFlushStep) {
        ::sync_file_range(m_fd, off64_t(m_flushStarted), off64_t(m_written - m_flushStarted), SYNC_FILE_RANGE_WRITE);
        m_flushStarted = m_written;
    }
    return true;
}

bool DownloadFile::commit(std::string& error) {
    if (m_done) {
        error = "the download was already closed";
        return false;
    }
    auto fail = [&](const std::string& what) {
        error = what + ": " + reason(errno);
        discard();
        return false;
    };
    if (::fsync(m_fd) != 0) return fail("cannot flush '" + m_temp.string() + "'");
    int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) return fail("cannot close '" + m_temp.string() + "'");
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) return fail("cannot rename the download to '" + m_target.string() + "'");
    m_done = true;
    // The file is in place; a folder that cannot be flushed costs durability only.
    int folder = ::open(m_target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void DownloadFile::discard() {
    if (m_done) return;
    m_done = true;
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
    ::unlink(m_temp.c_str());
}

} // namespace engine
