#pragma once

#include "contracts/Zerk_WeaponBase.h"
#include "platform/audio/AudioClipRef.h"
#include "platform/content/Curve.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "weapons/GunViewModel.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace Zerk {

class AudioSource;
class Zerk_WeaponRendererLegacyAnimations;
struct GunModelParts;
struct Liveness;
namespace Physics {
struct RayHit;
}
struct WeaponControllerOthersRuntimeData;
struct WeaponControllerRuntimeData;

// Every firearm: pistols, rifles, shotguns and sniper rifles differ only in these numbers. The
// trigger decides by fire mode when a shot goes off; a shot spends a cartridge, plays its sound,
// animation, muzzle flash and shell, tells the remote copies, and kicks the view. Around the
// trigger the gun reloads (five kinds, magazine or shell by shell), aims in and out, and is drawn
// and put away. Remote copies replay the shots and reloads they are told about.
class Zerk_ModernWeaponScript : public Zerk_WeaponBase, public GunViewModelSettings {
public:
    enum class FireMode { Semi = 0, Auto = 1, Burst = 2, BoltAction = 3 };
    enum class FireTypeMode { Simple = 0, Pellets = 1 };
    enum class BulletMode { Raycast = 0, Physical = 1 };
    enum class SpreadMode { Simple = 0, SprayPattern = 1 };
    // The chambered kinds hold one more cartridge when reloaded before the magazine is empty;
    // the procedural kinds load shell by shell.
    enum class ReloadMode {
        Simple = 0,
        FullEmpty = 1,
        Chambered = 2,
        Procedural = 3,
        ProceduralChambered = 4
    };

    // ---- firing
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
    bool crosshairEnabled = true;
    float crosshairSizeMultiplier = 1;
    // Traced at once, or flown as a projectile (the flight belongs to the projectile itself).
    BulletMode bulletsMode = BulletMode::Raycast;
    bool bulletsPenetrationEnabled = true;
    // Penetration budget of each projectile.
    int bulletsPenetrationForce = 3;
    // Physical bullets: the projectile (a Zerk_ModernBullet or Zerk_ModernRocket on its root)
    // and what it is given: speed (m/s), the share of gravity it drifts by, its lifetime, and
    // whether it stays stuck where it stopped, for how long.
    TemplateRef bulletTemplate;
    float bulletSpeed = 200;
    float bulletGravityMultiplier = 1;
    float bulletLifeTime = 10;
    bool bulletStaysAliveAfterDeath = false;
    float bulletStaysAliveAfterDeathTime = 10;
    // Spread half-widths from the hip and aimed, growing with speed up to the reference.
    SpreadMode bulletSpreadMode = SpreadMode::Simple;
    float bulletSpreadHipBase = 0.1f;
    float bulletSpreadHipVelocityAdd = 0.1f;
    float bulletSpreadHipVelocityReference = 6;
    float bulletSpreadAimBase = 0.01f;
    float bulletSpreadAimVelocityAdd = 0.02f;
    float bulletSpreadAimVelocityReference = 6;
    // Offset per shot of a spray, recovering towards the first at this many shots a second.
    std::vector<glm::vec3> bulletSpreadSprayPattern = std::vector<glm::vec3>(30, glm::vec3(0));
    float bulletSpreadSprayPatternRecoverySpeed = 1;
    glm::vec2 recoilPerShotMin{-0.1f, 0.5f};
    glm::vec2 recoilPerShotMax{0.1f, 1.0f};
    float recoilApplyTime = 0.1f;
    float recoilReturnSpeed = 6;
    // The ejected case: a template with a rigid body, pushed out of the model's ejection port.
    TemplateRef shellEjectionTemplate;
    float shellEjectionTime = 0;
    glm::vec3 shellEjectionMinForce{0};
    glm::vec3 shellEjectionMaxForce{0};
    glm::vec3 shellEjectionMinTorque{0};
    glm::vec3 shellEjectionMaxTorque{0};
    float timeCannotFireAfterRun = 0.3f;
    AudioClipRef fireSound;
    AudioClipRef fireSoundThirdPerson;
    float boltActionDelayNormal = 0;
    AudioClipRef boltActionSoundNormal;
    float boltActionTimeNormal = 0.3f;
    float boltActionDelayLast = 0;
    AudioClipRef boltActionSoundLast;
    float boltActionTimeLast = 0.3f;
    // Third-person sounds fall off over metres up to their range.
    float boltActionSoundThirdPersonMaxRange = 20;
    Curve boltActionSoundThirdPersonRolloff = Curve::easeInOut(0, 1, 20, 0);
    float fireSoundThirdPersonMaxRange = 300;
    Curve fireSoundThirdPersonRolloff = Curve::easeInOut(0, 1, 300, 0);
    AudioClipRef dryFireSound;

