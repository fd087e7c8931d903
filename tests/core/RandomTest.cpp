/*
 * Draws many values from seeded generators and checks the range limits, the hit rate of chance and
 * the repeatability of a seed. The seeds are fixed, so the statistical checks see the same draws
 * on each run.
 */
#include "platform/core/Random.h"

#include <glm/geometric.hpp>
#include <set>

#include <gtest/gtest.h>

using namespace Zerk;

namespace {

TEST(Random, IntRangeExcludesMaxAndReachesMin) {
    Random r(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(-5, 5); // "from -5 to 4 inclusive"
        ASSERT_GE(v, -5);
        ASSERT_LT(v, 5);
        seen.insert(v);
    }
    // Ten distinct values, -5 to 4: each one came up at least once.
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(r.range(3, 3), 3);
    // Reversed integer bounds return the first argument.
    EXPECT_EQ(r.range(7, 2), 7);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(r.range(0, 1), 0);
    // Full int span without overflow.
    int wide = r.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    Random r(7);
    for (int i = 0; i < 5000; ++i) {
        float v = r.range(0.1f, 0.7f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.7f);
        float u = r.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        glm::vec3 s = r.insideUnitSphere();
        ASSERT_LE(glm::length(s), 1.0f + 1e-6f);
    }
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    float reversed = r.range(1.0f, -1.0f);
    EXPECT_GE(reversed, -1.0f);
    EXPECT_LE(reversed, 1.0f);
}

TEST(Random, ChanceAndSeedRepeatability) {
    Random a(123), b(123), c(124);
    for (int i = 0; i < 100; ++i) {
        ASSERT_FALSE(a.chance(0.0));
        ASSERT_TRUE(a.chance(1.0));
    }
    int hits = 0;
    for (int i = 0; i < 10000; ++i)
        hits += a.chance(0.6) ? 1 : 0;
    // The expected spread is sqrt(10000 · 0.6 · 0.4), about 49, so 300 leaves roughly six
    // deviations.
    EXPECT_NEAR(hits, 6000, 300);
    // a has already drawn many values and b none, so reseeding must bring a back to the start of
    // b's sequence.
    a.setSeed(123);
    bool differs = false;
    for (int i = 0; i < 20; ++i) {
        int x = a.range(0, 1000);
        ASSERT_EQ(x, b.range(0, 1000));
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

} // namespace
