/*
 * Resolves a weapon's shots, either as rays that hit at once or as launched projectiles, and works
 * out upper bounds for a hit's damage, force and rate. Both kinds start at shotCamera and go along
 * its forward direction plus GetSpread. A ray hands what it meets to hitPlayer or hitWorld, which
 * show the impact, tell the other clients and apply damage; a projectile is launched here and,
 * through a message with the same start and direction, on the other clients. The weapon methods
 * are const: what changes during play comes in through the player and the runtime data.
 */
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_ImpactParticleProcessor.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "player/IZerkDamageable.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerDamageMultiplier.h"
#include "player/Zerk_PlayerModules.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/HitRoot.h"
#include "weapons/WeaponHits.h"
#include "weapons/Zerk_Explosions.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_PenetrateableObject.h"
#include "weapons/Zerk_Projectiles.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace Zerk {

namespace {

// A shot never casts more often than this, whatever its penetration budget.
constexpr int kMaxCasts = 10;

// -1 with probability 0.6, else +1.
float spreadSign(Random& random) {
    return random.range(-5, 5) <= 0 ? -1.0f : 1.0f;
}

// Draws each axis between -base and base, then pushes it by a step whose size grows with speed and
// whose sign is random: velocityAdd 0.02, reference 6 and v 3 give 0.01 either way. A reference of
// 0 switches the step off, which also avoids the division.
glm::vec3 spreadVector(Random& random, float base, float velocityAdd, float reference, float v) {
    glm::vec3 s;
    for (int i = 0; i < 3; ++i) {
        s[i] = random.range(-base, base);
        if (v > 0 && reference > 0)
            s[i] += spreadSign(random) * velocityAdd * (v / reference);
    }
    return s;
}

// Shows the hit here (on the hit object, which carries the effect along) and tells the others.
void impact(Zerk_PlayerBehaviour& pb, const Physics::RayHit& hit, int material) {
    showImpact(pb.main.get(), pb.runtime(), hit.point, hit.normal, material, &hit.object());
    if (NetworkView* view = pb.view())
        view->rpc("WeaponRaycastHit", Net::RpcTarget::Others,
                  {toNet(hit.point), toNet(hit.normal), int32_t{material}});
}

// Where shots start and go before spread: the player camera, or the main camera where the game
// shoots from the third-person camera and this player looks through it.
const Transform* shotCamera(const Zerk_PlayerBehaviour& pb) {
    const bool fromMain =
        !pb.isBot && pb.gameInformation && pb.gameInformation->thirdPersonCameraShooting &&
        Zerk_GameSettings::of(pb.runtime()).isThirdPersonActive && pb.main && pb.main->mainCamera;
    if (fromMain)
        return &pb.main->mainCamera->object().transform();
    return pb.playerCameraTransform ? &pb.playerCameraTransform->transform() : nullptr;
}

float speedOf(const Zerk_PlayerBehaviour& pb) {
    return pb.cc ? glm::length(pb.cc->velocity()) : 0.0f;
}

} // namespace

glm::vec3 Zerk_ModernWeaponScript::GetSpread(Zerk_PlayerBehaviour& pb,
                                             const WeaponControllerRuntimeData& data) const {
    const float v = speedOf(pb);
    Random& random = pb.random();
    // Both spreads are drawn at any aimingProgress and then blended: 0 is pure hip, 1 pure aim,
    // and at 0.5 a hip x of 0.04 and an aim x of 0.01 give 0.025.
    const glm::vec3 hip = spreadVector(random, bulletSpreadHipBase, bulletSpreadHipVelocityAdd,
                                       bulletSpreadHipVelocityReference, v);
    const glm::vec3 aim = spreadVector(random, bulletSpreadAimBase, bulletSpreadAimVelocityAdd,
                                       bulletSpreadAimVelocityReference, v);
    glm::vec3 spread = glm::mix(hip, aim, data.aimingProgress);
    if (bulletSpreadMode == SpreadMode::SprayPattern && !bulletSpreadSprayPattern.empty()) {
        const long last = static_cast<long>(bulletSpreadSprayPattern.size()) - 1;
        // Past its end the pattern holds its last entry: with 5 entries a state of 7.2 rounds to 7
        // and is clamped to 4. An empty pattern is ruled out above, as last would then be -1.
        const long i = std::clamp(std::lround(data.sprayPatternState), 0L, last);
        spread += bulletSpreadSprayPattern[static_cast<size_t>(i)];
    }
    return spread;
}

