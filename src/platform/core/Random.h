#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Zerk {

// The seeded random generator of one runtime (xoshiro256**, the same sequence on every platform for
// the same seed, unlike the standard distributions).
class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }

    void setSeed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // An integer in [min, max): max is excluded. Returns min when max <= min.
    int range(int min, int max);
    // A float in [min, max]: both ends included.
    float range(float min, float max);
    // In [0, 1], both ends included.
    float value();
    // True with probability p (p <= 0 never, p >= 1 always).
    bool chance(double p);
    // A point inside (or on) the sphere of radius 1.
    glm::vec3 insideUnitSphere();
    glm::vec3 onUnitSphere();
    glm::vec2 insideUnitCircle();
    glm::quat rotation();

    uint64_t next();

private:
    double uniformOpen(); // [0, 1)

    uint64_t seed_ = 1;
    uint64_t s_[4] = {};
};

} // namespace Zerk
