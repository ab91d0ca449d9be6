/*
 * Turns a clip's float samples into bytes in the device's format. Samples are cleaned and cut to
 * whole frames first, then SDL converts them in place in the output buffer. An empty result means
 * there was nothing to play or SDL failed.
 */
#include "backend/desktop/audio/PcmConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <SDL.h>

#include "engine/platform/Log.h"

namespace backend::desktop {

std::vector<std::uint8_t> convertPcm(const std::vector<float>& samples, int channels, int sampleRate,
                                     const DeviceFormat& device) {
    std::vector<std::uint8_t> out;
    if (samples.empty() || channels <= 0 || sampleRate <= 0) return out;
    std::vector<float> clean(samples.size());
    std::transform(samples.begin(), samples.end(), clean.begin(),
                   [](float s) { return std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f; });
    // Whole frames only: a trailing partial frame would shift every channel after it.
    clean.resize(clean.size() / std::size_t(channels) * std::size_t(channels));
    if (clean.empty()) return out;

    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, std::uint8_t(std::min(channels, 8)), sampleRate, device.format,
                                        std::uint8_t(device.channels), device.frequency);
    if (built < 0) {
        engine::Log::warning(std::string("Audio clip could not be converted for the device: ") + SDL_GetError());
        return out;
    }
    const std::size_t bytes = clean.size() * sizeof(float);
    // Zero means the formats already match, so the samples are copied as they are.
    if (built == 0) {
        out.resize(bytes);
        std::memcpy(out.data(), clean.data(), bytes);
        return out;
    }
    cvt.len = int(bytes);
    // SDL works in place and needs len * len_mult bytes of room: 4000 bytes with a multiplier of 2
    // take 8000.
    out.resize(bytes * std::size_t(std::max(1, cvt.len_mult)));
    std::memcpy(out.data(), clean.data(), bytes);
    cvt.buf = out.data();
    if (SDL_ConvertAudio(&cvt) < 0) {
        engine::Log::warning(std::string("Audio clip conversion failed: ") + SDL_GetError());
        out.clear();
        return out;
    }
    // Cuts the buffer to the converted length; leftover working bytes would otherwise be played.
    out.resize(std::size_t(cvt.len_cvt));
    return out;
}

} // namespace backend::desktop
