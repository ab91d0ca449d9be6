#pragma once
// The game's sounds, synthesised once on first use (no audio files ship).

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content::clips {

using Clip = std::shared_ptr<engine::AudioClip>;

Clip countdownTick();
Clip countdownGo();
const std::vector<Clip>& collisions();
Clip elimination();
Clip blast();
Clip victory();
Clip buttonPress();
Clip gameplayMusic();
Clip menuMusic();
Clip splashJingle();
Clip purchase();
Clip levelFailed();

} // namespace content::clips
