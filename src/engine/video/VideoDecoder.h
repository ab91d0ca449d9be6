#pragma once
// Decodes the pictures of a video to RGBA with FFmpeg (libavformat,
// libavcodec, libswscale); sound is ignored. The source is a local absolute
// path or an http(s) address that FFmpeg streams itself, with certificates
// verified; no other protocol is opened. Pictures larger than 1280×720 are
// scaled down to fit, so memory follows that cap, never the video's length
// or size on disk.
//
// One thread uses a decoder at a time; `interrupt`, when given, may be set
// from any thread to end a blocking open or read at once.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct VideoFrame {
    double seconds = 0; // presentation time from the start of the video
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width × height × 4, top row first
};

class VideoDecoder {
public:
    static constexpr int kMaxWidth = 1280;
    static constexpr int kMaxHeight = 720;

    // Empty when the decoder would open it; otherwise why not.
    static std::string refusal(std::string_view source);
    // Empty when a local file plays to its end: it opens, yields a first
    // picture, and holds the packets of the whole duration its header
    // declares (a download cut short ends before it). Otherwise why not.
    // Reads the whole file but decodes one picture.
    static std::string playCheck(const std::string& file);
    // Null, with `error` set, when the source cannot be opened as a video.
    static std::unique_ptr<VideoDecoder> open(const std::string& source, const std::atomic<bool>* interrupt,
                                              std::string& error);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    enum class Next { Frame, End, Error };
    // The next picture into `out` (its buffer is reused), the end of the
    // video, or an error with `error` set.
    Next next(VideoFrame& out, std::string& error);

    // Of the pictures handed out (after scaling).
    int width() const;
    int height() const;
    // Frames per second as the file declares it; 30 when it declares none.
    double frameRate() const;

private:
    struct State;
    explicit VideoDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace engine
