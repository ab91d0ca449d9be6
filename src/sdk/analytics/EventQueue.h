#pragma once
// The analytics events waiting to be sent, on disk so they survive a crash:
// a journal file with one JSON event per line. Each push is appended and
// flushed to the device before it returns; removing sent events and dropping
// the oldest past the cap rewrite the file crash-safely. A line cut short by
// a crash (no line end, or not a JSON object) is dropped when the file is
// read. Main thread only.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace sdk::analytics {

class EventQueue {
public:
    // The longest line a journal of `capacity` events is allowed per event
    // when it is read; ours are under a kilobyte.
    static constexpr std::uintmax_t kMaxLineBytes = 8192;

    EventQueue(std::filesystem::path file, std::size_t capacity);

    // Reads the journal (a missing file is an empty queue).
    void load();
    // False when the event could not be written (it is still held in memory
    // and written with the next rewrite).
    bool push(std::string eventJson);
    // The oldest events, at most `maxCount` of them and `maxBytes` of JSON in
    // all (one event always, however large).
    std::vector<std::string> front(std::size_t maxCount, std::size_t maxBytes) const;
    // Drops the `count` oldest events (sent, or refused for good).
    void removeFront(std::size_t count);

    std::size_t size() const { return m_events.size(); }
    std::size_t capacity() const { return m_capacity; }
    // Events dropped past the cap since this queue was made.
    std::uint64_t droppedCount() const { return m_dropped; }
    const std::filesystem::path& file() const { return m_file; }

private:
    bool append(const std::string& line);
    bool rewrite();

    std::filesystem::path m_file;
    std::size_t m_capacity;
    std::deque<std::string> m_events;
    std::uint64_t m_dropped = 0;
    bool m_needsRewrite = false;
};

} // namespace sdk::analytics
