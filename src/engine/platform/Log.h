#pragma once
// The engine's one log sink: every diagnostic line of the game goes through
// here, to stderr, optionally to a file, and to any capture a test installs.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogSeverity { Info, Warning, Error };

struct LogEntry {
    LogSeverity severity;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text) { write(LogSeverity::Info, text); }
    static void warning(std::string_view text) { write(LogSeverity::Warning, text); }
    static void error(std::string_view text) { write(LogSeverity::Error, text); }
    static void write(LogSeverity severity, std::string_view text);

    // Also append every line to this file (created or appended); false on
    // failure, and for anything but a regular file (a FIFO would block).
    static bool openFile(const std::string& path);
    static void closeFile();
    // Lines below this severity are not written to stderr (captures and the file still get them).
    static void setConsoleThreshold(LogSeverity minimum);
};

// While alive, records every line written; captures nest (all of them record).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return m_entries; }
    // True when some line of the given severity equals `text` exactly.
    bool has(LogSeverity severity, std::string_view text) const;
    // True when some line (any severity) contains `fragment`.
    bool contains(std::string_view fragment) const;
    int count(LogSeverity severity) const;
    void clear() { m_entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> m_entries;
};

const char* severityName(LogSeverity severity);

} // namespace engine
