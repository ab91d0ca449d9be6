/*
 * Checks that the random source repeats from a seed, matches recorded values, respects its bounds
 * and spreads evenly. Seeds are fixed, so the statistical checks give the same result on each run
 * rather than failing now and then. The tests mostly use a RandomSource of their own; the static
 * Random has shared state and is reseeded before each sequence compared. A change in how many raw
 * values a method consumes shifts every later draw, which can upset the recorded values.
 */
#include "engine/platform/Random.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <limits>

namespace engine {
namespace {

TEST(RandomSeed, SameSeedGivesTheSameDrawsAndOtherSeedsDiffer) {
    // Takes the source by value, so the draws advance a copy. Mixing ints, floats and points also
    // checks that each kind uses up the generator in a repeatable way.
    auto draws = [](RandomSource r) {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(float(r.range(-1000, 1000)));
            out.push_back(r.range(-5.0f, 5.0f));
            out.push_back(r.insideUnitSphere().z);
        }
        return out;
    };
    EXPECT_EQ(draws(RandomSource(7)), draws(RandomSource(7)));
    EXPECT_NE(draws(RandomSource(7)), draws(RandomSource(8)));
    EXPECT_EQ(draws(RandomSource()), draws(RandomSource(RandomSource::kDefaultSeed)));

    Random::seed(99);
    const int first = Random::range(0, 1000000);
    const float second = Random::value();
    Random::seed(99);
    EXPECT_EQ(Random::range(0, 1000000), first);
    EXPECT_EQ(Random::value(), second);
}

// Seeds recorded on one machine must replay on every other: these values
// pin the generator and our mapping, independent of the standard library.
TEST(RandomSeed, SequenceIsPinned) {
    RandomSource r(12345);
    std::vector<std::uint64_t> bits;
    // The order matters: raw values, ints and the float come from one generator, so the float also
    // depends on how much the earlier calls consumed.
    for (int i = 0; i < 3; ++i) bits.push_back(r.next());
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(r.range(0, 100));
    const float f = r.range(-1.0f, 1.0f);

    EXPECT_EQ(bits, (std::vector<std::uint64_t>{0xBE6A36374160D49Bull, 0x214AAA0637A688C6ull, 0xF69D16DE9954D388ull}));
    EXPECT_EQ(ints, (std::vector<int>{95, 44, 96, 9, 10, 14}));
    EXPECT_EQ(f, 0.821226239f);
}

TEST(RandomRange, IntegersStayInHalfOpenBoundsAndReachBothEnds) {
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    struct Case {
        int min, max;
        int lowest, highest; // expected extremes seen over the draws
    };
    // The upper bound is excluded, so {-3, 3} yields -3 to 2. An empty or reversed range returns
    // min: {5, 3} gives 5. The cases at the int limits would expose overflow in the bounds
    // arithmetic.
    const Case cases[] = {
        {0, 1, 0, 0},
        {5, 5, 5, 5},
        {5, 3, 5, 5},
        {-3, 3, -3, 2},
        {kMax - 1, kMax, kMax - 1, kMax - 1},
        {kMin, kMin + 2, kMin, kMin + 1},
    };
    RandomSource r(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        // Starting at the opposite extremes lets the first draw set both.
        int lo = kMax, hi = kMin;
        for (int i = 0; i < 2000; ++i) {
            int v = r.range(c.min, c.max);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo, c.lowest);
        EXPECT_EQ(hi, c.highest);
    }
    // The full range spans more than an int: no overflow, both signs appear.
    int negatives = 0;
    for (int i = 0; i < 1000; ++i) negatives += r.range(kMin, kMax) < 0;
    // About 500 are expected with a standard deviation near 16, so the margin of 100 is over six
    // deviations.
    EXPECT_GT(negatives, 400);
    EXPECT_LT(negatives, 600);
}

TEST(RandomRange, IntegersAreUniform) {
    RandomSource r(2);
    int counts[5] = {};
    for (int i = 0; i < 50000; ++i) ++counts[r.range(0, 5)];
    // Each count has a standard deviation of sqrt(50000 * 0.2 * 0.8), about 89.
    for (int c : counts) EXPECT_NEAR(c, 10000, 450); // about 5 standard deviations
}

TEST(RandomRange, FloatsStayInClosedBounds) {
    constexpr float kBig = std::numeric_limits<float>::max();
    struct Case {
        float min, max;
    };
    // Unlike the integer version, reversed float bounds span the interval between them: {3, -3}
    // gives values from -3 to 3. The width of {-kBig, kBig} exceeds the largest float, so a plain
    // max - min would become infinite.
    const Case cases[] = {{0, 1}, {-2, -1}, {1, 1}, {3, -3}, {-kBig, kBig}, {1e-30f, 2e-30f}};
    RandomSource r(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 5000; ++i) {
            float v = r.range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // Spread over the interval, not stuck at one end.
        EXPECT_LE(seenLo, lo + (hi - lo) * 0.01f);
        // For {0, 1} the draws must reach 0.01 or lower and 0.99 or higher, which 5000 uniform
        // draws practically can't miss.
        EXPECT_GE(seenHi, hi - (hi - lo) * 0.01f);
    }
}

TEST(RandomShapes, PointsAreUniformInsideTheBallAndTheDisc) {
    RandomSource r(4);
    constexpr int kDraws = 40000;
    int sphereInner = 0, discInner = 0;
    glm::vec3 sum(0);
    for (int i = 0; i < kDraws; ++i) {
        glm::vec3 p = r.insideUnitSphere();
        // The small tolerance allows for rounding in the computed length.
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        sphereInner += glm::length(p) <= 0.5f;
        sum += p;
        glm::vec2 q = r.insideUnitCircle();
        ASSERT_LE(glm::length(q), 1.0f + 1e-6f);
        discInner += glm::length(q) <= 0.5f;
    }
    // A uniform ball holds 1/8 of its points within half the radius, a disc 1/4.
    EXPECT_NEAR(sphereInner / double(kDraws), 0.125, 0.01);
    EXPECT_NEAR(discInner / double(kDraws), 0.25, 0.01);
    // The counts above see only distance from the centre. A mean near zero shows that no direction
    // is favoured.
    EXPECT_LT(glm::length(sum / float(kDraws)), 0.02f);
}

TEST(RandomShapes, PointsOnTheSphereAndCircleHaveUnitLength) {
    RandomSource r(5);
    glm::vec3 sum(0);
    for (int i = 0; i < 10000; ++i) {
        glm::vec3 p = r.onUnitSphere();
        ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
        sum += p;
        ASSERT_NEAR(glm::length(r.onUnitCircle()), 1.0f, 1e-5f);
    }
    // Unit length alone would hold for one point repeated forever; the mean shows that the
    // directions vary and balance out.
    EXPECT_LT(glm::length(sum / 10000.0f), 0.03f);
}

} // namespace
} // namespace engine
