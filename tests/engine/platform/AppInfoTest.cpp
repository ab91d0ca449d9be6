/*
 * Checks the application's identity strings and its quit and open-URL requests. A request is first
 * recorded in static state and then handed to an optional handler, so a test can look at the
 * record with or without one. Because that state outlives a test, the fixture empties both
 * handlers and both records before and after each one.
 */
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace engine {
namespace {

// True when `text` is at least `minParts` non-empty parts joined by dots, each part made of `allowed` characters.
bool isDotted(std::string_view text, std::size_t minParts, bool (*allowed)(char)) {
    std::size_t parts = 0;
    // The <= lets the loop run once more after a trailing dot, so "1.2." meets an empty last part
    // and fails, as does an empty text. For "1.2.3" the parts start at 0, 2 and 4, and the next
    // start of 6 ends the loop.
    for (std::size_t start = 0; start <= text.size(); ++parts) {
        // On the last part find returns npos, which min cuts down to the end of the text.
        std::size_t end = std::min(text.find('.', start), text.size());
        std::string_view part = text.substr(start, end - start);
        if (part.empty() || !std::all_of(part.begin(), part.end(), allowed)) return false;
        start = end + 1;
    }
    return parts >= minParts;
}

class AppInfoTest : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        AppInfo::setQuitHandler({});
        AppInfo::setOpenURLHandler({});
        AppInfo::clearQuitRequest();
        AppInfo::clearOpenedURLs();
    }
};

TEST_F(AppInfoTest, IdentityComesFromTheBuild) {
    EXPECT_EQ(AppInfo::productName(), "Spin Tops Arena");
    // The cast matters because isdigit is undefined for negative char values. Capturing nothing
    // lets the lambda turn into the function pointer that isDotted takes.
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-'; };
    EXPECT_TRUE(isDotted(AppInfo::version(), 3, digit)) << AppInfo::version();
    EXPECT_TRUE(isDotted(AppInfo::identifier(), 2, word)) << AppInfo::identifier();
}

TEST_F(AppInfoTest, QuitIsRecordedAndHandedToTheHandler) {
    EXPECT_FALSE(AppInfo::quitRequested());
    // No handler is set yet: the request must be recorded all the same.
    AppInfo::quit();
    EXPECT_TRUE(AppInfo::quitRequested());
    AppInfo::clearQuitRequest();

    int calls = 0;
    AppInfo::setQuitHandler([&] {
        ++calls;
        // Tested inside the handler to pin the order: the request is recorded before the handler
        // runs.
        EXPECT_TRUE(AppInfo::quitRequested());
    });
    AppInfo::quit();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(AppInfo::quitRequested());
}

TEST_F(AppInfoTest, OpenURLLogsRecordsAndCallsTheHandler) {
    std::vector<std::string> handled;
    AppInfo::setOpenURLHandler([&](const std::string& url) { handled.push_back(url); });
    LogCapture log;
    AppInfo::openURL("https://store.example/app?id=1");
    AppInfo::openURL("mailto:support@example.com");
    // An empty URL is neither recorded nor handed on; it accounts for the one warning counted
    // below.
    AppInfo::openURL("");

    const std::vector<std::string> expected{"https://store.example/app?id=1", "mailto:support@example.com"};
    EXPECT_EQ(AppInfo::openedURLs(), expected);
    EXPECT_EQ(handled, expected);
    EXPECT_TRUE(log.has(LogSeverity::Info, "Opening URL: https://store.example/app?id=1"));
    EXPECT_TRUE(log.has(LogSeverity::Info, "Opening URL: mailto:support@example.com"));
    EXPECT_EQ(log.count(LogSeverity::Warning), 1);

    AppInfo::clearOpenedURLs();
    EXPECT_TRUE(AppInfo::openedURLs().empty());
}

TEST_F(AppInfoTest, ThrowingHandlersAreLoggedAndContained) {
    AppInfo::setOpenURLHandler([](const std::string&) { throw std::runtime_error("no browser"); });
    // Throws an int, so catching std::exception alone would not be enough to contain it.
    AppInfo::setQuitHandler([] { throw 42; });
    LogCapture log;
    EXPECT_NO_THROW(AppInfo::openURL("https://example.com"));
    EXPECT_NO_THROW(AppInfo::quit());
    // The request stays on record even though its handler failed.
    EXPECT_EQ(AppInfo::openedURLs(), std::vector<std::string>{"https://example.com"});
    EXPECT_TRUE(AppInfo::quitRequested());
    // One error for each of the two handlers.
    EXPECT_EQ(log.count(LogSeverity::Error), 2);
    EXPECT_TRUE(log.contains("no browser"));
}

} // namespace
} // namespace engine
