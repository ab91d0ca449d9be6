/*
 * Plays the engine's audio sources on SDL_mixer channels. play() and playOneShot() both convert
 * the clip through chunkFor(), which caches the result, and hand it to start(), which picks a
 * channel. Only main clips are then listed in m_voices, the table that pause, stop and update()
 * work from. update() runs over that table to drop finished voices, refresh volumes and apply the
 * time-scale hold. Cached bytes must outlive their chunks, and chunks must outlive playback.
 */
#include "backend/desktop/audio/DesktopAudio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace backend::desktop {

using engine::AudioSource;
using engine::Log;

namespace {

constexpr int kChannels = 48;

// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64. Values outside are clamped and NaN or infinity
// becomes silence.
int mixerVolume(float linear) { return int(std::lround(std::clamp(std::isfinite(linear) ? linear : 0.0f, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

bool tryOpen(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        // Undoes the init above, so that a second attempt starts the subsystem afresh and picks up
        // a changed SDL_AUDIODRIVER.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

} // namespace

DesktopAudio::DesktopAudio() { m_open = open(); }

bool DesktopAudio::open() {
    std::string error;
    bool ok = tryOpen(error);
    if (!ok) {
        Log::warning("No audio device (" + error + "); continuing with SDL's dummy audio driver");
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok = tryOpen(error);
        if (!ok) {
            Log::warning("Audio disabled: even the dummy driver failed (" + error + ")");
            return false;
        }
    }
    m_initedSubsystem = true;
    Mix_AllocateChannels(kChannels);
    int frequency = 0, channels = 0;
    std::uint16_t format = 0;
    // The device may settle on other values than were asked for, and clips must be converted to
    // what it really uses.
    Mix_QuerySpec(&frequency, &format, &channels);
    m_format = {frequency, format, channels};
    if (const char* d = SDL_GetCurrentAudioDriver()) m_driver = d;
    Log::info("Audio: " + m_driver + ", " + std::to_string(frequency) + " Hz, " + std::to_string(channels) + " channels");
    return true;
}

DesktopAudio::~DesktopAudio() {
    if (!m_open) return;
    // Playback stops before the chunks are freed, as the mixer reads from them; the device closes
    // before its subsystem quits.
    Mix_HaltChannel(-1);
    for (auto& [clip, cached] : m_cache) Mix_FreeChunk(cached->chunk);
    m_cache.clear();
    Mix_CloseAudio();
    if (m_initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The cache is keyed by the clip's address and checked against its sample pointer and count. A
// failed conversion is cached too, with a null chunk, so it is neither retried nor logged at each
// play.
Mix_Chunk* DesktopAudio::chunkFor(const engine::AudioClip& clip) {
    if (!m_open || !clip.hasSamples()) return nullptr;
    auto& slot = m_cache[&clip];
    // A clip at a recycled address has other samples: build it afresh.
    if (slot && slot->data == clip.samples().data() && slot->samples == clip.samples().size()) return slot->chunk;
    if (slot) Mix_FreeChunk(slot->chunk);
    slot = std::make_unique<CachedClip>();
    slot->data = clip.samples().data();
    slot->samples = clip.samples().size();
    slot->bytes = convertPcm(clip.samples(), clip.channels(), clip.sampleRate(), m_format);
    // The chunk points into bytes without copying, so that vector must not change or go away while
    // the chunk exists.
    if (!slot->bytes.empty()) slot->chunk = Mix_QuickLoad_RAW(slot->bytes.data(), std::uint32_t(slot->bytes.size()));
    if (!slot->chunk) Log::warning("Audio clip '" + clip.name() + "' could not be prepared for playback");
    return slot->chunk;
}

void DesktopAudio::forgetChannel(int channel) {
    std::erase_if(m_voices, [&](const Voice& v) { return v.channel == channel; });
}

int DesktopAudio::start(Mix_Chunk* chunk, bool loop, float volume) {
    if (!chunk) return -1;
    // The first -1 asks for any free channel; for the loop count, -1 repeats forever and 0 plays
    // once.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        if (!m_warnedBusy) Log::warning("Audio: every mixer channel is busy; a sound was dropped");
        m_warnedBusy = true;
        return -1;
    }
    // A channel keeps the volume of its previous sound, so it is set at each start.
    Mix_Volume(channel, mixerVolume(volume));
    // A channel that became free may still be listed under a source that finished on it.
    forgetChannel(channel);
    return channel;
}

DesktopAudio::Voice* DesktopAudio::voiceOf(const AudioSource& source) {
    for (Voice& v : m_voices) {
        if (v.source.get() == &source) return &v;
    }
    return nullptr;
}

const DesktopAudio::Voice* DesktopAudio::voiceOf(const AudioSource& source) const {
    return const_cast<DesktopAudio*>(this)->voiceOf(source);
}

std::optional<DesktopAudio::VoiceState> DesktopAudio::voiceState(const AudioSource& source) const {
    const Voice* v = voiceOf(source);
    if (!v) return std::nullopt;
    return VoiceState{Mix_Paused(v->channel) != 0, Mix_Volume(v->channel, -1)};
}

void DesktopAudio::play(AudioSource& source) {
    // Keeps a source to one voice and restarts its clip from the beginning. A source whose clip
    // was removed still falls silent.
    stop(source);
    const auto& clip = source.clip();
    if (!clip) return;
    const int channel = start(chunkFor(*clip), source.loop(), source.effectiveVolume());
    if (channel >= 0) m_voices.push_back({engine::WeakRef<AudioSource>(&source), channel, false});
}

void DesktopAudio::pause(AudioSource& source) {
    if (Voice* v = voiceOf(source)) Mix_Pause(v->channel);
}

void DesktopAudio::unPause(AudioSource& source) {
    // While the time scale holds the voice, resuming is left to update().
    if (Voice* v = voiceOf(source); v && !v->heldByTimeScale) Mix_Resume(v->channel);
}

void DesktopAudio::stop(AudioSource& source) {
    if (Voice* v = voiceOf(source)) {
        // Copied first, because forgetChannel() erases the voice that v points to.
        const int channel = v->channel;
        forgetChannel(channel);
        Mix_HaltChannel(channel);
    }
}

void DesktopAudio::playOneShot(AudioSource&, const engine::AudioClip& clip, float volume) {
    // No voice is recorded, so a one-shot keeps its starting volume and plays on while the time
    // scale is 0.
    start(chunkFor(clip), false, volume);
}

void DesktopAudio::update(engine::AudioSystem&) {
    if (!m_open) return;
    const bool frozen = engine::Time::timeScale() <= 0;
    for (std::size_t i = 0; i < m_voices.size();) {
        Voice& v = m_voices[i];
        AudioSource* s = v.source.get();
        // A paused channel still counts as playing, so held voices stay listed. If the source is
        // gone the channel is halted, or a looping clip would never end.
        if (!s || !Mix_Playing(v.channel)) {
            if (!s) Mix_HaltChannel(v.channel);
            // The next voice moves into slot i, so the index must not advance.
            m_voices.erase(m_voices.begin() + std::ptrdiff_t(i));
            continue;
        }
        Mix_Volume(v.channel, mixerVolume(s->effectiveVolume()));
        const bool hold = frozen && !s->unscaledTime();
        if (hold && !v.heldByTimeScale) {
            Mix_Pause(v.channel);
            v.heldByTimeScale = true;
        } else if (!hold && v.heldByTimeScale) {
            v.heldByTimeScale = false;
            // A source paused in its own right stays paused when the hold ends.
            if (!s->isPaused()) Mix_Resume(v.channel);
        }
        ++i;
    }
}

} // namespace backend::desktop
