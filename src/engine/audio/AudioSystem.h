#pragma once
// The audio service: advances every source's play position at the start of
// each frame (platform step), hands state changes to the backend if one is
// installed, keeps the listener volume, and records one-shots for tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/WeakRef.h"

namespace engine {

class AudioSource;

struct OneShotRecord {
    std::shared_ptr<AudioClip> clip;
    WeakRef<AudioSource> source;
    std::string sourceObject; // kept after the source is gone
    float volume;             // as heard: volume scale times the source's effective volume
    double time;              // scaled game time
    std::uint64_t frame;
};

class AudioSystem final : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    // The running engine's audio service (created on first use).
    static AudioSystem& get();
    // Null when no engine runs or audio was never used.
    static AudioSystem* find();

    void setBackend(std::unique_ptr<AudioBackend> backend) { m_backend = std::move(backend); }
    AudioBackend* backend() const { return m_backend.get(); }

    // The master volume after every mixer, [0, 1].
    float listenerVolume() const { return m_listenerVolume; }
    void setListenerVolume(float v);

    // Oldest first; the oldest are dropped past a few thousand.
    const std::vector<OneShotRecord>& oneShots() const { return m_oneShots; }
    void clearOneShots() { m_oneShots.clear(); }

    // Sources: joined on awake.
    void add(AudioSource& source);
    void recordOneShot(OneShotRecord record);

    void poll() override;
    void render() override;

private:
    std::unique_ptr<AudioBackend> m_backend;
    std::vector<WeakRef<AudioSource>> m_sources;
    std::vector<OneShotRecord> m_oneShots;
    float m_listenerVolume = 1;
};

} // namespace engine
