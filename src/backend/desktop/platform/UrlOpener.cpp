/*
 * Checks an address and hands it to xdg-open as a separate process, without waiting for it to
 * finish.
 */
#include "backend/desktop/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/platform/Log.h"

extern char** environ;

namespace backend::desktop {

bool isOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > 4096) return false;
    std::string lower;
    for (char c : url.substr(0, 8)) lower += char(std::tolower(static_cast<unsigned char>(c)));
    const bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
    if (!scheme) return false;
    // Unsigned on purpose: as signed chars, UTF-8 bytes from 0x80 up would be negative and be
    // refused as control characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

// True means that xdg-open started, not that a page was opened.
bool openUrlWithSystem(const std::string& url) {
    if (!isOpenableUrl(url)) {
        engine::Log::warning("Refusing to open an address that is not a plain web or mail address");
        return false;
    }
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so rc is what gets compared and printed, not
    // errno.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine::Log::warning("Could not open " + url + " in the browser: " +
                             (rc == ENOENT ? std::string("xdg-open is not installed (package xdg-utils)")
                                           : "xdg-open did not start: " + std::string(std::strerror(rc))));
        return false;
    }
    // Reaped off the game thread: the browser may take its time.
    std::thread([pid] {
        int status = 0;
        // Without this wait the finished child would stay behind as a zombie. The pid is captured
        // by value because the function has returned by then.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace backend::desktop
