#pragma once
// Shows a due local notification on the desktop through the freedesktop
// notification service, by running `notify-send` directly (no shell: the
// title and body are plain arguments). Where the command is missing or no
// service answers (it exits with a failure), the notification is written to
// the log instead. Never blocks the frame: the command is reaped in poll().

#include <string>
#include <sys/types.h>
#include <vector>

namespace sdk::native {

class DesktopNotifier {
public:
    DesktopNotifier() = default;
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void show(const std::string& title, const std::string& body);
    // Reaps finished commands; those that failed fall back to the log line.
    void poll();

    // The line written when no desktop service shows it.
    static std::string logLine(const std::string& title, const std::string& body);

private:
    struct Running {
        pid_t pid;
        std::string title;
        std::string body;
    };
    std::vector<Running> m_running;
};

} // namespace sdk::native
