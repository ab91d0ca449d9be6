/*
 * Measures real frame times on the steady clock and holds frames to a target rate: beginFrame()
 * stamps the start from which endFrame() computes its wake time.
 */
#include "engine/time/Clock.h"

#include <thread>

namespace engine {

RealClock::RealClock() : m_start(SteadyClock::now()), m_lastFrame(m_start), m_frameStart(m_start) {}

double RealClock::beginFrame() {
    auto t = SteadyClock::now();
    double dt = std::chrono::duration<double>(t - m_lastFrame).count();
    m_lastFrame = t;
    m_frameStart = t;
    return dt;
}

void RealClock::endFrame(int targetFrameRate, const IdleWork& idle) {
    if (targetFrameRate <= 0) return;
    auto frame = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    // Counted from the frame's start, so work already done shortens the wait: at 50 fps, 12 ms of
    // work leaves 8 ms.
    auto wake = m_frameStart + frame;
    while (idle && SteadyClock::now() < wake && idle(wake)) {
    }
    if (wake > SteadyClock::now()) std::this_thread::sleep_until(wake);
}

double RealClock::now() const { return std::chrono::duration<double>(SteadyClock::now() - m_start).count(); }

} // namespace engine
