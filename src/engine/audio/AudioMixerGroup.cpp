/*
 * Limits a group's volume in decibels and folds it with its ancestors' volumes into one linear
 * gain.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Decibels.h"

namespace engine {

void AudioMixerGroup::setVolumeDb(float db) {
    m_volumeDb = std::isfinite(db) ? std::clamp(db, kMinDecibels, kMaxDecibels) : 0.0f;
}

float AudioMixerGroup::gain() const {
    float g = 1;
    // Two groups at -20 dB give 0.1 * 0.1 = 0.01; one at -80 dB silences everything below it.
    for (const AudioMixerGroup* group = this; group; group = group->m_parent.get()) g *= decibelsToLinear(group->m_volumeDb);
    return g;
}

} // namespace engine
