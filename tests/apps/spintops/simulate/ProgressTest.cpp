// A run's progress on stderr: a line per tenth in a log, a bar on a terminal, nothing when off.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "simulate/Progress.h"

namespace {

// What a run of `total` matches reports.
std::string reported(int total, bool on, bool terminal) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* to = open_memstream(&text, &size);
    {
        simulate::Progress progress(total, on, terminal, to);
        for (int done = 1; done <= total; ++done) progress.advance(done);
        progress.finish();
    }
    std::fclose(to);
    std::string out(text, size);
    std::free(text);
    return out;
}

TEST(ProgressTest, ALogGetsALinePerTenthOfTheRun) {
    const std::string log = reported(25, true, false);
    int lines = 0;
    for (char c : log) lines += c == '\n';
    EXPECT_EQ(lines, 10) << log;
    EXPECT_NE(log.find("Simulation: 3/25 matches (12 %)"), std::string::npos) << log;
    EXPECT_NE(log.find("Simulation: 25/25 matches (100 %)"), std::string::npos) << log;
    EXPECT_EQ(log.find('\r'), std::string::npos);
}

TEST(ProgressTest, ATerminalGetsABarRedrawnInPlace) {
    const std::string bar = reported(5, true, true);
    EXPECT_EQ(bar.rfind("\r[", 0), 0u) << bar;
    EXPECT_NE(bar.find("] 5/5 matches"), std::string::npos) << bar;
    EXPECT_NE(bar.find("in all"), std::string::npos) << bar;
    EXPECT_EQ(bar.back(), '\n') << "the shell's prompt starts on a line of its own";
}

TEST(ProgressTest, QuietReportsNothing) { EXPECT_EQ(reported(25, false, true), ""); }

} // namespace