// Uses the hip spread without its random part and shrinks to nothing as aiming completes: at
// progress 0.25 three quarters of the size remain.
float Zerk_ModernWeaponScript::GetCrosshairSize(Zerk_PlayerBehaviour& pb,
                                                const WeaponControllerRuntimeData& data) const {
    if (!crosshairEnabled)
        return 0;
    const float v = speedOf(pb);
    float a = bulletSpreadHipBase;
    if (v > 0 && bulletSpreadHipVelocityReference > 0)
        a += bulletSpreadHipVelocityAdd * (v / bulletSpreadHipVelocityReference);
    return glm::mix(a, 0.0f, data.aimingProgress) * crosshairSizeMultiplier;
}

void Zerk_ModernWeaponScript::FireRaycast(Zerk_PlayerBehaviour& pb,
                                          const WeaponControllerRuntimeData& data) const {
    const Transform* shotFrom = shotCamera(pb);
    if (!shotFrom || !pb.scene())
        return;
    const Transform& camera = *shotFrom;
    const glm::vec3 direction = camera.forward() + GetSpread(pb, data);
    Physics::World& world = Physics::World::of(*pb.scene());
    SceneObject& ownRoot = rootOf(pb.object());

    if (!bulletsPenetrationEnabled) {
        // The first hit that counts ends the shot, so the result rests on the list running from
        // near to far.
        for (const Physics::RayHit& hit :
             world.raycastAll(camera.position(), direction, range, pb.weaponHitLayers)) {
            if (!hit.collider || &rootOf(hit.object()) == &ownRoot)
                continue;
            const float distance = glm::distance(camera.position(), hit.point);
            if (hit.object().getComponent<Zerk_PlayerDamageMultiplier>()) {
                if (hitPlayer(pb, hit, distance, direction, nullptr))
                    return;
                continue;
            }
            hitWorld(pb, hit, distance, direction);
            return;
        }
        return;
    }

    int budget = bulletsPenetrationForce;
    std::vector<const Zerk_PlayerBehaviour*> hitSoFar;
    float remaining = range;
    glm::vec3 origin = camera.position();
    for (int cast = 0; cast < kMaxCasts; ++cast) {
        // Each cast starts where the last one ended and has only the rest of the range left;
        // passing the shooter's own body uses up a cast but no budget.
        std::optional<Physics::RayHit> hit =
            world.raycast(origin, direction, remaining, pb.weaponHitLayers);
        if (!hit || !hit->collider)
            return;
        remaining -= hit->distance;
        origin = hit->point;
        if (&rootOf(hit->object()) == &ownRoot)
            continue;
        // Measured from the camera, since hit->distance covers just the last leg and would restart
        // the damage drop-off behind every wall.
        const float distance = glm::distance(camera.position(), hit->point);
        if (hit->object().getComponent<Zerk_PlayerDamageMultiplier>())
            hitPlayer(pb, *hit, distance, direction, &hitSoFar);
        else
            hitWorld(pb, *hit, distance, direction);
        const auto* wall = hit->object().getComponent<Zerk_PenetrateableObject>();
        // The object that stops the bullet has already been hit above. With a force of 5, a wall
        // of cost 3 leaves 2, and a second one of cost 3 is hit but not passed. An object without
        // Zerk_PenetrateableObject stops the bullet at any budget.
        if (!wall || wall->cost > budget)
            return;
        budget -= wall->cost;
    }
}

void Zerk_ModernWeaponScript::FirePhysicalBullet(Zerk_PlayerBehaviour& pb,
                                                 const WeaponControllerRuntimeData& data) const {
    const Transform* camera = shotCamera(pb);
    if (!camera)
        return;
    // The spread is drawn once and the result sent, so the other clients launch along the same
    // line instead of drawing their own.
    const glm::vec3 direction = camera->forward() + GetSpread(pb, data);
    if (NetworkView* view = pb.view())
        view->rpc("WeaponFirePhysicalBulletOthers", Net::RpcTarget::Others,
                  {toNet(camera->position()), toNet(direction)});
    launchProjectile(pb, camera->position(), direction);
}

void Zerk_ModernWeaponScript::NetworkPhysicalBulletFired(Zerk_PlayerBehaviour& pb,
                                                         const glm::vec3& pos, const glm::vec3& dir,
                                                         RuntimeData* rd) const {
    if (runtimeDataAs<WeaponControllerOthersRuntimeData>(rd))
        launchProjectile(pb, pos, dir);
}

void Zerk_ModernWeaponScript::launchProjectile(Zerk_PlayerBehaviour& pb, const glm::vec3& pos,
                                               const glm::vec3& dir) const {
    if (!bulletTemplate) {
        pb.log().error("[Weapon] {} fires physical bullets but has no bulletTemplate.", weaponName);
        return;
    }
    if (!(glm::length(dir) > 0))
        return;
    SceneObject& o = pb.runtime().instantiate(*bulletTemplate, pos, lookRotation(dir));
    if (auto* projectile = o.getComponent<Zerk_BulletBase>())
        projectile->Setup(pb.main.get(), *this, pb, dir);
    else
        pb.log().error("[Weapon] {}'s bulletTemplate \"{}\" has no projectile on its root.",
                       weaponName, bulletTemplate->name());
}

