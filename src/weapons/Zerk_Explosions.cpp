/*
 * Sets off blasts and works out whom they reach. An explosion's start plays its sound and
 * particles and pushes rigid bodies, while Explode, a separate call, schedules the object's
 * removal and, where doDamage is set, applies damage or blindness. Both paths take their
 * candidates from inReach and their cover test from blocked, measured from the object's own
 * position, so it must stand in its final place first. setOffExplosion creates a template and
 * calls Explode on it; explosionBoundsOf reads the same fields from a template without creating
 * anything.
 */
#include "weapons/Zerk_Explosions.h"

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_CameraShake.h"
#include "match/Zerk_IngameMain.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "player/IZerkDamageable.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerDamageMultiplier.h"
#include "weapons/WeaponHits.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace Zerk {

namespace {

// The first match found, or null where the scene has none, so callers test it before use.
Zerk_IngameMain* anyMatch(Runtime& runtime) {
    const auto all = runtime.findObjectsOfType<Zerk_IngameMain>();
    return all.empty() ? nullptr : all.front();
}

// Whether the thrower counts the victim as an enemy; a thrower is his own. Without a game mode
// (a test range) everybody is.
bool enemies(Zerk_IngameMain* main, int idWhoShot, bool botShot, Zerk_PlayerBehaviour& victim) {
    const Zerk_GameModeBase* mode = main ? main->currentGameModeBehaviour : nullptr;
    return !mode || mode->ArePlayersEnemies(*main, idWhoShot, botShot, victim, true);
}

// Raised event 7 to the thrower's client: a hit marker on his screen.
void hitMarkerTo(Runtime& runtime, int idWhoShot) {
    NetworkObjects* net = NetworkObjects::of(runtime);
    if (!net)
        return;
    Net::RaiseOptions to;
    // The shooter's id serves as the actor number here, which is why bot shots must not come this
    // way.
    to.targetActors = {idWhoShot};
    net->client().raiseEvent(EventCodes::hitMarker, Net::Value(), to, false);
}

// The single point that sight is tested against for a player, so all his hit zones get the same
// answer; without a camera transform it is his object's position.
glm::vec3 cameraOf(const Zerk_PlayerBehaviour& victim) {
    return victim.playerCameraTransform ? victim.playerCameraTransform->transform().position()
                                        : victim.object().transform().position();
}

} // namespace

void Zerk_ExplosionRigidbody::remapRefs(const RefRemap& remap) {
    remap(body);
}

void ExplosionBase::remapRefs(const RefRemap& remap) {
    remap(source);
    remap(system);
}

Zerk_IngameMain* ExplosionBase::main() const {
    return anyMatch(runtime());
}

std::vector<Ref<Physics::Collider>> ExplosionBase::inReach() const {
    // Outside a scene nothing is in reach, and the callers' loops simply do not run.
    if (!scene())
        return {};
    return Physics::World::of(*scene()).overlapSphere(transform().position(), radius, layers,
                                                      Physics::TriggerMode::Collide);
}

bool ExplosionBase::blocked(const glm::vec3& to) const {
    // Triggers do not count as cover. With linecastLayers left at nothing, no blast is ever
    // blocked.
    return scene() &&
           Physics::World::of(*scene())
               .linecast(transform().position(), to, linecastLayers, Physics::TriggerMode::Ignore)
               .has_value();
}

void ExplosionBase::start() {
    effects();
}

void ExplosionBase::effects() {
    if (AudioSource* s = source.get(); s && !clips.empty())
        s->playOneShot(
            clips[static_cast<size_t>(random().range(0, static_cast<int>(clips.size())))]);
    if (ParticleSystem* p = system.get())
        p->play(true);
    const glm::vec3 at = transform().position();
    // Goes by collider, not by body: a body with three colliders in reach and in sight is pushed
    // three times.
    for (const Ref<Physics::Collider>& c : inReach()) {
        if (!c || blocked(c->object().transform().position()))
            continue;
        Physics::Rigidbody* body = c->attachedRigidbody();
        if (!body)
            continue;
        // Beside the collider, or beside the body its collider belongs to (a body of many parts).
        const auto* delayed = c->object().getComponent<Zerk_ExplosionRigidbody>();
        if (!delayed)
            delayed = body->getComponent<Zerk_ExplosionRigidbody>();
        // The waiting push goes to the body the component names, which need not be the one this
        // collider is attached to.
        if (delayed)
            startRoutine(DelayedPush(delayed->body, ragdollForce, at, radius));
        else
            body->addExplosionForce(ragdollForce, at, radius);
    }
}

