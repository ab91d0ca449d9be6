#pragma once
// Plays a video's pictures into a render texture. A worker thread decodes a
// few frames ahead (VideoDecoder) and the frame callback shows each one when
// its time has come, in unscaled time, so the game's time scale does not
// slow a video. On the virtual clock the player waits for the frame that is
// due, so headless runs and tests see exactly the frames the time calls for.
//
// When the last frame has been shown the player stops on it and raises
// loopPointReached (or starts again when looping). A source that cannot be
// played is logged and raises errorReceived. Playback stops when the
// component is disabled or destroyed.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    // A local absolute path, or an http(s) address streamed as it plays.
    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }
    const std::shared_ptr<RenderTexture>& targetTexture() const { return m_target; }
    void setTargetTexture(std::shared_ptr<RenderTexture> texture) { m_target = std::move(texture); }
    bool isLooping() const { return m_looping; }
    void setLooping(bool looping) { m_looping = looping; }

    // Starts from the beginning (again, when already playing).
    void play();
    // Stops and forgets the position; the texture keeps the last frame shown.
    void stop();
    bool isPlaying() const { return m_playing; }
    // Seconds of video shown, and frames put on the texture, since play().
    double time() const { return m_time; }
    std::uint64_t frameCount() const { return m_frames; }

    Event<VideoPlayer&> loopPointReached;
    Event<VideoPlayer&, const std::string&> errorReceived;

    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Session;
    void startSession();
    void endSession();
    // True when the session has nothing more to show.
    bool present(bool waitForDue);

    std::string m_url;
    std::shared_ptr<RenderTexture> m_target;
    bool m_looping = false;
    bool m_playing = false;
    bool m_started = false; // the first frame is on the texture, so the clock runs
    double m_time = 0;
    std::uint64_t m_frames = 0;
    std::shared_ptr<Session> m_session;
};

} // namespace engine