// An upper bound for one hit before the hit zone's multiplier, which hitPlayer applies on top. A
// physical bullet also counts plain baseDamage and a rocket's blast: base 40, highest drop-off
// factor 0.9 and blast 100 give max(36, 40, 100) = 100.
float Zerk_ModernWeaponScript::MaxDamagePerHit() const {
    const float traced = baseDamage * damageDropoff.highest();
    if (bulletsMode != BulletMode::Physical || !bulletTemplate)
        return traced;
    const auto* rocket = bulletTemplate->root().getComponent<Zerk_ModernRocket>();
    const float blast = rocket ? explosionBoundsOf(rocket->explosionTemplate.get()).damage : 0.0f;
    return std::max({traced, baseDamage, blast});
}

// Unlike in MaxDamagePerHit, a rocket template counts in any bulletsMode.
float Zerk_ModernWeaponScript::MaxRagdollForce() const {
    const auto* rocket =
        bulletTemplate ? bulletTemplate->root().getComponent<Zerk_ModernRocket>() : nullptr;
    const float blast = rocket ? explosionBoundsOf(rocket->explosionTemplate.get()).force : 0.0f;
    return std::max(ragdollForce, blast);
}

// A burst fires at its own pace within the burst. Each pellet hits on its own; a rocket's blast
// hits every hit zone in its reach.
WeaponHitRate Zerk_ModernWeaponScript::MaxHitRate() const {
    // With a shot interval of 0.6 s and 0.08 s between burst shots, a burst weapon is rated at
    // 0.08, the shorter gap.
    float interval = shotInterval();
    if (fireMode == FireMode::Burst)
        interval = std::min(interval, burstTimeBetweenShots);
    const int pellets = fireTypeMode == FireTypeMode::Pellets ? std::max(amountOfPellets, 0) : 1;
    const auto* rocket = bulletsMode == BulletMode::Physical && bulletTemplate
                             ? bulletTemplate->root().getComponent<Zerk_ModernRocket>()
                             : nullptr;
    return WeaponHitRate::every(interval, pellets, rocket != nullptr);
}

// Needs a hit object with Zerk_PlayerDamageMultiplier, as it is used unchecked. Returns true when
// the hit counts as a player, even a teammate or a protected one, who gets the impact but no
// damage; false when no player stands at the root or this shot has hit that player before.
bool Zerk_ModernWeaponScript::hitPlayer(Zerk_PlayerBehaviour& pb, const Physics::RayHit& hit,
                                        float distance, const glm::vec3& direction,
                                        std::vector<const Zerk_PlayerBehaviour*>* hitSoFar) const {
    const auto& multiplier = *hit.object().getComponent<Zerk_PlayerDamageMultiplier>();
    auto* victim = rootOf(hit.object()).getComponent<Zerk_PlayerBehaviour>();
    if (!victim)
        return false;
    // A penetrating ray can meet several hit zones of one body; only the first deals damage, so an
    // arm in front of the chest decides the multiplier.
    if (hitSoFar) {
        if (std::find(hitSoFar->begin(), hitSoFar->end(), victim) != hitSoFar->end())
            return false;
        hitSoFar->push_back(victim);
    }
    const Zerk_GameModeBase* mode = pb.main ? pb.main->currentGameModeBehaviour : nullptr;
    // Without a game mode everyone counts as an enemy; without a spawnProtection module nobody is
    // protected.
    if (!mode || mode->ArePlayersEnemies(pb, *victim)) {
        const bool protectedNow =
            victim->spawnProtection && !victim->spawnProtection->CanTakeDamage(*victim);
        if (!protectedNow)
            victim->LocalDamage(GetDamage(distance) * multiplier.damageMultiplier, gameGunID,
                                rootOf(pb.object()).transform().position(), direction, ragdollForce,
                                hit.point, multiplier.ragdollId, pb.isBot, pb.id());
        showHitmarker(pb, protectedNow);
    }
    impact(pb, hit, kBloodImpact);
    return true;
}

// The impact appears on whatever was hit, the hit marker only when there is a damageable target
// whose LocalDamage returns true.
void Zerk_ModernWeaponScript::hitWorld(Zerk_PlayerBehaviour& pb, const Physics::RayHit& hit,
                                       float distance, const glm::vec3& direction) const {
    impact(pb, hit, materialOf(hit.object()));
    IZerkDamageable* target = damageableOf(hit.object());
    if (target && target->LocalDamage(GetDamage(distance), gameGunID,
                                      rootOf(pb.object()).transform().position(), direction,
                                      ragdollForce, hit.point, pb.isBot, pb.id()))
        showHitmarker(pb);
}

} // namespace Zerk
