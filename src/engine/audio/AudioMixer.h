#pragma once
// A mixer: a tree of groups under "Master", and named exposed parameters
// (in dB) that settings screens write, e.g. setFloat("MusicVolume", -12).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

class AudioMixer {
public:
    explicit AudioMixer(std::string name = "Mixer");

    const std::string& name() const { return m_name; }
    const std::shared_ptr<AudioMixerGroup>& master() const { return m_groups.front(); }
    // Null (and a warning) when the parent is unknown or the name taken.
    std::shared_ptr<AudioMixerGroup> addGroup(std::string name, std::string_view parent = "Master");
    std::shared_ptr<AudioMixerGroup> findGroup(std::string_view name) const;

    // Exposes a group's volume as a parameter; false when the group is unknown.
    bool exposeVolume(std::string parameter, std::string_view group);
    // False (and a warning) for a parameter that is not exposed.
    bool setFloat(std::string_view parameter, float db);
    bool getFloat(std::string_view parameter, float& db) const;

private:
    std::string m_name;
    std::vector<std::shared_ptr<AudioMixerGroup>> m_groups;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>, std::less<>> m_exposed;
};

} // namespace engine
