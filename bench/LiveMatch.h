#pragma once
// A real match running headless on the virtual clock (1/60 s frames, as the
// simulator runs them), brought to the point where the lobby is full and the
// tops drive: either the real gameplay scene with its ten tops on one of the
// real arenas, or that scene with the stress arena and `tops` tops. The
// player's top steers by the autopilot, as in `spintops simulate`.

#include <cstdint>
#include <memory>
#include <string>

#include "MatchLayout.h"
#include "shell/startup/StartupSequence.h"

namespace engine {
class Engine;
}
namespace backend {
class NullBackend;
}

namespace bench {

inline constexpr int kRealMatchTops = 10;

class LiveMatch {
public:
    // tops == kRealMatchTops: the real scene as it is; otherwise the stress arena.
    LiveMatch(int tops, std::uint64_t seed);
    ~LiveMatch();
    LiveMatch(const LiveMatch&) = delete;
    LiveMatch& operator=(const LiveMatch&) = delete;

    // Empty once the tops drive; otherwise why they do not.
    const std::string& error() const { return m_error; }

    // Advances the match by one fixed step and the frames it spans.
    void step();
    int alive() const;
    // The tops and colliders in the simulation now.
    MatchLayout layout() const;
    int bodyCount() const;
    int colliderCount() const;

private:
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<backend::NullBackend> m_backend;
    shell::StartupSequence m_startup;
    std::string m_error;
};

} // namespace bench
