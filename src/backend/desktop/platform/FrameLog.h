#pragma once
// Every frame's times, for `play --frame-stats FILE`: game logic (from the
// frame's start to the render step), render submission, buffer swap and the
// whole frame (start to the next frame's start, the limiter's wait included),
// written as CSV so a run's figures can be checked and repeated.

#include <string>
#include <vector>

namespace backend::desktop {

class FrameLog {
public:
    struct Frame {
        double logicMs = 0;
        double submitMs = 0;
        double swapMs = 0;
        double frameMs = -1; // unknown until the next frame starts
    };
    void add(const Frame& f) { m_frames.push_back(f); }
    // The whole of the last frame, once the next one has started.
    void closeLast(double frameMs) {
        if (!m_frames.empty() && m_frames.back().frameMs < 0) m_frames.back().frameMs = frameMs;
    }
    const std::vector<Frame>& frames() const { return m_frames; }
    // "frame,logic_ms,submit_ms,swap_ms,frame_ms", one line a frame (frame_ms
    // empty for the last); false, with `error` set, when the file cannot be written.
    bool write(const std::string& path, std::string& error) const;

private:
    std::vector<Frame> m_frames;
};

} // namespace backend::desktop
