#pragma once

#include "contracts/WeaponRecords.h"
#include "contracts/Zerk_GameInformation.h"
#include "platform/content/ModuleAsset.h"
#include "platform/content/RuntimeData.h"
#include "platform/content/TemplateRef.h"
#include "platform/net/client/View.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Zerk {

class Runtime;
class Animator;
class Zerk_AmmoPickup;
class Zerk_PlayerBehaviour;
namespace Physics {
struct ControllerHit;
}

// A weapon of the game database: a gun, a melee weapon, a grenade or the swimming arms. The asset
// is shared by every player carrying it; the per-player state of one carried weapon is the runtime
// data its set-up returns, which the weapon manager hands back on every call. Its index in
// allWeapons is its identity on the network and in loadouts.
//
// Two roles run the same asset: the client that simulates the player (plain names) and every
// other client, which shows a remote copy (names ending in Others). Each operation checks that
// the runtime data is its own kind and otherwise does nothing and answers the neutral value; the
// defaults here are those neutral answers, so a weapon overrides only what it does.
class Zerk_WeaponBase : public ModuleAsset {
public:
    using Perspective = Zerk_GameInformation::Perspective;

    std::string weaponName;
    // Pictures by image name: menus, the HUD weapon list and the HUD quick-use list.
    std::string weaponPicture;
    std::string weaponHudPicture;
    std::string weaponQuickUsePicture;
    // The loadout menu groups weapons by this category name.
    std::string weaponType = "Primary";
    // The slots this weapon may occupy; element 0 is where a picked-up weapon goes when it cannot
    // take the place of the weapon in hand.
    std::vector<int> canFitIntoSlots{0};
    // -1: unlocked at any level.
    int levelToUnlockAt = -1;
    // Image name shown by the level-up message.
    std::string unlockImage;
    TemplateRef firstPersonTemplate;
    TemplateRef thirdPersonTemplate;
    // The world pickup of this weapon; without one it is never dropped on death.
    TemplateRef dropTemplate;
    // The animation set the third-person model uses while this weapon is held.
    std::string thirdPersonAnimType = "Rifle";
    // Seconds from the start of drawing until ready, and of putting away until hidden.
    float drawTime = 0.5f;
    float putawayTime = 0.5f;
    // Which death sounds a kill with this weapon plays.
    int deathSoundCategory = 0;

    bool IsWeaponUnlocked(int lvl) const { return lvl >= levelToUnlockAt; }
    // Unlocked at the runtime's player's level; every weapon is when the game has no leveling.
    bool IsWeaponUnlocked(const Zerk_GameInformation& game, Runtime& runtime) const;

