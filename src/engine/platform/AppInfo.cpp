/*
 * Holds one process-wide record of quit and open-URL requests, plus the handlers that carry them
 * out. Each access takes the same mutex. A request is recorded and its handler copied under the
 * lock, then the copy is called after the lock is released, with its exceptions caught and logged.
 */
#include "engine/platform/AppInfo.h"

#include "engine/platform/Log.h"

#include <exception>
#include <mutex>

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    bool quitRequested = false;
    std::function<void()> quitHandler;
    std::function<void(const std::string&)> openURLHandler;
    std::vector<std::string> openedURLs;
};

// Created on first use, so it is ready even for callers that run during static initialisation.
State& state() {
    static State s;
    return s;
}

// Handlers belong to the backend; a throwing one must not take the frame loop down.
template <class F, class... Args>
void callHandler(const char* what, const F& handler, const Args&... args) {
    // Calling an empty std::function would throw, so a missing handler returns quietly instead of
    // being logged as a failure.
    if (!handler) return;
    try {
        handler(args...);
    } catch (const std::exception& e) {
        Log::error(std::string("AppInfo: the ") + what + " handler failed: " + e.what());
    } catch (...) {
        Log::error(std::string("AppInfo: the ") + what + " handler failed");
    }
}

} // namespace

std::string_view AppInfo::productName() { return SPINTOPS_PRODUCT_NAME; }
std::string_view AppInfo::version() { return SPINTOPS_VERSION; }
std::string_view AppInfo::identifier() { return SPINTOPS_APP_IDENTIFIER; }

void AppInfo::quit() {
    std::function<void()> handler;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Set before the handler runs, so a handler that asks quitRequested sees true. A repeated
        // quit calls the handler again.
        s.quitRequested = true;
        handler = s.quitHandler;
    }
    Log::info("Quit requested");
    // Called outside the lock so the handler may use AppInfo itself.
    callHandler("quit", handler);
}

bool AppInfo::quitRequested() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.quitRequested;
}

void AppInfo::clearQuitRequest() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.quitRequested = false;
}

// An empty function removes the handler. A call already under way finishes with the copy it took.
void AppInfo::setQuitHandler(std::function<void()> handler) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.quitHandler = std::move(handler);
}

void AppInfo::openURL(std::string_view url) {
    if (url.empty()) {
        Log::warning("AppInfo: refusing to open an empty URL");
        return;
    }
    std::string address(url);
    std::function<void(const std::string&)> handler;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Recorded before the handler is called, so the entry remains even if the handler throws.
        // Duplicates are kept.
        s.openedURLs.push_back(address);
        handler = s.openURLHandler;
    }
    Log::info("Opening URL: " + address);
    callHandler("open-URL", handler, address);
}

void AppInfo::setOpenURLHandler(std::function<void(const std::string&)> handler) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.openURLHandler = std::move(handler);
}

std::vector<std::string> AppInfo::openedURLs() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The copy is made while the lock is held, so the caller's list is unaffected by later
    // requests.
    return s.openedURLs;
}

void AppInfo::clearOpenedURLs() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.openedURLs.clear();
}

} // namespace engine
