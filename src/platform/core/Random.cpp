/*
 * Turns one 64-bit seed into a repeatable stream of bits and shapes it into integers, floats,
 * chances, points and rotations. Every draw goes through next(), which advances the four shared
 * state words, so a result depends on how many draws came before it since setSeed(). Methods that
 * reject samples loop, so the draws they use up vary from call to call.
 */
#include "platform/core/Random.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace Zerk {

namespace {
uint64_t splitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

void Random::setSeed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    // Four distinct counter values pass through a one-to-one mix, so at most one word can be zero.
    // An all-zero state would make next() return 0 forever.
    for (auto& s : s_)
        s = splitMix(x);
}

uint64_t Random::next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double Random::uniformOpen() {
    // The top 53 bits fit a double exactly; the largest result is 1 - 2^-53, so 1 is never
    // reached.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable, every step exact in a float.
    return static_cast<float>(next() >> 40) / 16777215.0f;
}

int Random::range(int min, int max) {
    if (max <= min)
        return min;
    // Widened first because the difference can overflow int: -2000000000 to 2000000000 spans
    // 4000000000.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Reject the top sliver so that every value is equally likely.
    const uint64_t limit =
        std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
    uint64_t r = next();
    while (r >= limit)
        r = next();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::range(float min, float max) {
    const float lo = std::fmin(min, max), hi = std::fmax(min, max);
    const float v = min + (max - min) * value();
    // Rounding can push the sum just past an end; lo and hi also cover swapped arguments.
    return v < lo ? lo : (v > hi ? hi : v);
}

bool Random::chance(double p) {
    if (p <= 0)
        return false;
    if (p >= 1)
        return true;
    return uniformOpen() < p;
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 v(uniformOpen() * 2 - 1, uniformOpen() * 2 - 1, uniformOpen() * 2 - 1);
        if (glm::dot(v, v) <= 1.0f)
            return v;
    }
}

glm::vec3 Random::onUnitSphere() {
    for (;;) {
        glm::vec3 v = insideUnitSphere();
        float len2 = glm::dot(v, v);
        // Very short vectors are redrawn, since a zero length cannot be normalized.
        if (len2 > 1e-6f)
            return v / std::sqrt(len2);
    }
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        glm::vec2 v(uniformOpen() * 2 - 1, uniformOpen() * 2 - 1);
        if (glm::dot(v, v) <= 1.0f)
            return v;
    }
}

glm::quat Random::rotation() {
    // Uniform over all rotations (Shoemake's method).
    const double u1 = uniformOpen(), u2 = uniformOpen() * 2 * M_PI, u3 = uniformOpen() * 2 * M_PI;
    const double a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::quat(static_cast<float>(b * std::cos(u3)), static_cast<float>(a * std::sin(u2)),
                     static_cast<float>(a * std::cos(u2)), static_cast<float>(b * std::sin(u3)));
}

} // namespace Zerk
