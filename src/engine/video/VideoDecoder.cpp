/*
 * Opens a video through FFmpeg and hands out its pictures one by one as RGBA, with times that
 * never run backwards. open() checks the address, container, stream and codec in turn and leaves a
 * filled State behind. next() asks the codec for a picture first and reads another packet when the
 * codec wants input; at the end of the file it drains the pictures still held inside. playCheck()
 * decodes one picture that way, then reads the remaining packets for their times alone.
 */
#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace engine {
namespace {

constexpr int kLargestSource = 8192; // wider or taller pictures are refused, not decoded
constexpr const char* kSystemCertificates = "/etc/ssl/certs/ca-certificates.crt";

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool isRemote(std::string_view source) { return startsWith(source, "http://") || startsWith(source, "https://"); }

// FFmpeg polls this during blocking input and gives up once it returns 1. A null flag means no
// interruption. Relaxed order is enough because the flag publishes no other data.
int interruptCallback(void* flag) {
    return flag && static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

// Fits (w, h) inside the cap, keeping the aspect; even sizes suit every scaler path.
void fitInside(int w, int h, int& outW, int& outH) {
    // The 1.0 prevents enlarging. 1920x1080 gets scale 2/3 and becomes 1280x720; 853x480 stays at
    // scale 1 but is rounded down to 852x480. The floor of 2 serves extreme shapes: 8000x4 has
    // scale 0.16, and its height would otherwise round to 0.
    const double scale = std::min({1.0, double(VideoDecoder::kMaxWidth) / w, double(VideoDecoder::kMaxHeight) / h});
    outW = std::max(2, int(std::lround(w * scale)) & ~1);
    outH = std::max(2, int(std::lround(h * scale)) & ~1);
}

} // namespace

// Owns every FFmpeg object of one decoder. The free calls in the destructor accept null, so open()
// can return at any step and a half-filled State still cleans up.
struct VideoDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    double timeBase = 0;
    double startSeconds = 0;
    double fps = 30;
    // Negative until the first picture has been handed out; next() relies on that to start the
    // times at 0 or later.
    double lastSeconds = -1;
    int outWidth = 0;
    int outHeight = 0;
    bool flushing = false; // the file is read to its end; the decoder gives back what it holds

    ~State() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

std::string VideoDecoder::refusal(std::string_view source) {
    if (source.empty()) return "no video address";
    // Unsigned, so the bytes of a UTF-8 name above 0x7f do not turn negative and count as control
    // characters.
    for (unsigned char c : source)
        if (c < 0x20 || c == 0x7f) return "the address holds a control character";
    if (isRemote(source)) return {};
    if (source.front() == '/') return {};
    return "only local absolute paths and http or https addresses are played";
}

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& source, const std::atomic<bool>* interrupt,
                                                 std::string& error) {
    if (std::string why = refusal(source); !why.empty()) {
        error = why;
        return nullptr;
    }
    // Our own line names the source and the reason; FFmpeg's would only repeat it on stderr.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    auto s = std::make_unique<State>();
    s->format = avformat_alloc_context();
    if (!s->format) {
        error = "out of memory";
        return nullptr;
    }
    // Set before the open call, which can itself block on the network. FFmpeg keeps the pointer to
    // the flag, so the flag must outlive the decoder.
    s->format->interrupt_callback.callback = &interruptCallback;
    s->format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(interrupt);

    AVDictionary* options = nullptr;
    std::string url;
    if (isRemote(source)) {
        url = source;
        // tcp and tls are listed because http and https run on top of them.
        av_dict_set(&options, "protocol_whitelist", "http,https,tcp,tls", 0);
        av_dict_set(&options, "tls_verify", "1", 0);
        av_dict_set(&options, "ca_file", kSystemCertificates, 0);
        av_dict_set(&options, "rw_timeout", "15000000", 0); // microseconds
    } else {
        // "file:" keeps a colon in a file name from being read as a protocol.
        url = "file:" + source;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
    }
    int rc = avformat_open_input(&s->format, url.c_str(), nullptr, &options);
    // The open call leaves the entries it did not use in the dictionary, so it is freed on success
    // and on failure alike.
    av_dict_free(&options);
    if (rc < 0) {
        s->format = nullptr; // freed by a failed open
        error = "cannot open: " + avError(rc);
        return nullptr;
    }
    if ((rc = avformat_find_stream_info(s->format, nullptr)) < 0) {
        error = "cannot read the stream layout: " + avError(rc);
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s->stream < 0 || !decoder) {
        error = "no video stream that can be decoded";
        return nullptr;
    }
    AVStream* stream = s->format->streams[s->stream];
    const AVCodecParameters* par = stream->codecpar;
    // Checked before a codec is allocated. next() repeats the check per picture, as the size can
    // change midway.
    if (par->width <= 0 || par->height <= 0 || par->width > kLargestSource || par->height > kLargestSource) {
        error = "a picture size of " + std::to_string(par->width) + "x" + std::to_string(par->height) + " is not played";
        return nullptr;
    }
    s->codec = avcodec_alloc_context3(decoder);
    if (!s->codec || avcodec_parameters_to_context(s->codec, par) < 0) {
        error = "cannot set up the decoder";
        return nullptr;
    }
    s->codec->thread_count = 1; // one core per playing video is plenty at these sizes
    if ((rc = avcodec_open2(s->codec, decoder, nullptr)) < 0) {
        error = "cannot start the decoder: " + avError(rc);
        return nullptr;
    }
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    if (!s->packet || !s->frame) {
        error = "out of memory";
        return nullptr;
    }
    s->timeBase = av_q2d(stream->time_base);
    // Some streams start at a time other than 0. This start is subtracted from each timestamp, so
    // a stream whose first stamp is 1.4 s still begins at 0.
    s->startSeconds = stream->start_time == AV_NOPTS_VALUE ? 0 : double(stream->start_time) * s->timeBase;
    const AVRational rate = av_guess_frame_rate(s->format, stream, nullptr);
    // The clamp keeps 1 / fps, the step next() uses for pictures without a timestamp, between
    // about 4 ms and 1 s.
    if (rate.num > 0 && rate.den > 0) s->fps = std::clamp(av_q2d(rate), 1.0, 240.0);
    fitInside(par->width, par->height, s->outWidth, s->outHeight);
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(s)));
}

