#include "engine/video/VideoPlayer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/video/VideoDecoder.h"

namespace engine {
namespace {

constexpr std::size_t kFramesAhead = 3;
// How long the virtual clock waits for a frame before it gives the video up.
constexpr auto kVirtualWaitLimit = std::chrono::seconds(5);

} // namespace

struct VideoPlayer::Session {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<VideoFrame> ready;
    std::vector<VideoFrame> spare; // buffers handed back, so frames reuse their memory
    bool ended = false;
    std::string error;
    std::atomic<bool> stop{false};
    std::thread worker;

    void run(std::string source) {
        std::string why;
        auto decoder = VideoDecoder::open(source, &stop, why);
        if (!decoder) return finish(why.empty() ? "cannot open" : why);
        for (;;) {
            VideoFrame frame;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || ready.size() < kFramesAhead; });
                if (stop) return;
                if (!spare.empty()) {
                    frame = std::move(spare.back());
                    spare.pop_back();
                }
            }
            const VideoDecoder::Next next = decoder->next(frame, why);
            if (next == VideoDecoder::Next::End) return finish({});
            if (next == VideoDecoder::Next::Error) return finish(why);
            std::lock_guard lock(mutex);
            ready.push_back(std::move(frame));
            changed.notify_all();
        }
    }

    void finish(std::string why) {
        std::lock_guard lock(mutex);
        ended = true;
        if (!stop) error = std::move(why);
        changed.notify_all();
    }
};

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { endSession(); }

void VideoPlayer::play() {
    endSession();
    m_playing = true;
    m_started = false;
    m_time = 0;
    m_frames = 0;
    startSession();
}

void VideoPlayer::stop() {
    endSession();
    m_playing = false;
    m_started = false;
    m_time = 0;
}

void VideoPlayer::startSession() {
    if (std::string why = VideoDecoder::refusal(m_url); !why.empty()) {
        // Refused before any thread starts; reported at the next frame like any failure.
        m_session = std::make_shared<Session>();
        m_session->ended = true;
        m_session->error = why;
        return;
    }
    m_session = std::make_shared<Session>();
    m_session->worker = std::thread([s = m_session.get(), source = m_url] { s->run(source); });
}

void VideoPlayer::endSession() {
    if (!m_session) return;
    {
        std::lock_guard lock(m_session->mutex);
        m_session->stop = true;
        m_session->changed.notify_all();
    }
    if (m_session->worker.joinable()) m_session->worker.join();
    m_session.reset();
}

bool VideoPlayer::present(bool waitForDue) {
    Session& s = *m_session;
    std::unique_lock lock(s.mutex);
    const auto deadline = std::chrono::steady_clock::now() + kVirtualWaitLimit;
    auto isDue = [&](const VideoFrame& f) { return !m_started || f.seconds <= m_time + 1e-6; };
    for (;;) {
        // Frames overtaken by a later due one are skipped; the latest due one is shown.
        while (s.ready.size() >= 2 && m_started && isDue(s.ready[1])) {
            s.spare.push_back(std::move(s.ready.front()));
            s.ready.pop_front();
        }
        if (!s.ready.empty() && isDue(s.ready.front())) {
            const VideoFrame& f = s.ready.front();
            if (m_target) m_target->write(f.width, f.height, f.rgba.data(), f.width * 4);
            ++m_frames;
            m_started = true;
            s.spare.push_back(std::move(s.ready.front()));
            s.ready.pop_front();
            s.changed.notify_all();
            continue; // a later frame may be due as well
        }
        if (s.ended && s.ready.empty()) return true;
        // Up to date when the next frame is for later; on the real clock a
        // frame not decoded yet is shown at a later frame, never waited for.
        if (!waitForDue || !s.ready.empty()) return false;
        if (s.changed.wait_until(lock, deadline) == std::cv_status::timeout && s.ready.empty() && !s.ended) {
            s.ended = true;
            s.error = "no frame was decoded in time";
            return true;
        }
    }
}

void VideoPlayer::update() {
    if (!m_playing || !m_session) return;
    if (m_started) m_time += Time::unscaledDeltaTime();
    Engine* engine = Engine::tryGet();
    const bool virtualClock = engine && engine->clock().isVirtual();
    if (!present(virtualClock)) return;

    std::string error;
    {
        std::lock_guard lock(m_session->mutex);
        error = m_session->error;
    }
    if (!error.empty()) {
        Log::error("Video: cannot play " + m_url + ": " + error);
        stop();
        errorReceived.invoke(*this, error);
        return;
    }
    if (m_looping) {
        endSession();
        m_started = false;
        m_time = 0;
        startSession();
        return;
    }
    // The last frame stays on the texture.
    endSession();
    m_playing = false;
    loopPointReached.invoke(*this);
}

void VideoPlayer::onDisable() { stop(); }

void VideoPlayer::onDestroy() { stop(); }

} // namespace engine
