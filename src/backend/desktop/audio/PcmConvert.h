#pragma once
// Float PCM from an AudioClip to the bytes an opened audio device plays:
// clamped to [-1, 1] (non-finite samples become silence), then converted in
// format, channel count and rate by SDL's converter.

#include <cstdint>
#include <vector>

namespace backend::desktop {

struct DeviceFormat {
    int frequency = 44100;
    std::uint16_t format = 0; // an SDL AudioFormat, e.g. AUDIO_S16SYS
    int channels = 2;
};

// Empty when SDL cannot convert between the two formats (logged).
std::vector<std::uint8_t> convertPcm(const std::vector<float>& samples, int channels, int sampleRate,
                                     const DeviceFormat& device);

} // namespace backend::desktop
