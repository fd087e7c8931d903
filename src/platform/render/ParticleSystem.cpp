/*
 * Simulates particles that set out from the object's position at the moment of emission and then
 * move independently of it. play() fires the burst, and update() moves and removes particles
 * before adding new ones at the steady rate. emitting_ governs only new particles, so those alive
 * keep moving after stop().
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

namespace {

constexpr float kGravity = 9.81f;

Color mix(const Color& a, const Color& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

} // namespace

// Multiplying by an odd number keeps different ids different in 64 bits, so systems in one runtime
// get different seeds.
void ParticleSystem::onCreate() {
    // Effects draw from their own generator so that showing them never shifts the game's numbers.
    random_.setSeed(runtime().random().seed() ^
                    static_cast<uint64_t>(instanceId()) * 0x9e3779b97f4a7c15ull);
}

void ParticleSystem::start() {
    // Not at creation: the code that made the effect may still be placing or configuring it.
    if (playOnAwake && !emitting_)
        play(false);
}

template <class Fn>
void ParticleSystem::forSelfAndChildren(bool withChildren, Fn&& fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* system : object().getComponentsInChildren<ParticleSystem>())
        fn(*system);
}

// A restart clears the clock and the owed fraction but keeps the living particles, which still
// count against maxParticles when the burst is emitted.
void ParticleSystem::play(bool withChildren) {
    forSelfAndChildren(withChildren, [](ParticleSystem& s) {
        s.emitting_ = true;
        s.playTime_ = 0;
        s.emitDebt_ = 0;
        s.emit(s.burstCount);
    });
}

void ParticleSystem::stop(bool withChildren) {
    forSelfAndChildren(withChildren, [](ParticleSystem& s) { s.emitting_ = false; });
}

float ParticleSystem::sizeOf(const Particle& p) const {
    return lerp(startSize, endSize, p.lifetime > 0 ? p.age / p.lifetime : 1.0f);
}

Color ParticleSystem::colorOf(const Particle& p) const {
    return mix(startColor, endColor, p.lifetime > 0 ? p.age / p.lifetime : 1.0f);
}

void ParticleSystem::emit(int count) {
    const Transform& t = transform();
    const glm::vec3 origin = t.position();
    const glm::quat rotation = t.rotation();
    const float spread = std::clamp(spreadAngle, 0.0f, 180.0f);
    // Drawing the cosine evenly, not the angle, keeps directions from crowding around the axis. A
    // spread of 60 draws from 0.5 to 1, and 180 from -1 to 1, the whole sphere.
    const float lowestCos = std::cos(glm::radians(spread));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction uniform over the spherical cap of the cone.
        const float cosTheta = random_.range(lowestCos, 1.0f);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = random_.range(0.0f, 6.2831853f);
        const glm::vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * startSpeed;
        p.lifetime = std::max(startLifetime, 0.001f);
        particles_.push_back(p);
    }
}

void ParticleSystem::update() {
    const float dt = static_cast<float>(time().delta());
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * kGravity * dt;
        p.position += p.velocity * dt;
    }
    // The dead go before the emission below, so their places under maxParticles are free again.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_)
        return;
    playTime_ += dt;
    if (!looping && playTime_ >= duration) {
        emitting_ = false;
        return;
    }
    // The fraction left over is carried to the next update: at 25 per second and a step of 0.05 s,
    // 1.25 is owed, one particle is emitted and 0.25 waits. Particles refused by maxParticles are
    // not owed later.
    emitDebt_ += std::max(emissionRate, 0.0f) * dt;
    const int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    emit(whole);
}

} // namespace Zerk
