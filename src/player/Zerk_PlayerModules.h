#pragma once

// The module contracts a player entity is built from. Each is a shared module asset; its
// per-player state lives in a runtime-data object the entity keeps in the module's slot. The
// concrete modules live with their subsystems; every operation here defaults to doing nothing,
// so a module overrides what it takes part in.

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_PlayerBotControlBase.h"
#include "contracts/Zerk_WeaponInjection.h"
#include "platform/content/ModuleAsset.h"
#include "platform/net/client/View.h"

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

namespace Zerk {

class Animator;
class Zerk_PlayerBehaviour;
namespace Physics {
class Collider;
struct ControllerHit;
} // namespace Physics

// Moves the character. It may also hand the player weapons. Its footsteps hook is called on every
// copy each frame; no movement plays footsteps yet.
class Zerk_MovementBase : public Zerk_WeaponInjection {
public:
    virtual void CalculateMovementUpdate(Zerk_PlayerBehaviour&) const {}
    virtual void CalculateMovementLateUpdate(Zerk_PlayerBehaviour&) const {}
    virtual void CalculateFootstepsUpdate(Zerk_PlayerBehaviour&) const {}
    virtual void OnControllerColliderHitRelay(Zerk_PlayerBehaviour&,
                                              const Physics::ControllerHit&) const {}
    virtual void OnTriggerEnterRelay(Zerk_PlayerBehaviour&, Physics::Collider&) const {}
    virtual void OnTriggerExitRelay(Zerk_PlayerBehaviour&, Physics::Collider&) const {}
    // The declaration of this module's section of the player's state stream, if it has one.
    virtual const Net::FieldTable* StateFields() const { return nullptr; }
    virtual void OnNetworkSerialize(Zerk_PlayerBehaviour&, Net::Stream&,
                                    const Net::MessageInfo&) const {}
    // Replays of the owner's "MovementPlaySound" and "MovementPlayAnimation".
    virtual void PlaySound(Zerk_PlayerBehaviour&, int /*id*/, int /*id2*/, int /*arrayID*/) const {}
    virtual void PlayAnimation(Zerk_PlayerBehaviour&, int /*id*/, int /*id2*/) const {}
    // What weapons, animation and footsteps ask of the movement.
    virtual bool CanFire(Zerk_PlayerBehaviour&) const { return true; }
    virtual bool IsRunning(Zerk_PlayerBehaviour&) const { return false; }
    // 0 idle, 1 walking, 2 sprinting.
    virtual int GetCurrentWeaponMoveAnimation(Zerk_PlayerBehaviour&) const { return 0; }
    virtual float GetCurrentWalkAnimationSpeed(Zerk_PlayerBehaviour&) const { return 1; }
    virtual glm::vec3 GetMovementDirection(Zerk_PlayerBehaviour&) const { return glm::vec3(0); }
    virtual glm::vec3 GetVelocity(Zerk_PlayerBehaviour&) const { return glm::vec3(0); }
    // A collider entered or left the trigger on the player's camera.
    virtual void OnCameraTriggerEnterRelay(Zerk_PlayerBehaviour&, Physics::Collider&) const {}
    virtual void OnCameraTriggerExitRelay(Zerk_PlayerBehaviour&, Physics::Collider&) const {}
};

// Turns the view from the input record.
class Zerk_MouseLookBase : public ModuleAsset {
public:
    virtual void StartLocalPlayer(Zerk_PlayerBehaviour&) const {}
    virtual void CalculateLookUpdate(Zerk_PlayerBehaviour&) const {}
    virtual void CalculateLookLateUpdate(Zerk_PlayerBehaviour&) const {}
    virtual void OnControllerColliderHitRelay(Zerk_PlayerBehaviour&,
                                              const Physics::ControllerHit&) const {}
    // The declaration of this module's section of the player's state stream, if it has one.
    virtual const Net::FieldTable* StateFields() const { return nullptr; }
    virtual void OnNetworkSerialize(Zerk_PlayerBehaviour&, Net::Stream&,
                                    const Net::MessageInfo&) const {}
    // The pitch is at one of its limits (weapons stop vertical recoil there).
    virtual bool ReachedYMax(Zerk_PlayerBehaviour&) const { return false; }
    // Ground speed factor (leaning slows the player).
    virtual float GetSpeedMultiplier(Zerk_PlayerBehaviour&) const { return 1; }
    // Lean offsets of the camera and of the weapons, in their parents' space.
    virtual glm::vec3 GetCameraOffset(Zerk_PlayerBehaviour&) const { return glm::vec3(0); }
    virtual glm::quat GetCameraRotationOffset(Zerk_PlayerBehaviour&) const {
        return glm::quat(1, 0, 0, 0);
    }
    virtual glm::vec3 GetWeaponOffset(Zerk_PlayerBehaviour&) const { return glm::vec3(0); }
    virtual glm::quat GetWeaponRotationOffset(Zerk_PlayerBehaviour&) const {
        return glm::quat(1, 0, 0, 0);
    }
    virtual Zerk_GameInformation::Perspective GetPerspective(Zerk_PlayerBehaviour&) const {
        return Zerk_GameInformation::Perspective::FirstPerson;
    }
};

// One player's weapons, and every weapon remote call of its entity.
class Zerk_WeaponManagerBase : public ModuleAsset {
public:
    // The local player, a bot simulated here, a remote copy; `data` is the whole spawn data.
    virtual void SetupManager(Zerk_PlayerBehaviour&, const Net::ValueList& /*data*/) const {}
    virtual void SetupManagerBot(Zerk_PlayerBehaviour&, const Net::ValueList& /*data*/) const {}
    virtual void SetupManagerOthers(Zerk_PlayerBehaviour&, const Net::ValueList& /*data*/) const {}
    virtual void CustomUpdate(Zerk_PlayerBehaviour&) const {}
    virtual void CustomUpdateOthers(Zerk_PlayerBehaviour&) const {}
    virtual void PlayerDead(Zerk_PlayerBehaviour&) const {}
    virtual void OnControllerColliderHitRelay(Zerk_PlayerBehaviour&,
                                              const Physics::ControllerHit&) const {}
    // The declarations of the manager's sections of the player's state stream (its own and the
    // weapon in hand's), by section id.
    virtual const Net::FieldTable* StateFields(uint8_t /*id*/) const { return nullptr; }
    virtual void OnNetworkSerialize(Zerk_PlayerBehaviour&, Net::Stream&,
                                    const Net::MessageInfo&) const {}
    virtual void NetworkSemiRPCReceived(Zerk_PlayerBehaviour&) const {}
    virtual void NetworkBoltActionRPCReceived(Zerk_PlayerBehaviour&, int /*state*/) const {}
    virtual void NetworkBurstRPCReceived(Zerk_PlayerBehaviour&, int /*burstLength*/) const {}
    virtual void NetworkPhysicalBulletFired(Zerk_PlayerBehaviour&, glm::vec3 /*pos*/,
                                            glm::vec3 /*dir*/) const {}
    virtual void NetworkReloadRPCReceived(Zerk_PlayerBehaviour&, bool /*empty*/) const {}
    virtual void NetworkProceduralReloadRPCReceived(Zerk_PlayerBehaviour&, int /*stage*/) const {}
    virtual void NetworkMeleeStabRPCReceived(Zerk_PlayerBehaviour&, int /*state*/,
                                             int /*slot*/) const {}
    virtual void NetworkMeleeChargeRPCReceived(Zerk_PlayerBehaviour&, int /*id*/,
                                               int /*slot*/) const {}
    virtual void NetworkGrenadePullPinRPCReceived(Zerk_PlayerBehaviour&) const {}
    virtual void NetworkGrenadeThrowRPCReceived(Zerk_PlayerBehaviour&) const {}
    virtual void NetworkReplaceWeapon(Zerk_PlayerBehaviour&, const Net::IntArray& /*slot*/,
                                      int /*weapon*/, int /*bulletsLeft*/,
                                      int /*bulletsLeftToReload*/,
                                      const Net::IntArray& /*attachments*/) const {}
    // What movement and look ask of the weapon in hand.
    virtual bool CanRun(Zerk_PlayerBehaviour&) const { return true; }
    virtual float CurrentMovementMultiplier(Zerk_PlayerBehaviour&) const { return 1; }
    virtual float CurrentSensitivity(Zerk_PlayerBehaviour&) const { return 1; }
    virtual bool IsAiming(Zerk_PlayerBehaviour&) const { return false; }
    virtual bool ForceIntoFirstPerson(Zerk_PlayerBehaviour&) const { return false; }
    virtual float AimInTime(Zerk_PlayerBehaviour&) const { return 0.5f; }
    virtual void FallDownEffect(Zerk_PlayerBehaviour&, bool /*wasFallDamageApplied*/) const {}
    virtual void FirstThirdPersonChanged(Zerk_PlayerBehaviour&,
                                         Zerk_GameInformation::Perspective) const {}
    // The (slot, index in slot) in hand, if any.
    virtual std::optional<std::array<int, 2>>
    GetCurrentlySelectedWeapon(Zerk_PlayerBehaviour&) const {
        return std::nullopt;
    }
    // The (slot, index in slot) being switched to, if any.
    virtual std::optional<std::array<int, 2>>
    GetCurrentlyDesiredWeapon(Zerk_PlayerBehaviour&) const {
        return std::nullopt;
    }
    // The weapon in hand's ammunition state and handling class (gun: 0 automatic, 1 single
    // shot, 2 single-shot pellets), for the HUD and bot control.
    virtual int WeaponState(Zerk_PlayerBehaviour&) const { return 0; }
    virtual int WeaponType(Zerk_PlayerBehaviour&) const { return 0; }
    // Switches away from a weapon that may no longer be selected (a grenade with none left).
    virtual void ForceUnselectCurrentWeapon(Zerk_PlayerBehaviour&) const {}
    // The third-person model's inverse-kinematics pass: where the left hand reaches.
    virtual void OnAnimatorIKCallback(Zerk_PlayerBehaviour&, Animator*) const {}
    // Switches to that weapon; `locked` keeps the slot keys from changing it.
    virtual void PluginSelectWeapon(Zerk_PlayerBehaviour&, int /*slot*/, int /*id*/,
                                    bool /*locked*/) const {}
};

// Health: damage, healing, falls, suicide, and the death that follows.
class Zerk_VitalsBase : public ModuleAsset {
public:
    virtual void Setup(Zerk_PlayerBehaviour&) const {}
    virtual void CustomUpdate(Zerk_PlayerBehaviour&) const {}
    // A derived module overrides both forms of ApplyDamage.
    virtual void ApplyDamage(Zerk_PlayerBehaviour&, float /*dmg*/, bool /*botShot*/,
                             int /*idWhoShot*/, int /*gunID*/, glm::vec3 /*shotPos*/) const {}
    virtual void ApplyDamage(Zerk_PlayerBehaviour&, float /*dmg*/, bool /*botShot*/,
                             int /*idWhoShot*/, const std::string& /*deathCause*/,
                             glm::vec3 /*shotPos*/) const {}
    virtual void ApplyFallDamage(Zerk_PlayerBehaviour&, float /*dmg*/) const {}
    // Damage zones and the out-of-map volume.
    virtual void ApplyEnvironmentalDamage(Zerk_PlayerBehaviour&, float /*dmg*/,
                                          int /*deathSoundCategory*/) const {}
    virtual void ApplyHeal(Zerk_PlayerBehaviour&, float /*amount*/) const {}
    virtual void Suicide(Zerk_PlayerBehaviour&) const {}
};

// The name above an entity's head.
class Zerk_PlayerNameUIBase : public ModuleAsset {
public:
    virtual void StartRelay(Zerk_PlayerBehaviour&) const {}
    virtual void UpdateFriendly(Zerk_PlayerBehaviour&) const {}
    virtual void UpdateEnemy(Zerk_PlayerBehaviour&) const {}
    virtual void OnDestroyRelay(Zerk_PlayerBehaviour&) const {}
    // The local player saw this entity; an enemy's name may show for `validFor` seconds.
    virtual void PlayerSpotted(Zerk_PlayerBehaviour&, float /*validFor*/) const {}
};

// The short invulnerability after a spawn.
class Zerk_SpawnProtectionBase : public ModuleAsset {
public:
    virtual void CustomStart(Zerk_PlayerBehaviour&) const {}
    virtual void CustomUpdate(Zerk_PlayerBehaviour&) const {}
    // The declaration of this module's section of the player's state stream, if it has one.
    virtual const Net::FieldTable* StateFields() const { return nullptr; }
    virtual void OnNetworkSerialize(Zerk_PlayerBehaviour&, Net::Stream&,
                                    const Net::MessageInfo&) const {}
    // The player moved or fired: protection ends.
    virtual void PlayerMoved(Zerk_PlayerBehaviour&) const {}
    virtual void GunFired(Zerk_PlayerBehaviour&) const {}
    virtual bool CanTakeDamage(Zerk_PlayerBehaviour&) const { return true; }
};

// Voice lines and the death sound.
class Zerk_VoiceManagerBase : public ModuleAsset {
public:
    virtual void SetupOwner(Zerk_PlayerBehaviour&) const {}
    virtual void SetupOthers(Zerk_PlayerBehaviour&) const {}
    virtual void PlayVoiceRpcReceived(Zerk_PlayerBehaviour&, int /*catId*/, int /*id*/,
                                      int /*idTwo*/) const {}
    virtual int GetDeathSoundID(Zerk_PlayerBehaviour&, int /*category*/) const { return 0; }
    enum class DamageType { Projectile = 0, Other = 1 };
    virtual void DamageTaken(Zerk_PlayerBehaviour&, DamageType) const {}
    // The spotting scan saw `enemy` for the first time in its life.
    virtual void SpottedEnemy(Zerk_PlayerBehaviour&, Zerk_PlayerBehaviour& /*enemy*/) const {}
    // The player began reloading a gun.
    virtual void Reloading(Zerk_PlayerBehaviour&) const {}
    // The player killed an enemy (called on the killer's simulating client).
    virtual void EnemyKilled(Zerk_PlayerBehaviour&) const {}
    // The player threw a grenade or attacked with a melee weapon; `id` is the weapon's voice id
    // (voiceGrenadeSoundID, voiceMeleeSoundID).
    virtual void GrenadeThrown(Zerk_PlayerBehaviour&, int /*id*/) const {}
    virtual void MeleeUsed(Zerk_PlayerBehaviour&, int /*id*/) const {}
    // The death cry, on every client, from the entity's serialized death record.
    virtual void PlayDeathSound(Zerk_PlayerBehaviour&, int /*category*/, int /*id*/) const {}
};

// Fills the local player's input record from the device.
class Zerk_InputManagerBase : public ModuleAsset {
public:
    virtual void InitializeControls(Zerk_PlayerBehaviour&) const {}
    virtual void WriteToPlayerInput(Zerk_PlayerBehaviour&) const {}
};

} // namespace Zerk
