#pragma once
// The particle effects as pure functions of time: every particle's place is
// computed from the emitter's elapsed time and a per-emitter seed, so nothing
// is simulated or stored between frames and a paused game holds its effects.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/MathUtil.h"

namespace backend::desktop {

enum class ParticleShape { Glow, Flake };

struct Particle {
    engine::vec3 offset{0}; // from the emitter, in world axes
    float size = 0.1f;      // world units across
    engine::vec4 color{1};
    float angle = 0;        // radians, flakes only
    ParticleShape shape = ParticleShape::Glow;
    bool additive = true;
};

struct EmitterState {
    std::string_view effect; // "sparks", "confetti", "blast"; anything else glows softly
    engine::vec4 color{1};
    float elapsed = 0;
    float duration = 1;
    bool loop = false;
    std::uint32_t seed = 0;
};

// Appends this frame's particles.
void emitParticles(const EmitterState& emitter, std::vector<Particle>& out);

// The blast's fireball: its radius and opacity at a time after the blast.
struct BlastShell {
    float radius = 0;
    float alpha = 0;
};
BlastShell blastShell(float elapsed, float duration, float maxRadius);

} // namespace backend::desktop
