/*
 * Turns an emitter's elapsed time and seed into a list of particles, with a closed formula for
 * each effect instead of stepping a simulation. Each particle index reseeds a small hash, whose
 * successive draws supply direction, speed, size and phase, so a particle keeps its character from
 * frame to frame. emitParticles picks the effect and appends to the caller's list without clearing
 * it. blastShell separately gives the size and opacity of a blast's fireball.
 */
#include "backend/desktop/render/Particles.h"

#include <algorithm>
#include <cmath>

namespace backend::desktop {

using engine::vec3;
using engine::vec4;

namespace {

constexpr float kPi = 3.14159265358979f;

// A small stateless hash: the same emitter seed and index always give the same numbers.
struct Hash {
    std::uint32_t state;
    // Each draw advances state, so adding or removing one in an effect changes the values drawn
    // after it. The low 24 bits fit a float exactly, which keeps the result at or above 0 and
    // below 1.
    float next() {
        state ^= state >> 16;
        state *= 0x7feb352dU;
        state ^= state >> 15;
        state *= 0x846ca68bU;
        state ^= state >> 16;
        return float(state & 0xffffff) / float(0x1000000);
    }
};

// The added 1 matters for seed 0 and index 0: a state of 0 would stay 0 through the mixing and
// yield 0 for every draw.
Hash hashFor(std::uint32_t seed, int index) { return Hash{seed * 0x9E3779B9U + std::uint32_t(index) * 0x85EBCA6BU + 1U}; }

const vec4 kConfettiColors[] = {
    {1.0f, 0.25f, 0.3f, 1}, {1.0f, 0.8f, 0.15f, 1}, {0.25f, 0.8f, 0.35f, 1},
    {0.2f, 0.6f, 1.0f, 1},  {0.8f, 0.35f, 1.0f, 1}, {1.0f, 0.55f, 0.15f, 1},
};

void sparks(const EmitterState& e, std::vector<Particle>& out) {
    // The floor keeps the division by life valid for a zero duration. A looping emitter wraps its
    // time and so replays the same burst.
    const float life = std::max(0.05f, e.duration);
    const float t = e.loop ? std::fmod(e.elapsed, life) : e.elapsed;
    if (t < 0 || t > life) return;
    const float k = t / life;
    for (int i = 0; i < 28; ++i) {
        Hash h = hashFor(e.seed, i);
        const float yaw = 2 * kPi * h.next();
        const float lift = 0.1f + 0.8f * h.next();
        const float speed = 4.0f + 6.0f * h.next();
        const vec3 dir = glm::normalize(vec3(std::cos(yaw), lift, std::sin(yaw)));
        // Fast out, slowing: the distance eases towards its end.
        const float travel = speed * life * (1 - (1 - k) * (1 - k)) * 0.5f;
        Particle p;
        p.offset = dir * travel + vec3(0, -2.0f * t * t, 0);
        p.size = 0.16f * (1 - k) + 0.03f;
        p.color = vec4(glm::mix(vec3(1), vec3(e.color), 0.3f + 0.7f * k), e.color.a * (1 - k));
        out.push_back(p);
    }
}

void confettiBurst(const EmitterState& e, std::vector<Particle>& out) {
    const float t = e.elapsed;
    if (t < 0 || t > e.duration) return;
    // Opacity drops over the last 0.6 seconds: with a duration of 2, time 1.7 gives 0.5.
    const float fade = std::clamp((e.duration - t) / 0.6f, 0.0f, 1.0f);
    for (int i = 0; i < 90; ++i) {
        Hash h = hashFor(e.seed, i);
        const float yaw = 2 * kPi * h.next();
        const float out0 = 1.5f + 3.0f * h.next();
        const float up0 = 5.0f + 5.0f * h.next();
        // Air drag makes the flakes drift: velocity decays with time constant tau.
        const float tau = 0.45f + 0.3f * h.next();
        // This is the integral of exp(-t / tau), so multiplying it by a starting speed gives the
        // distance covered under drag. For tau 0.5 and t 1 it is about 0.43; with up0 at 8 the
        // flake is near 3.46 - 1.6 = 1.86.
        const float decay = tau * (1 - std::exp(-t / tau));
        const float fall = 1.6f; // terminal speed
        Particle p;
        p.offset = vec3(std::cos(yaw) * out0 * decay, up0 * decay - fall * t, std::sin(yaw) * out0 * decay);
        p.offset += vec3(0.3f * std::sin(3 * t + 6 * h.next()), 0, 0.3f * std::cos(2.5f * t + 6 * h.next()));
        p.size = 0.14f + 0.08f * h.next();
        p.color = kConfettiColors[i % 6];
        p.color.a *= fade;
        // Spin lies between -6 and 6 radians per second, on top of a random starting angle.
        p.angle = 6 * t * (h.next() - 0.5f) * 2 + 6 * h.next();
        p.shape = ParticleShape::Flake;
        p.additive = false;
        out.push_back(p);
    }
}

void confettiStream(const EmitterState& e, std::vector<Particle>& out) {
    const float life = 2.5f;
    for (int i = 0; i < 60; ++i) {
        Hash h = hashFor(e.seed, i);
        const float birth = life * h.next();
        // Staggered births: the stream looks already under way when it starts.
        const float age = std::fmod(std::max(0.0f, e.elapsed) + birth, life);
        // The square root spreads flakes evenly over the disc's area; without it they would crowd
        // the middle. A draw of 0.25 lands at 0.75, half the radius, which encloses a quarter of
        // the area.
        const float radius = 1.5f * std::sqrt(h.next());
        const float yaw = 2 * kPi * h.next();
        Particle p;
        p.offset = vec3(radius * std::cos(yaw) + 0.35f * std::sin(4 * age + 6 * h.next()), 3.0f - 1.5f * age,
                        radius * std::sin(yaw) + 0.35f * std::cos(3 * age + 6 * h.next()));
        p.size = 0.12f + 0.06f * h.next();
        p.color = kConfettiColors[(i + 3) % 6];
        // Fading in over 0.2 seconds and out over the last 0.5 hides the jump when age wraps and
        // the flake returns from height -0.75 to 3.
        p.color.a *= std::clamp((life - age) / 0.5f, 0.0f, 1.0f) * std::clamp(age / 0.2f, 0.0f, 1.0f);
        p.angle = 5 * age + 6 * h.next();
        p.shape = ParticleShape::Flake;
        p.additive = false;
        out.push_back(p);
    }
}

void blastEmbers(const EmitterState& e, std::vector<Particle>& out) {
    const float life = std::max(0.1f, e.duration);
    const float t = e.elapsed;
    if (t < 0 || t > life) return;
    const float k = t / life;
    for (int i = 0; i < 70; ++i) {
        Hash h = hashFor(e.seed, i);
        const float yaw = 2 * kPi * h.next();
        const float lift = 0.05f + 1.2f * h.next();
        // Embers fly no further than the blast reaches.
        const float reach = e.radius * (0.55f + 0.45f * h.next());
        const vec3 dir = glm::normalize(vec3(std::cos(yaw), lift, std::sin(yaw)));
        // The burst is front-loaded: about 63% of the reach is covered by 0.12 seconds and 95% by
        // 0.36.
        const float travel = reach * (1 - std::exp(-t / 0.12f));
        Particle p;
        p.offset = dir * travel + vec3(0, 0.3f - 3.0f * t * t, 0);
        p.size = (0.5f + 0.5f * h.next()) * (1.2f - k);
        p.color = vec4(glm::mix(vec3(1, 0.95f, 0.6f), vec3(e.color) * 0.6f, k), (1 - k) * e.color.a);
        out.push_back(p);
    }
}

} // namespace

void emitParticles(const EmitterState& e, std::vector<Particle>& out) {
    switch (e.effect) {
    case engine::ParticleEffect::Sparks: sparks(e, out); break;
    // The looping stream ignores duration and runs for as long as it is asked; the burst ends with
    // its duration.
    case engine::ParticleEffect::Confetti: e.loop ? confettiStream(e, out) : confettiBurst(e, out); break;
    case engine::ParticleEffect::Blast: blastEmbers(e, out); break;
    case engine::ParticleEffect::Glow:
        if (e.loop || e.elapsed <= e.duration) {
            Particle p;
            p.size = 0.6f * e.radius;
            p.color = e.color;
            out.push_back(p);
        }
        break;
    }
}

BlastShell blastShell(float elapsed, float duration, float maxRadius) {
    BlastShell s;
    // Outside its lifetime the shell keeps radius and alpha at 0, which callers can take as
    // nothing to draw.
    if (elapsed < 0 || elapsed > duration || duration <= 0) return s;
    const float grow = std::clamp(elapsed / 0.3f, 0.0f, 1.0f);
    // Growth takes 0.3 seconds and slows towards the end: after 0.15 the radius is already 0.875
    // of the maximum. It then holds while the opacity fades.
    s.radius = maxRadius * (1 - (1 - grow) * (1 - grow) * (1 - grow));
    // Opacity holds at 0.85 for 0.15 seconds, then falls evenly to 0 at duration. The floor of
    // 0.01 avoids dividing by zero or less for very short blasts.
    s.alpha = 0.85f * (1 - std::clamp((elapsed - 0.15f) / std::max(0.01f, duration - 0.15f), 0.0f, 1.0f));
    return s;
}

} // namespace backend::desktop
