#pragma once
// Where the audio model's state becomes sound. The desktop backend implements
// this; headless there is none and the model only keeps state. Every hook is
// called on the game thread; sources are valid only for the duration of a call
// (keep WeakRef<AudioSource> across frames).

namespace engine {

class AudioClip;
class AudioSource;
class AudioSystem;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // The source's clip starts at source.time().
    virtual void play(AudioSource& /*source*/) {}
    virtual void pause(AudioSource& /*source*/) {}
    virtual void unPause(AudioSource& /*source*/) {}
    // Also when a non-looping clip reaches its end in the model.
    virtual void stop(AudioSource& /*source*/) {}
    virtual void playOneShot(AudioSource& /*source*/, const AudioClip& /*clip*/, float /*volume*/) {}
    // Once a frame (render step): pick up volume, pitch, mute and time-scale changes.
    virtual void update(AudioSystem& /*audio*/) {}
};

} // namespace engine
