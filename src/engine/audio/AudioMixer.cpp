/*
 * Keeps the mixer's groups in one flat list headed by Master, with the tree held in each group's
 * parent pointer. Settings code changes a group's volume through a parameter name, which
 * exposeVolume has to bind before setFloat or getFloat can find it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {

AudioMixer::AudioMixer(std::string name) : m_name(std::move(name)) {
    // Has to be the first entry, since master() returns the front of the list and addGroup finds
    // its default parent by this name.
    m_groups.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr));
}

std::shared_ptr<AudioMixerGroup> AudioMixer::addGroup(std::string name, std::string_view parent) {
    std::shared_ptr<AudioMixerGroup> up = findGroup(parent);
    // Names are unique across the whole tree, not just under one parent, because findGroup stops
    // at the first match.
    if (!up || findGroup(name)) {
        Log::warning("Audio mixer '" + m_name + "': cannot add group '" + name + "' under '" + std::string(parent) + "'");
        return nullptr;
    }
    m_groups.push_back(std::make_shared<AudioMixerGroup>(std::move(name), std::move(up)));
    return m_groups.back();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::findGroup(std::string_view name) const {
    auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& g) { return g->name() == name; });
    return it == m_groups.end() ? nullptr : *it;
}

bool AudioMixer::exposeVolume(std::string parameter, std::string_view group) {
    std::shared_ptr<AudioMixerGroup> g = findGroup(group);
    if (!g) {
        Log::warning("Audio mixer '" + m_name + "': no group '" + std::string(group) + "' to expose");
        return false;
    }
    // Exposing a parameter a second time rebinds it to the new group.
    m_exposed[std::move(parameter)] = std::move(g);
    return true;
}

bool AudioMixer::setFloat(std::string_view parameter, float db) {
    auto it = m_exposed.find(parameter);
    if (it == m_exposed.end()) {
        Log::warning("Audio mixer '" + m_name + "': no exposed parameter '" + std::string(parameter) + "'");
        return false;
    }
    it->second->setVolumeDb(db);
    return true;
}

bool AudioMixer::getFloat(std::string_view parameter, float& db) const {
    auto it = m_exposed.find(parameter);
    if (it == m_exposed.end()) return false;
    // Reads the group's stored value, so after setFloat with 50 this gives the clamped 20. On
    // failure db is left untouched.
    db = it->second->volumeDb();
    return true;
}

} // namespace engine