    // 1-11: customization and quick use.
    virtual bool SupportsCustomization() const { return true; }
    virtual bool CanBeSelected(Zerk_PlayerBehaviour&, RuntimeData*) const { return true; }
    virtual bool SupportsQuickUse(Zerk_PlayerBehaviour&, RuntimeData*) const { return false; }
    virtual bool QuickUseSkipsPutaway(Zerk_PlayerBehaviour&, RuntimeData*) const { return false; }
    // Each returns how long its phase lasts, in seconds.
    virtual float BeginQuickUse(Zerk_PlayerBehaviour&, RuntimeData*) const { return 0; }
    virtual float EndQuickUse(Zerk_PlayerBehaviour&, RuntimeData*) const { return 0; }
    virtual void EndQuickUseAfter(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    virtual float BeginQuickUseOthers(Zerk_PlayerBehaviour&, RuntimeData*) const { return 0; }
    virtual float EndQuickUseOthers(Zerk_PlayerBehaviour&, RuntimeData*) const { return 0; }
    virtual void EndQuickUseAfterOthers(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    // The quick use holds in its first phase while its key stays pressed.
    virtual bool WaitForQuickUseButtonRelease() const { return true; }

    // 12-20: per frame, for the weapon in hand only.
    virtual void CalculateWeaponUpdate(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    virtual void CalculateWeaponLateUpdate(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    // False: no entry in the HUD list.
    virtual bool GetWeaponDisplayData(Zerk_PlayerBehaviour&, RuntimeData*,
                                      WeaponDisplayData&) const {
        return false;
    }
    virtual bool GetWeaponQuickUseDisplayData(Zerk_PlayerBehaviour&, RuntimeData*,
                                              WeaponQuickUseDisplayData&) const {
        return false;
    }
    virtual void CalculateWeaponUpdateOthers(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    virtual void CalculateWeaponLateUpdateOthers(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    // `id`: the movement's weapon-move animation (0 idle, 1 walk, 2 run); `speed` its walk speed.
    virtual void AnimateWeapon(Zerk_PlayerBehaviour&, RuntimeData*, int /*id*/,
                               float /*speed*/) const {}
    virtual void FallDownEffect(Zerk_PlayerBehaviour&, RuntimeData*,
                                bool /*wasFallDamageApplied*/) const {}
    virtual void OnControllerColliderHitCallback(Zerk_PlayerBehaviour&, RuntimeData*,
                                                 const Physics::ControllerHit&) const {}

    // 21-26: draw and put away.
    virtual void DrawWeapon(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    virtual void PutawayWeapon(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    virtual void PutawayWeaponHide(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    virtual void DrawWeaponOthers(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    virtual void PutawayWeaponOthers(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    virtual void PutawayWeaponHideOthers(Zerk_PlayerBehaviour&, RuntimeData*) const {}

    // 27-31: set-up. SetupValues tells the asset its own index before any set-up. The first
    // person set-up returns the new runtime data; the third-person one builds into it. `gun` is
    // the weapon itself when it is a gun, else null.
    virtual void SetupValues(int /*id*/) const {}
    virtual RuntimeDataSlot SetupFirstPerson(Zerk_PlayerBehaviour&,
                                             const std::vector<int>& /*attachments*/) const {
        return nullptr;
    }
    virtual void SetupThirdPerson(Zerk_PlayerBehaviour&, const Zerk_WeaponBase* /*gun*/,
                                  RuntimeData*, const std::vector<int>& /*attachments*/) const {}
    virtual RuntimeDataSlot SetupThirdPersonOthers(Zerk_PlayerBehaviour&,
                                                   const Zerk_WeaponBase* /*gun*/,
                                                   const std::vector<int>& /*attachments*/) const {
        return nullptr;
    }
    virtual void FirstThirdPersonChanged(Zerk_PlayerBehaviour&, Perspective, RuntimeData*) const {}

    // 32-42: the weapon's share of the state stream, and the remote calls it receives.
    virtual void OnNetworkSerialize(Zerk_PlayerBehaviour&, Net::Stream&, const Net::MessageInfo&,
                                    RuntimeData*) const {}
    virtual void NetworkSemiRPCReceived(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    virtual void NetworkBoltActionRPCReceived(Zerk_PlayerBehaviour&, RuntimeData*,
                                              int /*state*/) const {}
    virtual void NetworkBurstRPCReceived(Zerk_PlayerBehaviour&, RuntimeData*,
                                         int /*burstLength*/) const {}
    virtual void NetworkReloadRPCReceived(Zerk_PlayerBehaviour&, bool /*isEmpty*/,
                                          RuntimeData*) const {}
    virtual void NetworkProceduralReloadRPCReceived(Zerk_PlayerBehaviour&, int /*stage*/,
                                                    RuntimeData*) const {}
    virtual void NetworkPhysicalBulletFired(Zerk_PlayerBehaviour&, const glm::vec3& /*pos*/,
                                            const glm::vec3& /*dir*/, RuntimeData*) const {}
    virtual void NetworkMeleeChargeRPCReceived(Zerk_PlayerBehaviour&, RuntimeData*, int /*id*/,
                                               int /*slot*/) const {}
    virtual void NetworkMeleeStabRPCReceived(Zerk_PlayerBehaviour&, RuntimeData*, int /*state*/,
                                             int /*slot*/) const {}
    virtual void NetworkGrenadePullPinRPCReceived(Zerk_PlayerBehaviour&, RuntimeData*) const {}
    virtual void NetworkGrenadeThrowRPCReceived(Zerk_PlayerBehaviour&, RuntimeData*) const {}

    // 43-53: queries.
    virtual bool IsWeaponAiming(Zerk_PlayerBehaviour&, RuntimeData*) const { return false; }
    // The camera must be first person (aiming through a full-screen scope).
    virtual bool ForceIntoFirstPerson(Zerk_PlayerBehaviour&, RuntimeData*) const { return false; }
    virtual float AimInTime(Zerk_PlayerBehaviour&, RuntimeData*) const { return 0; }
    // Factors on movement speed and look sensitivity.
    virtual float SpeedMultiplier(Zerk_PlayerBehaviour&, RuntimeData*) const { return 1; }
    virtual float Sensitivity(Zerk_PlayerBehaviour&, RuntimeData*) const { return 1; }
    virtual WeaponIKValues GetIK(Zerk_PlayerBehaviour&, Animator&, RuntimeData*) const {
        return {};
    }
    virtual WeaponStats GetStats() const { return {}; }
    // What one hit of this weapon can do to a player at most: its damage before the hit zone's
    // factor, its ragdoll force, its seconds of blinding (0: none). A hit another client reports
    // is bounded by them.
    virtual float MaxDamagePerHit() const { return 0; }
    virtual float MaxRagdollForce() const { return 0; }
    virtual float MaxBlindSeconds() const { return 0; }
    // How often it can hit one player at most (0 shots a second: it hits no one), as its
    // authored rate of fire, pellets and timings allow. Hits another client reports beyond it
    // are dropped.
    virtual WeaponHitRate MaxHitRate() const { return {}; }
    virtual bool SupportsStats() const { return true; }
    // Gun: 0 rounds in the magazine, 1 magazine empty with reserve left, 2 both empty.
    virtual int WeaponState(Zerk_PlayerBehaviour&, RuntimeData*) const { return 0; }
    // Gun: 0 automatic, 1 single shot, 2 single-shot pellet weapon.
    virtual int GetWeaponType(Zerk_PlayerBehaviour&, RuntimeData*) const { return 0; }
    virtual void OnAmmoPickup(Zerk_PlayerBehaviour&, Zerk_AmmoPickup&, RuntimeData*) const {}
};

} // namespace Zerk
