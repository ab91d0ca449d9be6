/*
 * Turns the count of finished matches into a redrawn bar or a few log lines, with the time left
 * extrapolated from the average rate since construction. advance decides whether output is due and
 * draw formats it. finish draws the count last given to advance, so it belongs after the final
 * one.
 */
#include "simulate/Progress.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace simulate {
namespace {

std::string clock(double seconds) {
    // Rounded before it is split, so 3599.6 becomes 1:00:00 and never 59:60.
    const long s = std::lround(seconds);
    char buf[32];
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

} // namespace

Progress::Progress(int total, bool on, bool terminal, std::FILE* to)
    : m_total(total), m_on(on && total > 0), m_terminal(terminal), m_to(to) {}

void Progress::advance(int done) {
    m_done = done;
    if (!m_on) return;
    if (m_terminal) {
        // A few redraws a second are enough for the eye.
        const auto now = std::chrono::steady_clock::now();
        // The last match is exempt from the limit, so the bar always reaches its end.
        if (done < m_total && now - m_drawn < std::chrono::milliseconds(100)) return;
        m_drawn = now;
        draw(done, false);
        return;
    }
    // Widened so that done * 10 cannot overflow. With 25 matches, 2 done gives 0 and 3 gives 1,
    // which prints; a jump over several tenths prints one line.
    const int tenths = int(std::int64_t(done) * 10 / m_total);
    if (tenths > m_tenths) {
        m_tenths = tenths;
        draw(done, false);
    }
}

void Progress::finish() {
    if (!m_on) return;
    if (m_terminal) {
        draw(m_done, true);
        std::fputc('\n', m_to);
    }
    std::fflush(m_to);
}

void Progress::draw(int done, bool last) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const double rate = elapsed > 0 ? done / elapsed : 0;
    const std::string left = rate > 0 ? clock((m_total - done) / rate) : "?";
    char line[160];
    if (m_terminal) {
        constexpr int kWidth = 30;
        // Needs done within 0 to m_total, or a string length below would go negative. 7 of 20
        // fills 10 of the 30 cells.
        const int filled = int(std::int64_t(done) * kWidth / m_total);
        const std::string bar = std::string(std::size_t(filled), '#') + std::string(std::size_t(kWidth - filled), '.');
        std::snprintf(line, sizeof line, "\r[%s] %d/%d matches, %.1f/s, %s %s\033[K", bar.c_str(), done, m_total, rate,
                      last ? clock(elapsed).c_str() : left.c_str(), last ? "in all" : "left");
    } else {
        std::snprintf(line, sizeof line, "Simulation: %d/%d matches (%d %%), %.1f matches/s, %s left\n", done, m_total,
                      int(std::int64_t(done) * 100 / m_total), rate, left.c_str());
    }
    std::fputs(line, m_to);
    std::fflush(m_to);
}

} // namespace simulate
