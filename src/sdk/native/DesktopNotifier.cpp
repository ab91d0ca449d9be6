/*
 * Starts one notify-send process per notification and returns without waiting for it. Each started
 * process stays in m_running with its text until poll() collects its exit status, so poll() has to
 * be called regularly for the outcome to reach the log.
 */
#include "sdk/native/DesktopNotifier.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"

extern char** environ;

namespace sdk::native {

namespace {
constexpr const char* kCommand = "notify-send";
}

std::string DesktopNotifier::logLine(const std::string& title, const std::string& body) {
    return "Local notification: " + title + " - " + body;
}

void DesktopNotifier::show(const std::string& title, const std::string& body) {
    const std::string appName = "--app-name=" + std::string(engine::AppInfo::productName());
    // "--" ends the options: a title or body that starts with '-' stays text.
    std::vector<std::string> args{kCommand, appName, "--", title, body};
    // The pointers lead into the strings of args, so args must not change until the spawn is done.
    // The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The command gets /dev/null for its standard streams, so its output does not mix with the
    // program's own.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, kCommand, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself. No child exists then, so nothing is queued for
    // poll().
    if (rc != 0) {
        engine::Log::info(logLine(title, body));
        return;
    }
    m_running.push_back({pid, title, body});
}

void DesktopNotifier::poll() {
    for (std::size_t i = 0; i < m_running.size();) {
        int status = 0;
        const pid_t done = ::waitpid(m_running[i].pid, &status, WNOHANG);
        if (done == 0) {
            ++i;
            continue;
        }
        // Copied because the erase destroys the entry; i stays put, as the next entry moves into
        // its place.
        const Running r = m_running[i];
        m_running.erase(m_running.begin() + std::ptrdiff_t(i));
        if (done == r.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            engine::Log::info("Local notification shown on the desktop: " + r.title + " - " + r.body);
        } else {
            // 127: the command could not run; any other failure: no service answered.
            engine::Log::info(logLine(r.title, r.body));
        }
    }
}

DesktopNotifier::~DesktopNotifier() {
    // Commands still running finish on their own; reap those already done.
    for (const Running& r : m_running) {
        int status = 0;
        ::waitpid(r.pid, &status, WNOHANG);
    }
}

} // namespace sdk::native