std::string VideoDecoder::playCheck(const std::string& file) {
    if (isRemote(file)) return "only a local file is checked";
    std::string error;
    std::unique_ptr<VideoDecoder> decoder = open(file, nullptr, error);
    if (!decoder) return error;
    VideoFrame first;
    // Next::End leaves `error` empty, which is how a file without pictures is told from a failed
    // decode.
    if (decoder->next(first, error) != Next::Frame) return error.empty() ? "it holds no picture" : error;
    State& s = *decoder->m_state;
    const AVStream* stream = s.format->streams[s.stream];
    // The stream's own duration counts in its time base, the container's in AV_TIME_BASE units. 0
    // stands for no declared length and skips the comparison at the end.
    const double declared = stream->duration != AV_NOPTS_VALUE ? double(stream->duration) * s.timeBase
                            : s.format->duration > 0         ? double(s.format->duration) / AV_TIME_BASE
                                                             : 0;
    // next() has already consumed the packets behind the first picture, so the loop starts from
    // that picture's time.
    double reached = first.seconds;
    for (;;) {
        const int rc = av_read_frame(s.format, s.packet);
        if (rc == AVERROR_EOF) break;
        if (rc < 0) return "cannot read: " + avError(rc);
        // Packets arrive in decoding order, where a later one can have an earlier time, so the
        // furthest end is kept rather than the last.
        if (s.packet->stream_index == s.stream && s.packet->pts != AV_NOPTS_VALUE)
            reached = std::max(reached, double(s.packet->pts + s.packet->duration) * s.timeBase - s.startSeconds);
        av_packet_unref(s.packet);
    }
    // A little slack for containers whose declared end rounds up.
    if (declared > 0 && reached < declared - std::max(0.25, declared * 0.02)) {
        char text[96];
        std::snprintf(text, sizeof text, "it ends after %.2f s of the %.2f s its header declares", reached, declared);
        return text;
    }
    return {};
}

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}
VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::width() const { return m_state->outWidth; }
int VideoDecoder::height() const { return m_state->outHeight; }
double VideoDecoder::frameRate() const { return m_state->fps; }

VideoDecoder::Next VideoDecoder::next(VideoFrame& out, std::string& error) {
    State& s = *m_state;
    for (;;) {
        // Asked before any packet is read, since one packet can release several pictures and the
        // codec may hold some back for reordering.
        int rc = avcodec_receive_frame(s.codec, s.frame);
        if (rc == 0) {
            AVFrame* f = s.frame;
            if (f->width <= 0 || f->height <= 0 || f->width > kLargestSource || f->height > kLargestSource) {
                av_frame_unref(f);
                error = "the video changed to a picture size that is not played";
                return Next::Error;
            }
            // A stream may change size midway; the output keeps its first size.
            s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, AVPixelFormat(f->format), s.outWidth,
                                            s.outHeight, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!s.scaler) {
                av_frame_unref(f);
                error = "cannot convert the video's pixel format";
                return Next::Error;
            }
            out.width = s.outWidth;
            out.height = s.outHeight;
            out.rgba.resize(std::size_t(s.outWidth) * std::size_t(s.outHeight) * 4);
            uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
            int strides[4] = {s.outWidth * 4, 0, 0, 0};
            sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, strides);
            const int64_t pts = f->best_effort_timestamp;
            // Without a timestamp the picture follows the last by one frame: at 25 fps, 2.00 s
            // gives 2.04 s. If it is the very first, -1 + 0.04 is negative and the next step lifts
            // it to 0.
            double seconds = pts == AV_NOPTS_VALUE ? s.lastSeconds + 1.0 / s.fps : double(pts) * s.timeBase - s.startSeconds;
            // Never backwards: a player waits for each frame's time in turn.
            seconds = std::max(seconds, s.lastSeconds < 0 ? 0.0 : s.lastSeconds);
            s.lastSeconds = seconds;
            out.seconds = seconds;
            av_frame_unref(f);
            return Next::Frame;
        }
        if (rc == AVERROR_EOF) return Next::End;
        // EAGAIN is no failure here: the codec needs another packet before it can give a picture.
        if (rc != AVERROR(EAGAIN)) {
            error = "cannot decode: " + avError(rc);
            return Next::Error;
        }
        if (s.flushing) return Next::End;
        rc = av_read_frame(s.format, s.packet);
        if (rc == AVERROR_EOF) {
            s.flushing = true;
            // A null packet switches the codec to draining. The loop then goes on receiving until
            // the codec reports its end.
            avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        if (rc < 0) {
            error = "cannot read: " + avError(rc);
            return Next::Error;
        }
        if (s.packet->stream_index == s.stream) {
            rc = avcodec_send_packet(s.codec, s.packet);
            // The codec takes its own reference or copy of the data, so the packet is released
            // whatever the result was.
            av_packet_unref(s.packet);
            // A damaged packet is skipped; the decoder resynchronises on the next key frame.
            if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) {
                error = "cannot decode: " + avError(rc);
                return Next::Error;
            }
        } else {
            // Sound and other streams are dropped here, and the loop reads on until a packet of
            // the chosen stream comes.
            av_packet_unref(s.packet);
        }
    }
}

} // namespace engine
