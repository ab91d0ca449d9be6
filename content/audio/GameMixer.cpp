/*
 * Builds the game's mixer on the first call and shares it from then on. The group accessors look
 * groups up by name, so their strings must match those passed to addGroup.
 */
#include "content/audio/GameMixer.h"

namespace content {

const std::shared_ptr<engine::AudioMixer>& gameMixer() {
    static const std::shared_ptr<engine::AudioMixer> mixer = [] {
        auto m = std::make_shared<engine::AudioMixer>("GameMixer");
        m->addGroup("Music");
        m->addGroup("SFX");
        m->exposeVolume("MusicVolume", "Music");
        m->exposeVolume("SFXVolume", "SFX");
        return m;
    }();
    return mixer;
}

std::shared_ptr<engine::AudioMixerGroup> musicGroup() { return gameMixer()->findGroup("Music"); }
std::shared_ptr<engine::AudioMixerGroup> effectsGroup() { return gameMixer()->findGroup("SFX"); }

} // namespace content
