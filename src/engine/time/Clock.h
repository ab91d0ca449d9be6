#pragma once
// Where the engine's frame time comes from. Headless runs and tests use the
// virtual clock (fixed frame time, no sleeping) so every timing is exact and
// reproducible; the desktop uses real time with a frame limiter.

#include <chrono>
#include <functional>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds of unscaled time since the previous frame began.
    virtual double beginFrame() = 0;
    // Work that may fill the wait before the next frame: called with the
    // moment to return by; true when it did something (it is called again),
    // false when there is nothing to wait for (the clock then sleeps).
    using IdleWork = std::function<bool(std::chrono::steady_clock::time_point until)>;
    // Called after a frame's work; a real clock waits to honour the frame rate,
    // handing the wait to `idle` while it has work.
    virtual void endFrame(int /*targetFrameRate*/, const IdleWork& /*idle*/ = {}) {}
    // Seconds since the clock was created, right now.
    virtual double now() const = 0;
    virtual bool isVirtual() const = 0;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double frameSeconds = 1.0 / 60.0) : m_frame(frameSeconds) {}
    double beginFrame() override {
        m_now += m_frame;
        return m_frame;
    }
    double now() const override { return m_now; }
    bool isVirtual() const override { return true; }
    void setFrameSeconds(double s) { m_frame = s; }
    double frameSeconds() const { return m_frame; }

private:
    double m_frame;
    double m_now = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    double beginFrame() override;
    void endFrame(int targetFrameRate, const IdleWork& idle = {}) override;
    double now() const override;
    bool isVirtual() const override { return false; }

private:
    using SteadyClock = std::chrono::steady_clock;
    SteadyClock::time_point m_start;
    SteadyClock::time_point m_lastFrame;
    SteadyClock::time_point m_frameStart;
};

} // namespace engine
