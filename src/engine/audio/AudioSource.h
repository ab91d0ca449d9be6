#pragma once
// Plays a clip from a scene object. The play position advances on scaled game
// time by default (pitch applied), so pausing the game with time scale 0 also
// holds its sounds; menu music sets unscaled time to keep playing. A
// non-looping clip stops by itself at its end. One-shots are fire-and-forget
// and leave the main clip's state alone.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    // Stops the current clip.
    void setClip(std::shared_ptr<AudioClip> clip);

    float volume() const { return m_volume; }
    void setVolume(float v); // [0, 1]
    float pitch() const { return m_pitch; }
    void setPitch(float p); // [0, 3]; 0 holds the position
    bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    bool mute() const { return m_mute; }
    void setMute(bool mute) { m_mute = mute; }
    // Plays when the source first starts, and again on each re-enable.
    bool playOnAwake() const { return m_playOnAwake; }
    void setPlayOnAwake(bool on) { m_playOnAwake = on; }
    bool unscaledTime() const { return m_unscaled; }
    void setUnscaledTime(bool unscaled) { m_unscaled = unscaled; }
    const std::shared_ptr<AudioMixerGroup>& outputGroup() const { return m_group; }
    void setOutputGroup(std::shared_ptr<AudioMixerGroup> group) { m_group = std::move(group); }

    // From the start; a disabled source or one without a clip logs and stays silent.
    void play();
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    void pause();
    void unPause();
    // Back to the start.
    void stop();
    // Playing and not paused.
    bool isPlaying() const { return m_playing && !m_paused; }
    bool isPaused() const { return m_playing && m_paused; }
    // Seconds into the clip.
    float time() const { return m_time; }
    void setTime(float seconds);

    // Volume after mute, the mixer groups and the listener volume.
    float effectiveVolume() const;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    void advance(float dt);

    std::shared_ptr<AudioClip> m_clip;
    std::shared_ptr<AudioMixerGroup> m_group;
    float m_volume = 1;
    float m_pitch = 1;
    float m_time = 0;
    bool m_loop = false;
    bool m_mute = false;
    bool m_playOnAwake = true;
    bool m_unscaled = false;
    bool m_playing = false;
    bool m_paused = false;
};

} // namespace engine
