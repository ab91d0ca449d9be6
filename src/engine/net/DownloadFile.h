#pragma once
// A download's landing place: a uniquely named temporary file beside the
// target, renamed over it only when the transfer is known to be whole. Until
// the commit the target is untouched; a download that is discarded, or never
// committed, leaves no trace.
//
// The disk work runs on a writer thread of the file's own: the bytes handed
// to write() are queued and written there, and so are the flush and rename
// of a commit, so a frame never waits for the disk (a large video's flush
// takes longer than several frames).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class DownloadFile {
public:
    // Called on the writer thread once the commit has ended: true when the
    // file is in place, else why not.
    using Committed = std::function<void(bool ok, const std::string& error)>;

    // Null, with `error` set, when no temporary file can be made there.
    static std::unique_ptr<DownloadFile> create(const std::filesystem::path& target, std::string& error);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // Queues the bytes; false, with `error` set, once an earlier write failed.
    // Waits only when the disk has fallen behind by kMaxQueuedBytes, so a
    // slow disk cannot fill the memory with a large download.
    bool write(std::string_view bytes, std::string& error);
    // Writes what is queued, flushes, renames over the target and flushes the
    // folder, then calls `done`; on failure the temporary file is removed and
    // the target keeps its old content.
    void commitAsync(Committed done);
    // The same, waiting for the outcome.
    bool commit(std::string& error);
    // Stops the writer and removes the temporary file, unless the commit has
    // already put it in place.
    void discard();
    const std::filesystem::path& tempPath() const { return m_temp; }
    const std::filesystem::path& target() const { return m_target; }

private:
    DownloadFile(std::filesystem::path target, std::filesystem::path temp, int fd);
    void run();
    bool writeOut(std::string_view bytes, std::string& error);
    bool finish(std::string& error);
    void removeTemp();

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    int m_fd; // the writer's, until it has ended
    std::uint64_t m_written = 0;
    std::uint64_t m_flushStarted = 0; // bytes whose write-back has been started

    static constexpr std::size_t kMaxQueuedBytes = 32u << 20;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    std::vector<std::string> m_queue;
    std::size_t m_queuedBytes = 0; // handed to write() and not yet written
    std::string m_error; // the first write failure
    Committed m_onCommit;
    bool m_commitAsked = false;
    std::atomic<bool> m_stop{false}; // read between queued writes
    bool m_placed = false; // renamed over the target
    bool m_closed = false; // committed or discarded: no more writes
    std::thread m_writer;
};

} // namespace engine
