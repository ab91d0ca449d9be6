/*
 * Builds clips from a stated length or from raw samples, either way ending with a finite length of
 * zero or more.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

// NaN, infinite and negative lengths all become 0.
AudioClip::AudioClip(std::string name, float lengthSeconds)
    : m_name(std::move(name)), m_length(std::isfinite(lengthSeconds) ? std::max(0.0f, lengthSeconds) : 0.0f) {}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_channels(channels), m_sampleRate(sampleRate) {
    // Must precede the divisions below, which need non-zero divisors; a rejected clip ends up with
    // length 0.
    if (m_channels < 1 || m_sampleRate < 1) {
        Log::warning("Audio clip '" + m_name + "' has no valid format; its samples are dropped");
        m_samples.clear();
        m_channels = 1;
        m_sampleRate = 44100;
    }
    // Integer division leaves out a trailing partial frame: 88201 stereo samples at 44100 Hz count
    // as 44100 frames, 1 second.
    const std::size_t frames = m_samples.size() / std::size_t(m_channels);
    m_length = float(double(frames) / m_sampleRate);
}

} // namespace engine
