#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Zerk {

class AudioSource;
class ParticleSystem;
class Runtime;
class Zerk_IngameMain;
namespace Physics {
class Collider;
class Rigidbody;
} // namespace Physics

// Beside a rigid body that may still be kinematic when an explosion reaches it (a ragdoll being
// made): the push waits for it to turn dynamic, up to a second.
class Zerk_ExplosionRigidbody : public Cloneable<Zerk_ExplosionRigidbody> {
public:
    Ref<Physics::Rigidbody> body;

    void remapRefs(const RefRemap& remap) override;
};

// What the explosions share: the reach, what they find and what blocks them, their sound and
// particles, the push on rigid bodies, and their removal after liveTime. Every client creates the
// explosion; only the thrower's or shooter's client is told to apply its effect on players.
class ExplosionBase : public Component {
public:
    float radius = 5;
    LayerMask layers = LayerMask::everything();
    LayerMask linecastLayers = LayerMask::nothing();
    float ragdollForce = 0;
    float liveTime = 5;
    Ref<AudioSource> source;
    Ref<ParticleSystem> system;
    std::vector<AudioClipRef> clips;

    // The explosion's effect on players within reach; `doDamage` is true only on the client that
    // owns the grenade or projectile.
    virtual void Explode(bool doDamage, bool botShot, int idWhoShot, int gunID) = 0;

    void remapRefs(const RefRemap& remap) override;

protected:
    void start() override;
    // Sound, particles and the push, on every client on the explosion's first frame.
    void effects();
    // Every collider within the radius (triggers included), in a stable order.
    std::vector<Ref<Physics::Collider>> inReach() const;
    // Something in linecastLayers lies between the blast and `to`.
    bool blocked(const glm::vec3& to) const;
    Zerk_IngameMain* main() const;

private:
    static Routine DelayedPush(Ref<Physics::Rigidbody> body, float force, glm::vec3 at,
                               float radius);
};

// Damage that eases from maxDamage at the centre to minDamage at the radius, on every hit-zone
// collider in sight of the blast, on damageable objects, and a shake of nearby cameras.
class Zerk_Explosion : public Cloneable<Zerk_Explosion, ExplosionBase> {
public:
    float maxDamage = 150;
    float minDamage = 50;
    float shakeAmount = 0;
    float shakeDuration = 0;
    float shakeDistance = 10;

    void Explode(bool doDamage, bool botShot, int idWhoShot, int gunID) override;
    // The same with a named cause instead of a weapon.
    void Explode(bool doDamage, bool botShot, int idWhoShot, const std::string& cause);
    float DamageAt(float distance) const;

protected:
    void start() override;

private:
    template <class Cause>
    void explode(bool doDamage, bool botShot, int idWhoShot, const Cause& cause);
};

// Blinds every enemy in sight of the blast once, from maxTime at the centre to minTime at the
// radius.
class Zerk_FlashbangExplosion : public Cloneable<Zerk_FlashbangExplosion, ExplosionBase> {
public:
    float maxTime = 5;
    float minTime = 1;

    Zerk_FlashbangExplosion() { ragdollForce = 50; }
    void Explode(bool doDamage, bool botShot, int idWhoShot, int gunID) override;
    float BlindTimeAt(float distance) const;
};

class Template;

// What one hit of an explosion template can do at most: its damage at the centre and its force,
// and its longest blinding (0 where the template has no such part).
struct ExplosionBounds {
    float damage = 0;
    float force = 0;
    float blindSeconds = 0;
};
ExplosionBounds explosionBoundsOf(const Template* explosion);

// Creates the explosion here and sets it off.
void setOffExplosion(Runtime& runtime, const Template& explosion, const glm::vec3& at,
                     const glm::quat& rotation, bool doDamage, bool botShot, int idWhoShot,
                     int gunID);

} // namespace Zerk
