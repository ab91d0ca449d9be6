#pragma once
// Seedable random numbers that come out the same on every platform and
// standard library: the bits come from xoshiro256** (seeded through
// splitmix64), and the mapping to ranges is our own. `Random` is the
// engine-wide stream (main thread only); a subsystem that must not shift the
// others' draws keeps its own RandomSource.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>

namespace engine {

class RandomSource {
public:
    static constexpr std::uint64_t kDefaultSeed = 0x5350494E544F5053ull; // "SPINTOPS"

    explicit RandomSource(std::uint64_t seed = kDefaultSeed) { this->seed(seed); }

    void seed(std::uint64_t seed);
    // 64 uniformly distributed bits.
    std::uint64_t next();
    // Uniform in [min, max); min when max <= min.
    int range(int min, int max);
    // Uniform in [min, max], both ends included (either order).
    float range(float min, float max);
    // Uniform in [0, 1], both ends included.
    float value();
    glm::vec3 insideUnitSphere();
    glm::vec3 onUnitSphere();
    glm::vec2 insideUnitCircle();
    glm::vec2 onUnitCircle();

private:
    std::array<std::uint64_t, 4> m_state{};
};

class Random {
public:
    static void seed(std::uint64_t seed) { source().seed(seed); }
    // Seeds from the clock and returns the seed, so a run can be logged and replayed.
    static std::uint64_t seedFromClock();
    static std::uint64_t next() { return source().next(); }
    static int range(int min, int max) { return source().range(min, max); }
    static float range(float min, float max) { return source().range(min, max); }
    static float value() { return source().value(); }
    static glm::vec3 insideUnitSphere() { return source().insideUnitSphere(); }
    static glm::vec3 onUnitSphere() { return source().onUnitSphere(); }
    static glm::vec2 insideUnitCircle() { return source().insideUnitCircle(); }
    static glm::vec2 onUnitCircle() { return source().onUnitCircle(); }

    static RandomSource& source();
};

} // namespace engine
