// The desktop notifier runs notify-send itself, with the title and body as
// plain arguments (no shell reads them), and falls back to a log line when
// the command is missing or no notification service answers.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"
#include "sdk/native/DesktopNotifier.h"

namespace {

using engine::LogSeverity;
using sdk::native::DesktopNotifier;

// The real PATH is swapped for one temporary folder during a test, so the command found is the
// script written here, or nothing. The destructor puts the old value back before the members are
// destroyed, while the folder still exists.
class DesktopNotifierTest : public testing::Test {
protected:
    // Members are initialised before the constructor body runs, so oldPath holds the real PATH by
    // the time setenv overwrites it. The check is needed because building a std::string from a
    // null getenv result is undefined.
    DesktopNotifierTest() : oldPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", bin.path().c_str(), 1);
    }
    ~DesktopNotifierTest() override { ::setenv("PATH", oldPath.c_str(), 1); }

    // A notify-send that writes its arguments, one a line, and exits with `status`.
    void fakeCommand(int status) {
        // The quoted "$@" keeps an argument with spaces as one line in the file, which is what
        // lets the test compare the arguments exactly.
        const auto script = bin.path() / "notify-send";
        ASSERT_TRUE(engine::Files::writeAllText(
            script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + argsFile().string() +
                        "\"\nexit " + std::to_string(status) + "\n"));
        ::chmod(script.c_str(), 0755);
    }
    std::filesystem::path argsFile() const { return bin.path() / "args.txt"; }
    // Polls up to 500 times, 10 ms apart, so about five seconds at most. It returns as soon as the
    // log holds enough lines, and returns without complaint on a timeout; the caller's expectation
    // then fails.
    void waitForCommands(DesktopNotifier& notifier, std::size_t lines) {
        for (int i = 0; i < 500 && log.entries().size() < lines; ++i) {
            notifier.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    engine::test::TempFolder bin;
    std::string oldPath;
    engine::LogCapture log;
};

TEST_F(DesktopNotifierTest, TitleAndBodyReachTheCommandAsTheyAre) {
    fakeCommand(0);
    DesktopNotifier notifier;
    // The leading -n would be taken for an option and the rest would be expanded by a shell, so a
    // body that arrives unchanged shows that neither happened.
    const std::string body = "-n $(touch pwned); `id` \"x\" 'y' & | > out";
    notifier.show("Spin Tops Arena", body);
    waitForCommands(notifier, 1);
    EXPECT_TRUE(log.has(LogSeverity::Info, "Local notification shown on the desktop: Spin Tops Arena - " + body));
    // The lone -- ends the options, so a body starting with a dash is still read as text.
    EXPECT_EQ(engine::Files::readAllText(argsFile()).value_or(""),
              "--app-name=Spin Tops Arena\n--\nSpin Tops Arena\n" + body + "\n");
    EXPECT_FALSE(std::filesystem::exists(bin.path() / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(DesktopNotifierTest, WithoutAServiceOrTheCommandItGoesToTheLog) {
    // Exit status 1 plays the part of a command that exists but could not show anything.
    fakeCommand(1);
    DesktopNotifier failing;
    failing.show("Title", "Body");
    waitForCommands(failing, 1);
    EXPECT_TRUE(log.has(LogSeverity::Info, DesktopNotifier::logLine("Title", "Body")));

    // Without this the line from the first notifier would already satisfy the wait below, and it
    // would return before the second one had reported.
    log.clear();
    std::filesystem::remove(bin.path() / "notify-send");
    DesktopNotifier missing;
    missing.show("Title", "Gone");
    waitForCommands(missing, 1);
    EXPECT_TRUE(log.has(LogSeverity::Info, "Local notification: Title - Gone"));
}

} // namespace
