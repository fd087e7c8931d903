#pragma once

#include "match/Zerk_WeaponBase.h"
#include "platform/content/Curve.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace Zerk {

struct Liveness;
namespace Physics {
struct RayHit;
}
struct WeaponControllerOthersRuntimeData;
struct WeaponControllerRuntimeData;

// Every firearm: pistols, rifles, shotguns and sniper rifles differ only in these numbers. The
// trigger decides by fire mode when a shot goes off; a shot spends a cartridge, tells the remote
// copies, and kicks the view. Remote copies replay the shots they are told about.
class Zerk_ModernWeaponScript : public Zerk_WeaponBase {
public:
    enum class FireMode { Semi = 0, Auto = 1, Burst = 2, BoltAction = 3 };
    enum class FireTypeMode { Simple = 0, Pellets = 1 };
    enum class BulletMode { Raycast = 0, Physical = 1 };

    FireMode fireMode = FireMode::Semi;
    // Rounds per minute; SetupValues turns it into fireRate.
    int RPM = 600;
    float fireRate = 0.1f;
    int bulletsPerMag = 30;
    int bulletsToReloadAtStart = 60;
    float baseDamage = 30;
    float range = 500;
    // Damage factor by distance in metres.
    Curve damageDropoff{{{0, 1, -0.0004f, -0.0004f}, {500, 0.8f, -0.0004f, -0.0004f}}};
    FireTypeMode fireTypeMode = FireTypeMode::Simple;
    int burstBulletsPerShot = 3;
    float burstTimeBetweenShots = 0.1f;
    int amountOfPellets = 12;
    float ragdollForce = 500;
    // Traced at once, or flown as a projectile (the flight belongs to the projectile itself).
    BulletMode bulletsMode = BulletMode::Raycast;
    bool bulletsPenetrationEnabled = true;
    // Penetration budget of each projectile.
    int bulletsPenetrationForce = 3;
    // Spread half-widths from the hip and aimed, growing with speed up to the reference.
    float bulletSpreadHipBase = 0.1f;
    float bulletSpreadHipVelocityAdd = 0.1f;
    float bulletSpreadHipVelocityReference = 6;
    float bulletSpreadAimBase = 0.01f;
    float bulletSpreadAimVelocityAdd = 0.02f;
    float bulletSpreadAimVelocityReference = 6;
    glm::vec2 recoilPerShotMin{-0.1f, 0.5f};
    glm::vec2 recoilPerShotMax{0.1f, 1.0f};
    float recoilApplyTime = 0.1f;
    float timeCannotFireAfterRun = 0.3f;
    float boltActionDelayNormal = 0;
    float boltActionTimeNormal = 0.3f;
    float boltActionDelayLast = 0;
    float boltActionTimeLast = 0.3f;
    // The weapon's index in the game database, set by SetupValues.
    mutable int gameGunID = 0;

    void SetupValues(int id) const override;
    RuntimeDataSlot SetupFirstPerson(Zerk_PlayerBehaviour& pb,
                                     const std::vector<int>& attachments) const override;
    RuntimeDataSlot SetupThirdPersonOthers(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase* gun,
                                           const std::vector<int>& attachments) const override;
    void CalculateWeaponUpdate(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void CalculateWeaponUpdateOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                            const Net::MessageInfo& info, RuntimeData* rd) const override;
    void NetworkSemiRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void NetworkBoltActionRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                      int state) const override;
    void NetworkBurstRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                 int burstLength) const override;
    int WeaponState(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    int GetWeaponType(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;

    float GetDamage(float distance) const { return baseDamage * damageDropoff.evaluate(distance); }
    // The offset added to the camera's forward for one projectile.
    glm::vec3 GetSpread(Zerk_PlayerBehaviour& pb, const WeaponControllerRuntimeData& data) const;
    // One traced projectile from the player camera: hits players, damageable objects and the
    // world, passing through penetrable colliders while the budget lasts.
    void FireRaycast(Zerk_PlayerBehaviour& pb, const WeaponControllerRuntimeData& data) const;

private:
    void FireOneShot(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void FireBurst(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void DryFire(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void outOfAmmunition(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    // Starts the view kick of one shot.
    void kick(Zerk_PlayerBehaviour& pb) const;
    void shotEffects(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    // The handling of one hit; false ends the shot.
    bool hitPlayer(Zerk_PlayerBehaviour& pb, const Physics::RayHit& hit, float distance,
                   const glm::vec3& direction,
                   std::vector<const Zerk_PlayerBehaviour*>* hitSoFar) const;
    void hitWorld(Zerk_PlayerBehaviour& pb, const Physics::RayHit& hit, float distance,
                  const glm::vec3& direction) const;
    void FirePhysicalBullet(Zerk_PlayerBehaviour& pb,
                            const WeaponControllerRuntimeData& data) const;
    void FireOneShotOthers(Zerk_PlayerBehaviour& pb, WeaponControllerOthersRuntimeData& data) const;
    static Routine WeaponBurstFireOthers(const Zerk_ModernWeaponScript& gun,
                                         Ref<Zerk_PlayerBehaviour> pb,
                                         std::shared_ptr<const Liveness> dataLife,
                                         WeaponControllerOthersRuntimeData& data, int passes);
    static Routine WeaponApplyRecoil(Ref<Zerk_PlayerBehaviour> pb, glm::vec2 target, float time);
    static Routine WeaponBurstFire(const Zerk_ModernWeaponScript& gun, Ref<Zerk_PlayerBehaviour> pb,
                                   std::shared_ptr<const Liveness> dataLife,
                                   WeaponControllerRuntimeData& data);
};

} // namespace Zerk