// Static, with parameters taken by value, so it can go on after a wait without touching the
// explosion. The body is tested again after each frame, as it may be gone by then. One that turns
// dynamic after 0.3 seconds is pushed then, from the original centre; one still kinematic after a
// second gets no push.
Routine ExplosionBase::DelayedPush(Ref<Physics::Rigidbody> body, float force, glm::vec3 at,
                                   float radius) {
    float waited = 0;
    while (body && body->isKinematic() && waited < 1) {
        waited += static_cast<float>(body->time().delta());
        co_await nextFrame();
    }
    if (body && !body->isKinematic())
        body->addExplosionForce(force, at, radius);
}

// ---- damage

float Zerk_Explosion::DamageAt(float distance) const {
    // With the defaults (150, 50, radius 5) a distance of 2.5 is halfway and gives 100. A radius
    // of 0 counts as the edge, which avoids the division and gives minDamage.
    return smoothStep(maxDamage, minDamage, radius > 0 ? distance / radius : 1);
}

void Zerk_Explosion::Explode(bool doDamage, bool botShot, int idWhoShot, int gunID) {
    explode(doDamage, botShot, idWhoShot, gunID);
}

void Zerk_Explosion::Explode(bool doDamage, bool botShot, int idWhoShot, const std::string& cause) {
    explode(doDamage, botShot, idWhoShot, cause);
}

// One body for both overloads. A player's LocalDamage takes the cause as it comes, a weapon id or
// a name, but other damageable objects take only an id, so for them a named cause becomes gunID 0.
template <class Cause>
void Zerk_Explosion::explode(bool doDamage, bool botShot, int idWhoShot, const Cause& cause) {
    // Scheduled before the doDamage test, so that copies which apply no damage are removed as
    // well.
    runtime().destroy(object(), liveTime);
    if (!doDamage)
        return;
    Zerk_IngameMain* match = main();
    const glm::vec3 at = transform().position();
    int gunID = 0;
    if constexpr (std::is_same_v<Cause, int>)
        gunID = cause;
    for (const Ref<Physics::Collider>& c : inReach()) {
        if (!c)
            continue;
        SceneObject& hit = c->object();
        const glm::vec3 to = hit.transform().position();
        // Measured to the collider's object, so each hit zone of one player gets its own amount,
        // and he takes one hit for each zone in reach.
        const float damage = DamageAt(glm::distance(at, to));
        bool damaged = false;
        if (Zerk_PlayerBehaviour* victim = victimOf(hit)) {
            if (blocked(cameraOf(*victim)) || !enemies(match, idWhoShot, botShot, *victim))
                continue;
            const int part = hit.getComponent<Zerk_PlayerDamageMultiplier>()->ragdollId;
            // The direction, to - at, points away from the blast and is not normalized.
            victim->LocalDamage(damage, cause, at, to - at, ragdollForce, at, part, botShot,
                                idWhoShot);
            damaged = true;
        } else if (hit.getComponent<Zerk_PlayerDamageMultiplier>()) {
            // A hit zone for which no player was found: skipped here so that it is not tried as a
            // damageable object.
            continue;
        } else if (IZerkDamageable* target = damageableOf(hit)) {
            // Objects other than players get neither the sight test nor the enemy test, and report
            // themselves whether they were damaged.
            damaged = target->LocalDamage(damage, gunID, at, to - at, ragdollForce, at, botShot,
                                          idWhoShot);
        }
        // Sent once for each collider damaged, not once for the blast.
        if (damaged && !botShot)
            hitMarkerTo(runtime(), idWhoShot);
    }
}

