#pragma once
// The application's identity (from the build) and its requests to the
// system: quitting and opening addresses. The backend installs the handlers
// that carry the requests out; without one the request is only recorded.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AppInfo {
public:
    static std::string_view productName();
    static std::string_view version();
    static std::string_view identifier();

    // Records the request and calls the quit handler, if any.
    static void quit();
    static bool quitRequested();
    static void clearQuitRequest();
    static void setQuitHandler(std::function<void()> handler);

    // Logs "Opening URL: <url>" (Info), records the address and passes it to
    // the handler, if any. An empty address is refused with a Warning.
    static void openURL(std::string_view url);
    static void setOpenURLHandler(std::function<void(const std::string&)> handler);
    static std::vector<std::string> openedURLs();
    static void clearOpenedURLs();
};

} // namespace engine
