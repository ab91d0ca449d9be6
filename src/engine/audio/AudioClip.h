#pragma once
// A sound: a name, a length, and optionally the PCM samples a backend plays.
// Headless the model needs only the length; shared between sources by shared_ptr.

#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // A clip known only by its length (seconds).
    AudioClip(std::string name, float lengthSeconds);
    // Interleaved samples in [-1, 1]; the length follows from their count.
    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);

    const std::string& name() const { return m_name; }
    float length() const { return m_length; }
    bool hasSamples() const { return !m_samples.empty(); }
    const std::vector<float>& samples() const { return m_samples; }
    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }

private:
    std::string m_name;
    float m_length = 0;
    std::vector<float> m_samples;
    int m_channels = 1;
    int m_sampleRate = 44100;
};

} // namespace engine
