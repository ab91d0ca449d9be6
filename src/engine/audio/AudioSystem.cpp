/*
 * Keeps weak references to the sources and moves their play positions on once per poll, with
 * scaled or unscaled time as each one asks. The render step then lets the backend pick up the
 * results. One-shots take no part in this and are only logged in a bounded list.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
constexpr std::size_t kMaxOneShotRecords = 4096;
}

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::get() { return Engine::get().service<AudioSystem>(); }

AudioSystem* AudioSystem::find() {
    Engine* e = Engine::tryGet();
    return e ? e->findService<AudioSystem>() : nullptr;
}

void AudioSystem::setListenerVolume(float v) { m_listenerVolume = v > 0 ? std::min(v, 1.0f) : 0.0f; }

void AudioSystem::add(AudioSource& source) { m_sources.emplace_back(&source); }

void AudioSystem::recordOneShot(OneShotRecord record) {
    // Makes room before appending, so the list never grows beyond the limit.
    if (m_oneShots.size() >= kMaxOneShotRecords) m_oneShots.erase(m_oneShots.begin());
    m_oneShots.push_back(std::move(record));
}

void AudioSystem::poll() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Walks by index and rereads the size, so the loop stays valid if a source joins during the
    // walk.
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        AudioSource* s = m_sources[i].get();
        if (s && s->isActiveAndEnabled()) s->advance(s->unscaledTime() ? unscaled : scaled);
    }
    // Sources don't sign off when destroyed; their expired references are swept out here.
    std::erase_if(m_sources, [](const WeakRef<AudioSource>& s) { return !s; });
}

void AudioSystem::render() {
    if (m_backend) m_backend->update(*this);
}

} // namespace engine
