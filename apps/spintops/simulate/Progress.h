#pragma once
// A long run's progress on stderr: on a terminal a bar redrawn in place
// (matches done, rate, time left), otherwise a line at every tenth of the
// run, so a batch log stays short. Stdout is never touched.

#include <chrono>
#include <cstdio>

namespace simulate {

class Progress {
public:
    // Off: reports nothing. `terminal` is whether stderr is one.
    Progress(int total, bool on, bool terminal, std::FILE* to = stderr);
    void advance(int done);
    void finish();

private:
    void draw(int done, bool last);

    int m_total;
    bool m_on;
    bool m_terminal;
    std::FILE* m_to;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_drawn{};
    int m_done = 0;
    int m_tenths = 0; // tenths reported so far
};

} // namespace simulate