    // ---- holding, reloading and aiming
    float speedMultiplierBase = 1;
    // Drives the first-person animator's bool "empty".
    bool setEmptyBool = false;
    ReloadMode reloadMode = ReloadMode::Chambered;
    bool reloadProceduralAddBulletDuringStartEmpty = false;
    // Magazine reloads: start to transfer, transfer to end; the same from empty.
    float reloadTimeOne = 0;
    float reloadTimeTwo = 0;
    float reloadEmptyTimeOne = 0;
    float reloadEmptyTimeTwo = 0;
    // Shell-by-shell phases.
    float reloadProceduralStartTime = 0;
    float reloadProceduralEmptyStartTime = 0;
    float reloadProceduralEmptyInsertStartTimeOne = 0;
    float reloadProceduralEmptyInsertStartTimeTwo = 0;
    float reloadProceduralInsertTimeOne = 0;
    float reloadProceduralInsertTimeTwo = 0;
    float reloadProceduralEndTime = 0;
    AudioClipRef reloadSound;
    AudioClipRef reloadSoundEmpty;
    float reloadSoundThirdPersonMaxRange = 20;
    Curve reloadSoundThirdPersonRolloff = Curve::easeInOut(0, 1, 20, 0);
    AudioClipRef reloadProceduralStartSound;
    AudioClipRef reloadProceduralStartEmptySound;
    AudioClipRef reloadProceduralInsertSound;
    AudioClipRef reloadProceduralEndSound;
    float aimInTime = 0.5f;
    float aimOutTime = 0.5f;
    // Movement factor when fully aimed.
    float aimSpeedMultiplier = 0.8f;
    // Field of view and model offset when fully aimed; a full-screen scope replaces the
    // first-person model once fully aimed (the HUD draws the scope).
    float aimingFov = 40;
    bool aimingFullscreen = false;
    glm::vec3 aimingPos{0};
    glm::vec3 aimingRot{0};
    AudioClipRef drawSound;
    AudioClipRef putawaySound;

    // The weapon's index in the game database, set by SetupValues.
    mutable int gameGunID = 0;

