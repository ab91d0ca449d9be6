/*
 * Holds the playback state of one source and tells the backend, if there is one, about each
 * change. The source registers with the audio system on awake, and the system then calls advance()
 * with the frame's time step to move the position. Disabling, destroying, changing the clip and
 * reaching the end of a non-looping clip all go through stop(), so the state is reset in one
 * place.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Uses find() rather than get(), so that asking for a backend doesn't create the audio service.
AudioBackend* backend() {
    AudioSystem* a = AudioSystem::find();
    return a ? a->backend() : nullptr;
}
} // namespace

void AudioSource::awake() { AudioSystem::get().add(*this); }

void AudioSource::start() {
    if (m_playOnAwake && m_clip) play();
}

void AudioSource::onEnable() {
    // The first enable comes before the clip is usually set; start() covers it.
    if (startedOnce() && m_playOnAwake && m_clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_clip) return;
    // Stops before the swap, so the backend's stop hook still sees the old clip on the source.
    stop();
    m_clip = std::move(clip);
}

// NaN fails the comparison and becomes 0, as it does in setPitch.
void AudioSource::setVolume(float v) { m_volume = v > 0 ? std::min(v, 1.0f) : 0.0f; }

void AudioSource::setPitch(float p) { m_pitch = p > 0 ? std::min(p, 3.0f) : 0.0f; }

void AudioSource::setTime(float seconds) {
    const float len = m_clip ? m_clip->length() : 0.0f;
    m_time = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, len) : 0.0f;
}

void AudioSource::play() {
    if (!m_clip) {
        Log::warning("Audio source on '" + name() + "' has no clip to play");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::warning("Audio source on '" + name() + "' is disabled and cannot play");
        return;
    }
    // The state is set before the backend is told, because its play hook reads the start position
    // from the source. Calling play() again while playing or paused restarts the clip.
    m_playing = true;
    m_paused = false;
    m_time = 0;
    if (AudioBackend* b = backend()) b->play(*this);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::warning("Audio source on '" + name() + "' was given no clip for a one-shot");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::warning("Audio source on '" + name() + "' is disabled and cannot play a one-shot");
        return;
    }
    // Worked out once, so later volume changes don't alter the recorded value: scale 0.5 on a
    // source at 0.8, with no group and full listener volume, gives 0.4.
    const float volume = std::clamp(std::isfinite(volumeScale) ? volumeScale : 0.0f, 0.0f, 1.0f) * effectiveVolume();
    // Goes before the record, which moves the clip pointer away.
    if (AudioBackend* b = backend()) b->playOneShot(*this, *clip, volume);
    AudioSystem::get().recordOneShot({std::move(clip), WeakRef<AudioSource>(this), name(), volume, Time::time(), Time::frameCount()});
}

void AudioSource::pause() {
    if (!m_playing || m_paused) return;
    m_paused = true;
    if (AudioBackend* b = backend()) b->pause(*this);
}

void AudioSource::unPause() {
    if (!m_playing || !m_paused) return;
    m_paused = false;
    if (AudioBackend* b = backend()) b->unPause(*this);
}

void AudioSource::stop() {
    // Remembered so that the backend hears of a stop only if something was playing, even when
    // onDisable and onDestroy both call this.
    const bool wasPlaying = m_playing;
    m_playing = false;
    m_paused = false;
    m_time = 0;
    if (wasPlaying)
        if (AudioBackend* b = backend()) b->stop(*this);
}

float AudioSource::effectiveVolume() const {
    if (m_mute) return 0;
    const AudioSystem* a = AudioSystem::find();
    return m_volume * (m_group ? m_group->gain() : 1.0f) * (a ? a->listenerVolume() : 1.0f);
}

void AudioSource::advance(float dt) {
    if (!isPlaying() || !m_clip) return;
    const float len = m_clip->length();
    m_time += dt * m_pitch;
    if (m_time < len) return;
    // The remainder keeps the overshoot: a 2 second loop that reaches 2.1 resumes at 0.1. A
    // looping clip of length 0 stops instead, since fmod by zero gives NaN.
    if (m_loop && len > 0)
        m_time = std::fmod(m_time, len);
    else
        stop();
}

} // namespace engine
