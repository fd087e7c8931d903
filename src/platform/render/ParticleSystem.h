#pragma once

#include "platform/content/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"

#include <glm/vec3.hpp>
#include <vector>

namespace Zerk {

// How particles mix with what is behind them: light that adds up (muzzle flash, sparks) or
// see-through colour (smoke, dust).
enum class ParticleBlend { Additive, Alpha };

// Billboard particles: a burst when it starts playing (before its first update, with playOnAwake),
// then a steady rate for its duration (or for ever when looping). Particles leave along the
// object's forward within a cone of `spreadAngle` degrees (180: every direction), live in world
// space, fall by `gravity` × 9.81 m/s², and grow and fade from their start size and colour to their
// end ones.
class ParticleSystem : public Cloneable<ParticleSystem> {
public:
    struct Particle {
        glm::vec3 position{0};
        glm::vec3 velocity{0};
        float age = 0;
        float lifetime = 1;
    };

    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 0.5f;
    float startSpeed = 2;
    float startSize = 0.2f;
    float endSize = 0.4f;
    Color startColor{1, 0.85f, 0.5f, 1};
    Color endColor{1, 0.4f, 0.1f, 0};
    float gravity = 0;
    float spreadAngle = 20;
    // Particles at the start of playing, and per second while it plays.
    int burstCount = 10;
    float emissionRate = 0;
    int maxParticles = 200;
    ParticleBlend blend = ParticleBlend::Additive;

    // Starts (or restarts) emitting; with children, every system below this object does too.
    void play(bool withChildren = true);
    // Stops emitting; the particles alive live out their lifetimes.
    void stop(bool withChildren = true);
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Size and colour of a particle at its age.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

protected:
    void onCreate() override;
    void start() override;
    void update() override;

private:
    void emit(int count);
    template <class Fn>
    void forSelfAndChildren(bool withChildren, Fn&& fn);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float playTime_ = 0;
    float emitDebt_ = 0;
    Random random_;
};

} // namespace Zerk
