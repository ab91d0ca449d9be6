#pragma once
// The engine's audio model made audible through SDL2_mixer. Clips' float PCM
// is converted once to the device's format and cached per clip; a source's
// main clip gets a mixer channel of its own (looping when the source loops),
// one-shots take any free channel. Each frame the volumes follow the sources
// (mixer groups and listener included), and scaled-time sources hold while
// the game's time scale is 0. When no audio device opens, SDL's dummy driver
// is tried; failing that everything stays silent.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/desktop/audio/PcmConvert.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/WeakRef.h"

struct Mix_Chunk;

namespace engine {
class AudioSource;
}

namespace backend::desktop {

class DesktopAudio final : public engine::AudioBackend {
public:
    DesktopAudio();
    ~DesktopAudio() override;
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    bool available() const { return m_open; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", …), or empty.
    const std::string& driver() const { return m_driver; }
    const DeviceFormat& deviceFormat() const { return m_format; }
    std::size_t cachedClips() const { return m_cache.size(); }
    // Channels holding a source's main clip now.
    std::size_t voices() const { return m_voices.size(); }
    struct VoiceState {
        bool paused = false;
        int volume = 0; // mixer units, 0..128
    };
    // The mixer channel of a source's main clip, if it has one.
    std::optional<VoiceState> voiceState(const engine::AudioSource& source) const;

    void play(engine::AudioSource& source) override;
    void pause(engine::AudioSource& source) override;
    void unPause(engine::AudioSource& source) override;
    void stop(engine::AudioSource& source) override;
    void playOneShot(engine::AudioSource& source, const engine::AudioClip& clip, float volume) override;
    void update(engine::AudioSystem& audio) override;

private:
    struct CachedClip {
        const float* data = nullptr;
        std::size_t samples = 0;
        std::vector<std::uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        engine::WeakRef<engine::AudioSource> source;
        int channel = -1;
        bool heldByTimeScale = false;
    };

    bool open();
    Mix_Chunk* chunkFor(const engine::AudioClip& clip);
    int start(Mix_Chunk* chunk, bool loop, float volume);
    Voice* voiceOf(const engine::AudioSource& source);
    const Voice* voiceOf(const engine::AudioSource& source) const;
    void forgetChannel(int channel);

    bool m_open = false;
    bool m_initedSubsystem = false;
    bool m_warnedBusy = false;
    std::string m_driver;
    DeviceFormat m_format;
    std::map<const engine::AudioClip*, std::unique_ptr<CachedClip>> m_cache;
    std::vector<Voice> m_voices;
};

} // namespace backend::desktop
