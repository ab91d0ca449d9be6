#pragma once
// The particle effects as pure functions of time: every particle's place is
// computed from the emitter's elapsed time and a per-emitter seed, so nothing
// is simulated or stored between frames and a paused game holds its effects.

#include <cstdint>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/render/Renderers.h"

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
    engine::ParticleEffect effect = engine::ParticleEffect::Glow;
    float radius = 1; // the effect's reach in world units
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
