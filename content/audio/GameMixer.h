#pragma once
// The game's one mixer: "Music" and "SFX" groups under the master, their
// volumes exposed as "MusicVolume" and "SFXVolume" for the sound controller
// and the settings screen. Every source of the game routes to one of them.

#include <memory>

#include "engine/audio/AudioMixer.h"

namespace content {

const std::shared_ptr<engine::AudioMixer>& gameMixer();
std::shared_ptr<engine::AudioMixerGroup> musicGroup();
std::shared_ptr<engine::AudioMixerGroup> effectsGroup();

} // namespace content
