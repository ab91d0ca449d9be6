/*
 * Sends each log line to stderr, to an open log file and to the living captures, in that order.
 * Sinks and threshold sit in one state object whose mutex is held for the whole of a write, so
 * lines from different threads do not mix. LogCapture registers its own address there when built
 * and takes it out when destroyed.
 */
#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    LogSeverity consoleThreshold = LogSeverity::Info;
    std::vector<LogCapture*> captures;
};

// Built on first use, so logging already works while other static objects are being initialised.
LogState& state() {
    static LogState s;
    return s;
}

} // namespace

const char* severityName(LogSeverity severity) {
    switch (severity) {
    case LogSeverity::Info: return "info";
    case LogSeverity::Warning: return "warning";
    case LogSeverity::Error: return "error";
    }
    return "?";
}

void Log::write(LogSeverity severity, std::string_view text) {
    // The mutex is not recursive: nothing called while it is held may log.
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Relies on LogSeverity being declared from least to most severe.
    if (severity >= s.consoleThreshold) {
        std::fprintf(stderr, "[%s] %.*s\n", severityName(severity), int(text.size()), text.data());
    }
    if (s.file) {
        std::fprintf(s.file, "[%s] %.*s\n", severityName(severity), int(text.size()), text.data());
        // Flushed after each line, so the lines before a crash of the process are not lost in the
        // buffer.
        std::fflush(s.file);
    }
    for (LogCapture* c : s.captures) c->m_entries.push_back({severity, std::string(text)});
}

bool Log::openFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // The previous file is closed before the new one is tried, so after a failure there is no log
    // file at all.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    // O_NONBLOCK: a FIFO in the file's place would otherwise wait for a reader for ever.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    s.file = ::fdopen(fd, "a");
    // The stream owns the descriptor only once fdopen succeeds; until then it must be closed by
    // hand.
    if (!s.file) ::close(fd);
    return s.file != nullptr;
}

void Log::closeFile() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::setConsoleThreshold(LogSeverity minimum) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.consoleThreshold = minimum;
}

LogCapture::LogCapture() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Without this, write would follow a pointer to a destroyed capture.
    std::erase(s.captures, this);
}

bool LogCapture::has(LogSeverity severity, std::string_view text) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const LogEntry& e) { return e.severity == severity && e.text == text; });
}

bool LogCapture::contains(std::string_view fragment) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

int LogCapture::count(LogSeverity severity) const {
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [&](const LogEntry& e) { return e.severity == severity; }));
}

} // namespace engine
