#pragma once
// A bus of an audio mixer that sources route to; its volume (dB) applies on
// top of its parent's.

#include <memory>
#include <string>

namespace engine {

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
        : m_name(std::move(name)), m_parent(std::move(parent)) {}

    const std::string& name() const { return m_name; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return m_parent; }
    float volumeDb() const { return m_volumeDb; }
    // Clamped to [-80, 20] dB.
    void setVolumeDb(float db);
    // Linear gain of this group and every group above it.
    float gain() const;

private:
    std::string m_name;
    std::shared_ptr<AudioMixerGroup> m_parent;
    float m_volumeDb = 0;
};

} // namespace engine