void Zerk_Explosion::start() {
    // Comes first because the test below returns early, and a blast without a shake still needs
    // its effects.
    ExplosionBase::start();
    Zerk_IngameMain* match = main();
    // A shakeDistance of 0 must stop here, since it is the divisor below.
    if (shakeAmount <= 0 || shakeDuration <= 0 || !match || !match->mainCamera ||
        !match->cameraShake || shakeDistance <= 0)
        return;
    const float d =
        glm::distance(match->mainCamera->object().transform().position(), transform().position());
    // Strength and duration both fall off linearly: with a shakeDistance of 10, a camera 4 away
    // gets 60 percent of each, and one at 10 or more gets none.
    if (d < shakeDistance)
        match->cameraShake->ShakeCamera(lerp(shakeAmount, 0, d / shakeDistance),
                                        lerp(shakeDuration, 0, d / shakeDistance));
}

// ---- blinding

float Zerk_FlashbangExplosion::BlindTimeAt(float distance) const {
    // The same curve as DamageAt: with the defaults (5, 1, radius 5) a distance of 2.5 blinds for
    // 3 seconds.
    return smoothStep(maxTime, minTime, radius > 0 ? distance / radius : 1);
}

void Zerk_FlashbangExplosion::Explode(bool doDamage, bool botShot, int idWhoShot, int gunID) {
    runtime().destroy(object(), liveTime);
    if (!doDamage)
        return;
    Zerk_IngameMain* match = main();
    const glm::vec3 at = transform().position();
    // A player has several colliders in reach; this list keeps him from being blinded once for
    // each. The first of them in inReach's order sets the distance, and with it the time.
    std::vector<const Zerk_PlayerBehaviour*> blinded;
    for (const Ref<Physics::Collider>& c : inReach()) {
        Zerk_PlayerBehaviour* victim = c ? victimOf(c->object()) : nullptr;
        if (!victim || blocked(cameraOf(*victim)) || !enemies(match, idWhoShot, botShot, *victim) ||
            std::find(blinded.begin(), blinded.end(), victim) != blinded.end())
            continue;
        blinded.push_back(victim);
        victim->LocalBlind(BlindTimeAt(glm::distance(at, c->object().transform().position())),
                           gunID, at, botShot, idWhoShot);
        NetworkObjects* net = NetworkObjects::of(runtime());
        // Shown directly on the HUD instead of by event, and only if this client is the thrower's.
        if (!botShot && match && match->hud && net && net->client().localActorNumber() == idWhoShot)
            match->hud->DisplayHitmarker();
    }
}

// ---- templates

ExplosionBounds explosionBoundsOf(const Template* explosion) {
    ExplosionBounds b;
    if (!explosion)
        return b;
    const SceneObject& root = explosion->root();
    if (const auto* e = root.getComponentInChildren<Zerk_Explosion>()) {
        // The larger of the two, as a template may set minDamage above maxDamage and the curve
        // runs between them.
        b.damage = std::max(e->maxDamage, e->minDamage);
        b.force = e->ragdollForce;
    }
    if (const auto* f = root.getComponentInChildren<Zerk_FlashbangExplosion>()) {
        b.blindSeconds = std::max(f->maxTime, f->minTime);
        // A template may carry both parts, so the stronger push is the bound.
        b.force = std::max(b.force, f->ragdollForce);
    }
    return b;
}

void setOffExplosion(Runtime& runtime, const Template& explosion, const glm::vec3& at,
                     const glm::quat& rotation, bool doDamage, bool botShot, int idWhoShot,
                     int gunID) {
    SceneObject& o = runtime.instantiate(explosion, at, rotation);
    // Both parts are tried, so a template with the two of them on its root damages and blinds.
    if (auto* e = o.getComponent<Zerk_Explosion>())
        e->Explode(doDamage, botShot, idWhoShot, gunID);
    if (auto* f = o.getComponent<Zerk_FlashbangExplosion>())
        f->Explode(doDamage, botShot, idWhoShot, gunID);
}

} // namespace Zerk