    void SetupValues(int id) const override;
    RuntimeDataSlot SetupFirstPerson(Zerk_PlayerBehaviour& pb,
                                     const std::vector<int>& attachments) const override;
    void SetupThirdPerson(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase* gun, RuntimeData* rd,
                          const std::vector<int>& attachments) const override;
    RuntimeDataSlot SetupThirdPersonOthers(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase* gun,
                                           const std::vector<int>& attachments) const override;
    void CalculateWeaponUpdate(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void CalculateWeaponUpdateOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    // The view model's motion and landing kick (GunViewModel.cpp).
    void AnimateWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd, int id,
                       float speed) const override;
    void FallDownEffect(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                        bool wasFallDamageApplied) const override;
    bool GetWeaponDisplayData(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                              WeaponDisplayData& out) const override;
    void DrawWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void PutawayWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void PutawayWeaponHide(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void DrawWeaponOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void PutawayWeaponOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void PutawayWeaponHideOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void FirstThirdPersonChanged(Zerk_PlayerBehaviour& pb, Perspective perspective,
                                 RuntimeData* rd) const override;
    void OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                            const Net::MessageInfo& info, RuntimeData* rd) const override;
    void NetworkSemiRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    void NetworkBoltActionRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                      int state) const override;
    void NetworkBurstRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                 int burstLength) const override;
    void NetworkReloadRPCReceived(Zerk_PlayerBehaviour& pb, bool isEmpty,
                                  RuntimeData* rd) const override;
    void NetworkProceduralReloadRPCReceived(Zerk_PlayerBehaviour& pb, int stage,
                                            RuntimeData* rd) const override;
    void NetworkPhysicalBulletFired(Zerk_PlayerBehaviour& pb, const glm::vec3& pos,
                                    const glm::vec3& dir, RuntimeData* rd) const override;
    bool IsWeaponAiming(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    bool ForceIntoFirstPerson(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    float AimInTime(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    float SpeedMultiplier(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    float Sensitivity(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    WeaponIKValues GetIK(Zerk_PlayerBehaviour& pb, Animator& animator,
                         RuntimeData* rd) const override;
    WeaponStats GetStats() const override;
    int WeaponState(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;
    int GetWeaponType(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const override;

    float GetDamage(float distance) const { return baseDamage * damageDropoff.evaluate(distance); }
    // A traced shot falls off with distance; a physical bullet deals baseDamage wherever it
    // lands, and a rocket's explosion what its template authors.
    float MaxDamagePerHit() const override;
    float MaxRagdollForce() const override;
    WeaponHitRate MaxHitRate() const override;
    // The time between shots: 60 / RPM, or the authored fireRate where the RPM is not a rate.
    float shotInterval() const;
    // The offset added to the camera's forward for one projectile.
    glm::vec3 GetSpread(Zerk_PlayerBehaviour& pb, const WeaponControllerRuntimeData& data) const;
    float GetCrosshairSize(Zerk_PlayerBehaviour& pb, const WeaponControllerRuntimeData& data) const;
    // One traced projectile from the player camera: hits players, damageable objects and the
    // world, passing through penetrable colliders while the budget lasts.
    void FireRaycast(Zerk_PlayerBehaviour& pb, const WeaponControllerRuntimeData& data) const;

private:
    // Firing (Zerk_ModernWeaponScript.cpp).
    void trigger(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void FireOneShot(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void FireBurst(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void DryFire(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void outOfAmmunition(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    bool autoReloadTakesOver(const Zerk_PlayerBehaviour& pb,
                             const WeaponControllerRuntimeData& data) const;
    // Starts the view kick of one shot.
    void kick(Zerk_PlayerBehaviour& pb) const;
    // The sound, animations, muzzle flash and shell of one shot on the simulating client; `last`:
    // the magazine's last cartridge.
    void shotPresentation(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data,
                          bool last) const;
    void spendCartridge(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    // One projectile, or each pellet, traced or launched.
    void fireProjectiles(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void scheduleShell(Zerk_PlayerBehaviour& pb, bool& enabled, double& next) const;
    // The handling of one hit; false ends the shot.
    bool hitPlayer(Zerk_PlayerBehaviour& pb, const Physics::RayHit& hit, float distance,
                   const glm::vec3& direction,
                   std::vector<const Zerk_PlayerBehaviour*>* hitSoFar) const;
    void hitWorld(Zerk_PlayerBehaviour& pb, const Physics::RayHit& hit, float distance,
                  const glm::vec3& direction) const;
    void FirePhysicalBullet(Zerk_PlayerBehaviour& pb,
                            const WeaponControllerRuntimeData& data) const;
    // The projectile from bulletTemplate at `pos`, looking along `dir`, set up from this gun.
    void launchProjectile(Zerk_PlayerBehaviour& pb, const glm::vec3& pos,
                          const glm::vec3& dir) const;
    void FireOneShotOthers(Zerk_PlayerBehaviour& pb, WeaponControllerOthersRuntimeData& data) const;
    // Shell ejection and the bolt sound once their time has come, on either copy.
    void EjectShell(Zerk_PlayerBehaviour& pb, const GunModelParts& from,
                    const GunModelParts& rotationFrom) const;
    void boltSoundDue(Zerk_PlayerBehaviour& pb, int& state, double time, AudioSource* source,
                      bool thirdPerson) const;
    static Routine WeaponBurstFireOthers(const Zerk_ModernWeaponScript& gun,
                                         Ref<Zerk_PlayerBehaviour> pb,
                                         std::shared_ptr<const Liveness> dataLife,
                                         WeaponControllerOthersRuntimeData& data, int passes);
    static Routine WeaponApplyRecoil(Ref<Zerk_PlayerBehaviour> pb, glm::vec2 target, float time);
    static Routine WeaponBurstFire(const Zerk_ModernWeaponScript& gun, Ref<Zerk_PlayerBehaviour> pb,
                                   std::shared_ptr<const Liveness> dataLife,
                                   WeaponControllerRuntimeData& data);

    // Reloading (GunReload.cpp).
    bool reloadRequested(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void startReload(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void advanceReload(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void transfer(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data, int n) const;
    void insertShell(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void endShellReload(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void reloadStep(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data,
                    std::string_view state,
                    std::string Zerk_WeaponRendererLegacyAnimations::*legacyClip,
                    const AudioClipRef& sound, bool restart = false) const;

    // Aiming and the view (GunState.cpp).
    void aimInput(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void aimProgress(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void resetAim(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
    void perFrame(Zerk_PlayerBehaviour& pb, WeaponControllerRuntimeData& data) const;
};

} // namespace Zerk
