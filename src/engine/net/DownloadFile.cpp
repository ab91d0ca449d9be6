/*
 * Passes a download's bytes to a writer thread: write() queues them under m_mutex, and run() swaps
 * the queue out and writes it with the lock released. m_wake rouses the writer for bytes, a commit
 * or a stop; m_drained rouses a write() that waits for room. A commit is taken up once the queue
 * is empty, and finish() then flushes, closes and renames. m_closed bars new work, m_stop ends the
 * thread, and m_placed keeps discard() from removing what has been renamed.
 */
#include "engine/net/DownloadFile.h"

#include "engine/platform/DataFolder.h"

#include <atomic>
#include <cerrno>
#include <future>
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
    // A bare file name means the current folder. The target is rebuilt on this folder below, so
    // finish() finds a parent path to open.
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
        // For clip.mp4, pid 1234 and counter 0 this gives .clip.mp4.part-1234-0. It lies in the
        // target's folder because rename() cannot cross file systems.
        fs::path temp = folder / ("." + name + ".part-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(counter.fetch_add(1)));
        // With O_EXCL a name already taken fails with EEXIST instead of opening that file, and the
        // loop tries the next counter value. Other errors end the search.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            try {
                return std::unique_ptr<DownloadFile>(new DownloadFile(folder / target.filename(), temp, fd));
            } catch (const std::system_error& e) {
                // No writer thread to be had: nothing is left behind.
                ::close(fd);
                ::unlink(temp.c_str());
                error = std::string("cannot start the download's writer: ") + e.what();
                return nullptr;
            }
        }
        if (errno != EEXIST) {
            error = "cannot create a temporary file in '" + folder.string() + "': " + reason(errno);
            return nullptr;
        }
    }
    error = "cannot find a free temporary file name in '" + folder.string() + "'";
    return nullptr;
}

// m_writer is declared last, so run() starts after the members it uses have been set up.
DownloadFile::DownloadFile(fs::path target, fs::path temp, int fd)
    : m_target(std::move(target)), m_temp(std::move(temp)), m_fd(fd), m_writer([this] { run(); }) {}

DownloadFile::~DownloadFile() { discard(); }

bool DownloadFile::write(std::string_view bytes, std::string& error) {
    std::unique_lock lock(m_mutex);
    // The limit is tested before the block is added, so the queue can pass it: 31 MiB queued plus
    // a block of 2 MiB makes 33. An error or a stop also ends the wait.
    m_drained.wait(lock, [&] { return m_queuedBytes < kMaxQueuedBytes || !m_error.empty() || m_stop; });
    if (m_closed) {
        error = "the download was already closed";
        return false;
    }
    if (!m_error.empty()) {
        error = m_error;
        return false;
    }
    m_queue.emplace_back(bytes);
    m_queuedBytes += bytes.size();
    m_wake.notify_one();
    return true;
}

// A second commit, or one after discard(), is answered at once on the calling thread, with the
// lock released.
void DownloadFile::commitAsync(Committed done) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_closed) {
            m_closed = true;
            m_commitAsked = true;
            m_onCommit = std::move(done);
            m_wake.notify_one();
            return;
        }
    }
    if (done) done(false, "the download was already closed");
}

bool DownloadFile::commit(std::string& error) {
    std::promise<std::string> outcome;
    // An empty string stands for success here, so a failure without a reason is given one.
    commitAsync([&outcome](bool ok, const std::string& why) { outcome.set_value(ok ? std::string() : why.empty() ? "the commit failed" : why); });
    error = outcome.get_future().get();
    return error.empty();
}

// May run again, as it does from the destructor. The join comes before m_fd and m_placed are read,
// because the writer may change both until it ends.
void DownloadFile::discard() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_stop = true;
        m_wake.notify_one();
        m_drained.notify_all();
    }
    if (m_writer.joinable()) m_writer.join();
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
    if (!m_placed) removeTemp();
}

void DownloadFile::removeTemp() { ::unlink(m_temp.c_str()); }

void DownloadFile::run() {
    std::vector<std::string> batch;
    for (;;) {
        bool commitNow = false;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_commitAsked || !m_queue.empty(); });
            // A stop wins over queued bytes and over a commit not yet taken up: both are dropped,
            // and the commit's callback is not called.
            if (m_stop) return;
            batch.swap(m_queue);
            // Bytes queued before the commit are written in one pass; the commit follows in a
            // later one, when the swap brings nothing.
            commitNow = m_commitAsked && batch.empty();
        }
        std::string error;
        for (const std::string& bytes : batch) {
            if (m_stop) return;
            const bool written = writeOut(bytes, error);
            {
                std::lock_guard lock(m_mutex);
                m_queuedBytes -= bytes.size();
                // The first failure is kept. It ends this batch and makes later writes and the
                // commit fail.
                if (!written && m_error.empty()) m_error = error;
            }
            m_drained.notify_one();
            if (!written) break;
        }
        batch.clear();
        if (!commitNow) continue;
        Committed done;
        {
            std::lock_guard lock(m_mutex);
            error = m_error;
            done = std::move(m_onCommit);
        }
        // After a write error finish() is not called, so an incomplete file does not replace the
        // target.
        const bool ok = error.empty() && finish(error);
        if (!ok) {
            if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
            removeTemp();
        }
        if (done) done(ok, error);
        return;
    }
}

bool DownloadFile::writeOut(std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        // write() may take fewer bytes than offered; the loop goes on with the rest and repeats an
        // interrupted call.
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
    // flush at commit finds little left to do.
    constexpr std::uint64_t kFlushStep = 1u << 20;
    // With m_flushStarted at 0 and m_written at 1,500,000 the step of 1,048,576 is passed, so all
    // 1,500,000 bytes are started and the next range begins there.
    if (m_written - m_flushStarted >= kFlushStep) {
        ::sync_file_range(m_fd, off64_t(m_flushStarted), off64_t(m_written - m_flushStarted), SYNC_FILE_RANGE_WRITE);
        m_flushStarted = m_written;
    }
    return true;
}

bool DownloadFile::finish(std::string& error) {
    auto fail = [&](const std::string& what) {
        error = what + ": " + reason(errno);
        return false;
    };
    // Flushed before the rename, or a crash could leave the target's name on a file whose bytes
    // never reached the disk.
    if (::fsync(m_fd) != 0) return fail("cannot flush '" + m_temp.string() + "'");
    // m_fd is given up before the close, so neither run() nor discard() closes the descriptor
    // again if this fails.
    int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) return fail("cannot close '" + m_temp.string() + "'");
    {
        // Discarded while flushing: the target keeps its old content.
        std::lock_guard lock(m_mutex);
        if (m_stop) {
            error = "the download was discarded";
            return false;
        }
    }
    // rename() replaces the target in one step, so a reader finds either the old file or the new
    // one.
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) return fail("cannot rename the download to '" + m_target.string() + "'");
    {
        std::lock_guard lock(m_mutex);
        m_placed = true;
    }
    // The file is in place; a folder that cannot be flushed costs durability only.
    int folder = ::open(m_target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace engine
