#include "engine/platform/Random.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

void RandomSource::seed(std::uint64_t seed) {
    // splitmix64 never yields four zero words, the one state xoshiro cannot leave.
    for (std::uint64_t& word : m_state) word = splitmix64(seed);
}

std::uint64_t RandomSource::next() {
    std::uint64_t* s = m_state.data();
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

int RandomSource::range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = std::uint64_t(std::int64_t(max) - std::int64_t(min));
    // Rejecting the lowest (2^64 mod span) values leaves a whole number of
    // copies of [0, span), so the modulo is unbiased.
    const std::uint64_t threshold = (0 - span) % span;
    std::uint64_t bits;
    do {
        bits = next();
    } while (bits < threshold);
    return int(std::int64_t(min) + std::int64_t(bits % span));
}

float RandomSource::value() {
    // 24 bits: every float of the grid k / (2^24 - 1) is exact, 0 and 1 included.
    return float(next() >> 40) / 16777215.0f;
}

float RandomSource::range(float min, float max) {
    const float t = value();
    const double v = double(min) + (double(max) - double(min)) * double(t);
    return std::clamp(float(v), std::min(min, max), std::max(min, max));
}

glm::vec3 RandomSource::insideUnitSphere() {
    // Rejection from the cube: uniform in the ball without trigonometry,
    // whose results may differ between math libraries.
    for (;;) {
        glm::vec3 p(value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 RandomSource::onUnitSphere() {
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float lengthSquared = glm::dot(p, p);
        if (lengthSquared > 1e-4f) return p / std::sqrt(lengthSquared);
    }
}

glm::vec2 RandomSource::insideUnitCircle() {
    for (;;) {
        glm::vec2 p(value() * 2.0f - 1.0f, value() * 2.0f - 1.0f);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec2 RandomSource::onUnitCircle() {
    for (;;) {
        glm::vec2 p = insideUnitCircle();
        float lengthSquared = glm::dot(p, p);
        if (lengthSquared > 1e-4f) return p / std::sqrt(lengthSquared);
    }
}

RandomSource& Random::source() {
    static RandomSource s;
    return s;
}

std::uint64_t Random::seedFromClock() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    std::uint64_t seed = std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    source().seed(seed);
    return seed;
}

} // namespace engine
