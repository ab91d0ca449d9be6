/*
 * Holds the waiting events in memory, oldest first, and mirrors them in a journal file. load comes
 * first and fills memory from the file; after that push adds at the back, front copies from the
 * head, and removeFront takes away what the caller has finished with. An ordinary push appends one
 * line. When the file may no longer match memory, m_needsRewrite makes the next push write the
 * whole queue instead.
 */
#include "sdk/analytics/EventQueue.h"

#include "engine/json/JsonText.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdk::analytics {
namespace {

// An append cut short can still end up followed by a line end, so the text has to parse as a JSON
// object before it counts as an event.
bool isEventLine(const std::string& line) {
    nlohmann::json doc;
    std::string why;
    return engine::json::parseDocument(line, doc, why) && doc.is_object();
}

} // namespace

EventQueue::EventQueue(std::filesystem::path file, std::size_t capacity)
    : m_file(std::move(file)), m_capacity(capacity == 0 ? 1 : capacity) {}

void EventQueue::load() {
    m_events.clear();
    // A full queue of ordinary events is a few hundred kilobytes; past this
    // the file is no journal of ours, and a FIFO or device in its place would block.
    engine::FileRead read = engine::Files::readRegular(m_file, std::uintmax_t(m_capacity) * kMaxLineBytes);
    if (read.missing()) return;
    if (!read.ok()) {
        engine::Log::warning("Analytics: cannot read '" + m_file.string() + "': " + read.reason +
                             "; starting with an empty queue");
        m_needsRewrite = true; // the next push replaces it with a journal
        return;
    }
    const std::optional<std::string> text = std::move(read.text);
    std::size_t torn = 0, start = 0;
    while (start < text->size()) {
        const std::size_t end = text->find('\n', start);
        // The text after the last line end is not tried as an event, even if it would parse.
        if (end == std::string::npos) {
            ++torn; // the last append never finished
            break;
        }
        std::string line = text->substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (isEventLine(line)) m_events.push_back(std::move(line));
        else ++torn;
    }
    if (torn > 0) {
        engine::Log::warning("Analytics: dropped " + std::to_string(torn) + " damaged line(s) of '" +
                             m_file.string() + "'");
        // The damaged text must leave the file before the next append, or a new event would be
        // joined to an unfinished line and both would be lost.
        m_needsRewrite = true;
    }
    // With a capacity of 2000 and 2003 good lines, over is 3 and the first three go. This happens
    // when the capacity was larger in an earlier run.
    std::size_t over = m_events.size() > m_capacity ? m_events.size() - m_capacity : 0;
    if (over > 0) {
        m_events.erase(m_events.begin(), m_events.begin() + std::ptrdiff_t(over));
        m_dropped += over;
        engine::Log::warning("Analytics: the event queue holds more than " + std::to_string(m_capacity) +
                             " events; dropped the " + std::to_string(over) + " oldest");
        m_needsRewrite = true;
    }
    if (m_needsRewrite) rewrite();
}

bool EventQueue::push(std::string eventJson) {
    m_events.push_back(std::move(eventJson));
    // The new event is already in, so a full queue gives up its oldest one and never the newest. A
    // line cannot be cut from the head of a file by appending, hence the rewrite.
    if (m_events.size() > m_capacity) {
        m_events.pop_front();
        ++m_dropped;
        engine::Log::warning("Analytics: the event queue is full (" + std::to_string(m_capacity) +
                             " events); dropped the oldest (" + std::to_string(m_dropped) + " so far)");
        return rewrite();
    }
    if (m_needsRewrite) return rewrite();
    if (append(m_events.back())) return true;
    // The failed append may have left part of a line behind, so the next push replaces the file.
    m_needsRewrite = true;
    return false;
}

// Returns copies; the events stay queued until removeFront, so a failed send loses nothing.
std::vector<std::string> EventQueue::front(std::size_t maxCount, std::size_t maxBytes) const {
    std::vector<std::string> out;
    std::size_t bytes = 0;
    for (const std::string& e : m_events) {
        if (out.size() >= maxCount) break;
        // The extra byte per event allows for a separator. With maxBytes 100 and two events of 60,
        // the first brings bytes to 61 and the second would make 122, so one is returned.
        if (!out.empty() && bytes + e.size() + 1 > maxBytes) break;
        bytes += e.size() + 1;
        out.push_back(e);
    }
    return out;
}

void EventQueue::removeFront(std::size_t count) {
    count = std::min(count, m_events.size());
    if (count == 0) return;
    m_events.erase(m_events.begin(), m_events.begin() + std::ptrdiff_t(count));
    rewrite();
}

bool EventQueue::append(const std::string& line) {
    if (!engine::Folders::create(m_file.parent_path())) return false;
    // Appending opens through a link, and creates the target of a dangling one.
    if (std::string why; !engine::DataFolder::keepsInside(m_file, engine::LinkUse::Through, &why)) {
        engine::Log::error("Analytics: cannot open '" + m_file.string() + "': " + why);
        return false;
    }
    // O_NONBLOCK: a FIFO put in its place would otherwise wait for a reader for ever.
    const int fd = ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        engine::Log::error("Analytics: cannot open '" + m_file.string() + "': " + std::strerror(errno));
        return false;
    }
    struct stat info {};
    // Asks about the descriptor, not the path, so the answer holds for what was really opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        engine::Log::error("Analytics: cannot append to '" + m_file.string() + "': it is not a regular file");
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const std::string data = line + "\n";
    std::size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A short write carries on from done; a result of zero counts as failure, since repeating
        // it might never end.
        if (n <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    ok = ok && ::fdatasync(fd) == 0;
    if (!ok) engine::Log::error("Analytics: cannot append to '" + m_file.string() + "': " + std::strerror(errno));
    ::close(fd);
    return ok;
}

bool EventQueue::rewrite() {
    std::string text;
    for (const std::string& e : m_events) text += e + "\n";
    if (!engine::Folders::create(m_file.parent_path())) return false;
    const bool ok = engine::Files::writeAllText(m_file, text);
    // A failed write leaves the flag up, so the next push tries the whole file again.
    m_needsRewrite = !ok;
    return ok;
}

} // namespace sdk::analytics
