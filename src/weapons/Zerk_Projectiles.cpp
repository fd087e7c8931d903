/*
 * Flies bullets and rockets frame by frame and settles what they hit. Setup copies the gun's and
 * the shooter's values into the settings and starts the flight; each update then advances the
 * flight, casts a ray along the stretch just covered and hands a hit to OnHit. A bullet may spend
 * budget to go on through a wall, end there or stay stuck, and its exit marks come from a second
 * ray cast backwards. A rocket ends at its first hit and sets off its explosion. Setup has to come
 * before the first update, which relies on the velocity and the shooter stored there.
 */
#include "weapons/Zerk_Projectiles.h"

#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_ImpactParticleProcessor.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/IZerkDamageable.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerDamageMultiplier.h"
#include "weapons/HitRoot.h"
#include "weapons/WeaponHits.h"
#include "weapons/Zerk_Explosions.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_PenetrateableObject.h"

#include <glm/geometric.hpp>

namespace Zerk {

namespace {

// How far off the surface a rocket sets its explosion off, so that the wall it hit stands between
// the blast and whoever is behind it.
constexpr float kBlastOffSurface = 0.05f;

void fromShooter(ProjectileSettings& s, const Zerk_ModernWeaponScript& gun,
                 Zerk_PlayerBehaviour& pb, const glm::vec3& dir) {
    s.damage = gun.baseDamage;
    s.gravityMultiplier = gun.bulletGravityMultiplier;
    s.speed = gun.bulletSpeed;
    s.ragdollForce = gun.ragdollForce;
    s.gameGunID = gun.gameGunID;
    s.direction = dir;
    s.mask = pb.weaponHitLayers;
    s.shotFromPosition = rootOf(pb.object()).transform().position();
    NetworkView* view = pb.view();
    // A shooter without a network view counts as simulated here, so its shots still do damage.
    s.isLocal = !view || view->isMine();
    s.localOwner = Ref<Zerk_PlayerBehaviour>(&pb);
    s.ownerIsBot = pb.isBot;
    s.ownerID = pb.id();
}

// The first hit along this frame's stretch that is neither on the shooter nor the collider last
// gone into. Nothing once the shooter has left.
std::optional<Physics::RayHit> frontHit(const Component& projectile, const ProjectileSettings& s,
                                        const ProjectileFlight& f) {
    Zerk_PlayerBehaviour* owner = s.localOwner.get();
    if (!owner || !(f.tempDistance > 0) || !projectile.scene())
        return std::nullopt;
    SceneObject& ownRoot = rootOf(owner->object());
    for (const Physics::RayHit& hit :
         Physics::World::of(*projectile.scene())
             .raycastAll(f.oldPosition, f.tempDir, f.tempDistance, s.mask)) {
        // Comparing roots skips the shooter's whole hierarchy, not just one collider. Skipping
        // lastHitID lets a bullet that was stopped on a wall's entry point fly on through it
        // instead of hitting it again. The first entry left is the nearest only as long as
        // raycastAll lists hits by distance.
        if (!hit.collider || &rootOf(hit.object()) == &ownRoot ||
            hit.collider->instanceId() == f.lastHitID)
            continue;
        return hit;
    }
    return std::nullopt;
}

glm::vec3 gravityOf(const Component& c) {
    return c.scene() ? Physics::World::of(*c.scene()).gravity() : glm::vec3(0);
}

} // namespace

// The speed is laid along the object's forward axis, not the shot's `dir`, so the projectile must
// already be placed and turned when Setup runs.
void ProjectileFlight::begin(const Transform& at, float speed) {
    newPosition = oldPosition = at.position();
    velocity = at.forward() * speed;
}

void ProjectileFlight::advance(const Transform& at, const ProjectileSettings& s,
                               const glm::vec3& gravity, float dt) {
    oldPosition = at.position();
    // With velocity (0,0,200), direction (0,0,1), gravity (0,-10,0), multiplier 1 and dt 0.02, the
    // step is (0,-10,201) * 0.02 = (0,-0.2,4.02).
    newPosition = oldPosition + (velocity + s.direction + gravity * s.gravityMultiplier) * dt;
    tempDir = newPosition - oldPosition;
    tempDistance = glm::length(tempDir);
    // A frame without movement leaves tempDir at zero rather than dividing by zero; frontHit and
    // exitImpact both skip their cast then.
    if (tempDistance > 0)
        tempDir /= tempDistance;
}

// ---- bullet

void Zerk_ModernBullet::Setup(Zerk_IngameMain* main, const Zerk_ModernWeaponScript& gun,
                              Zerk_PlayerBehaviour& pb, glm::vec3 dir) {
    fromShooter(settings, gun, pb, dir);
    settings.penetrationEnabled = gun.bulletsPenetrationEnabled;
    // The extra 1 pays for the wall that ends the bullet: a force of 2 gives a budget of 3, two
    // walls of cost 1 leave 1, and the third brings it to 0, at which endOfLife removes the bullet
    // in that same frame.
    settings.penetrationValue = gun.bulletsPenetrationForce + 1;
    settings.bulletLifeTime = gun.bulletLifeTime;
    settings.staysAliveAfterDeath = gun.bulletStaysAliveAfterDeath;
    settings.staysAliveAfterDeathTime = gun.bulletStaysAliveAfterDeathTime;
    main_ = Ref<Zerk_IngameMain>(main);
    flight.begin(transform(), settings.speed);
}

void Zerk_ModernBullet::update() {
    const float dt = static_cast<float>(time().delta());
    // Read before OnHit can set the flag: in the frame a bullet first enters a wall it stops at
    // the entry point, so there is no exit to look for until the next frame.
    const bool wentThroughBefore = tempPenetrated;
    flight.advance(transform(), settings, gravityOf(*this), dt);
    if (std::optional<Physics::RayHit> hit = frontHit(*this, settings, flight)) {
        // The frame's movement is cut short at the hit, so at most one entry is handled per frame
        // and the next cast starts from this point.
        flight.newPosition = hit->point;
        OnHit(*hit);
    }
    if (wentThroughBefore)
        exitImpact();
    // OnHit has already placed and parented a stuck bullet. Going on would reach endOfLife, which
    // would remove it at once because tempDestroyNext is set.
    if (!enabled())
        return; // stuck where it stopped
    transform().setPosition(flight.newPosition);
    endOfLife();
}

void Zerk_ModernBullet::OnHit(const Physics::RayHit& hit) {
    // The damage below may end the victim at once (a bot simulated here): what the hit refers to
    // is read first.
    SceneObject& object = hit.object();
    flight.lastHitID = hit.collider->instanceId();
    const auto* wall = object.getComponent<Zerk_PenetrateableObject>();
    // A wall whose cost equals the remaining budget is still passed; one that costs more stops the
    // bullet and leaves the budget as it was.
    const bool passes =
        settings.penetrationEnabled && wall && wall->cost <= settings.penetrationValue;
    if (passes) {
        settings.penetrationValue -= wall->cost;
        tempPenetrated = true;
    } else {
        tempDestroyNext = true;
    }
    Zerk_IngameMain* main = main_.get();
    // A victim is only ever found through a hit zone: the zone is read first so that its
    // multiplier is there whenever the victim is.
    const auto* zone = object.getComponent<Zerk_PlayerDamageMultiplier>();
    if (Zerk_PlayerBehaviour* victim = zone ? victimOf(object) : nullptr) {
        Zerk_PlayerBehaviour* owner = settings.localOwner.get();
        const Zerk_GameModeBase* mode = main ? main->currentGameModeBehaviour : nullptr;
        if (settings.isLocal && owner && (!mode || mode->ArePlayersEnemies(*owner, *victim))) {
            // Asked before the damage is dealt, so the hitmarker shows the victim's state at the
            // moment of the hit. A protected victim takes no damage but still gives the shooter a
            // marker.
            const bool protectedNow = !takesDamageNow(*victim);
            if (!protectedNow) {
                victim->LocalDamage(settings.damage * zone->damageMultiplier, settings.gameGunID,
                                    settings.shotFromPosition, settings.direction,
                                    settings.ragdollForce, hit.point, zone->ragdollId,
                                    settings.ownerIsBot, settings.ownerID);
            }
            showHitmarker(*owner, protectedNow);
        }
        showImpact(main, runtime(), hit.point, hit.normal, kBloodImpact, nullptr);
    } else {
        // Shown before the damage, while the object the effect is attached to is certain to be
        // there.
        showImpact(main, runtime(), hit.point, hit.normal, materialOf(object), &object);
        IZerkDamageable* target = damageableOf(object);
        Zerk_PlayerBehaviour* owner = settings.localOwner.get();
        if (target &&
            target->LocalDamage(settings.damage, settings.gameGunID, settings.shotFromPosition,
                                settings.direction, settings.ragdollForce, hit.point,
                                settings.ownerIsBot, settings.ownerID) &&
            owner)
            showHitmarker(*owner);
    }
    // The collider is tested again because the damage above may have removed what was hit, and the
    // bullet needs it as a parent. With a staysAliveAfterDeathTime of 0 or less, no removal is
    // scheduled here.
    if (!passes && settings.staysAliveAfterDeath && hit.collider) {
        transform().setParent(&object.transform(), true);
        transform().setPosition(hit.point);
        setEnabled(false);
        if (settings.staysAliveAfterDeathTime > 0)
            runtime().destroy(this->object(), settings.staysAliveAfterDeathTime);
    }
}

// Casts from the new position back to the old one, so the ray meets the far face of a wall. For a
// flight from z = 0 to z = 4 through a wall ending at z = 1, the mark lands at z = 1.
// lastHitIDBack keeps the same collider from being marked twice in a row.
void Zerk_ModernBullet::exitImpact() {
    Zerk_PlayerBehaviour* owner = settings.localOwner.get();
    if (!owner || !(flight.tempDistance > 0) || !scene())
        return;
    const std::optional<Physics::RayHit> hit = Physics::World::of(*scene()).raycast(
        flight.newPosition, -flight.tempDir, flight.tempDistance, settings.mask);
    if (!hit || !hit->collider || &rootOf(hit->object()) == &rootOf(owner->object()) ||
        hit->collider->instanceId() == flight.lastHitIDBack)
        return;
    showImpact(main_.get(), runtime(), hit->point, hit->normal, materialOf(hit->object()),
               &hit->object());
    flight.lastHitIDBack = hit->collider->instanceId();
}

// Runs last in update, so the impacts of the final frame are shown before the bullet goes.
void Zerk_ModernBullet::endOfLife() {
    if (settings.penetrationValue < 1 || tempDestroyNext) {
        runtime().destroy(object());
        return;
    }
    bulletExistTime += static_cast<float>(time().delta());
    if (bulletExistTime > settings.bulletLifeTime)
        runtime().destroy(object());
}

// ---- rocket

void Zerk_ModernRocket::Setup(Zerk_IngameMain*, const Zerk_ModernWeaponScript& gun,
                              Zerk_PlayerBehaviour& pb, glm::vec3 dir) {
    fromShooter(settings, gun, pb, dir);
    settings.rocketLifeTime = gun.bulletLifeTime;
    flight.begin(transform(), settings.speed);
}

void Zerk_ModernRocket::update() {
    const float dt = static_cast<float>(time().delta());
    flight.advance(transform(), settings, gravityOf(*this), dt);
    if (std::optional<Physics::RayHit> hit = frontHit(*this, settings, flight)) {
        flight.newPosition = hit->point;
        OnHit(*hit);
        return;
    }
    transform().setPosition(flight.newPosition);
    rocketExistTime += dt;
    if (rocketExistTime > settings.rocketLifeTime)
        runtime().destroy(object());
}

void Zerk_ModernRocket::OnHit(const Physics::RayHit& hit) {
    // Gone before the blast, which may end what it hit at once (a bot simulated here).
    flight.lastHitID = hit.collider->instanceId();
    setEnabled(false);
    // The transform is still used below, so this relies on destroy leaving the object usable until
    // the function returns.
    runtime().destroy(object());
    const glm::vec3 at = hit.point + hit.normal * kBlastOffSurface;
    transform().setPosition(at);
    if (explosionTemplate)
        setOffExplosion(runtime(), *explosionTemplate, at, transform().rotation(), settings.isLocal,
                        settings.ownerIsBot, settings.ownerID, settings.gameGunID);
}

} // namespace Zerk
