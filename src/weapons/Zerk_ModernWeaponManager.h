#pragma once

#include "contracts/WeaponRecords.h"
#include "contracts/Zerk_GameInformation.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "player/Zerk_PlayerModules.h"
#include "weapons/WeaponManagerRuntimeData.h"

#include <optional>
#include <string>
#include <vector>

namespace Zerk {

class Animator;
class SceneObject;
class Zerk_DropBehaviour;
class Zerk_PlayerBehaviour;
class Zerk_WeaponBase;

// The weapon manager of a player: builds the carried weapons from the spawn data into numbered
// slots, switches between them with put-away and draw times, runs quick use (a grenade or knife
// from another slot, without selecting it), picks up, drops and replaces weapons, mirrors all of
// it on remote copies, and relays the weapon remote calls, the state stream and the physics and
// animation callbacks to the weapon in hand.
//
// Everything it reads from another client is checked before use: the spawn data table by table,
// the state stream's weapon indices and every "ReplaceWeapon" argument. A slot that holds no
// weapon is never drawn, selected, quick-used or picked up into.
class Zerk_ModernWeaponManager : public Zerk_WeaponManagerBase {
public:
    enum class DeadDrop { None = 0, Selected = 1, All = 2 };

    // One entry per slot index; a slot without an entry is neither equippable nor quick-usable.
    std::vector<WeaponManagerSlot> slotConfiguration;
    // The world pickup network-instantiated for a dropped weapon.
    TemplateRef dropTemplate;
    LayerMask pickupLayers = LayerMask::nothing();
    float pickupDistance = 3;
    DeadDrop uponDeathDrop = DeadDrop::None;
    // Rate at which the weapon root follows the look module's offsets.
    float weaponPositionChangeSpeed = 5;
    bool allowSwitchingWhileRunning = false;
    bool allowQuickUseWhileRunning = false;

    void SetupManager(Zerk_PlayerBehaviour& pb, const Net::ValueList& data) const override;
    void SetupManagerBot(Zerk_PlayerBehaviour& pb, const Net::ValueList& data) const override;
    void SetupManagerOthers(Zerk_PlayerBehaviour& pb, const Net::ValueList& data) const override;
    void CustomUpdate(Zerk_PlayerBehaviour& pb) const override;
    void CustomUpdateOthers(Zerk_PlayerBehaviour& pb) const override;
    void PlayerDead(Zerk_PlayerBehaviour& pb) const override;
    void OnControllerColliderHitRelay(Zerk_PlayerBehaviour& pb,
                                      const Physics::ControllerHit& hit) const override;
    const Net::FieldTable* StateFields(uint8_t id) const override;
    void OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                            const Net::MessageInfo& info) const override;

    void NetworkSemiRPCReceived(Zerk_PlayerBehaviour& pb) const override;
    void NetworkBoltActionRPCReceived(Zerk_PlayerBehaviour& pb, int state) const override;
    void NetworkBurstRPCReceived(Zerk_PlayerBehaviour& pb, int burstLength) const override;
    void NetworkPhysicalBulletFired(Zerk_PlayerBehaviour& pb, glm::vec3 pos,
                                    glm::vec3 dir) const override;
    void NetworkReloadRPCReceived(Zerk_PlayerBehaviour& pb, bool empty) const override;
    void NetworkProceduralReloadRPCReceived(Zerk_PlayerBehaviour& pb, int stage) const override;
    void NetworkMeleeStabRPCReceived(Zerk_PlayerBehaviour& pb, int state, int slot) const override;
    void NetworkMeleeChargeRPCReceived(Zerk_PlayerBehaviour& pb, int id, int slot) const override;
    void NetworkGrenadePullPinRPCReceived(Zerk_PlayerBehaviour& pb) const override;
    void NetworkGrenadeThrowRPCReceived(Zerk_PlayerBehaviour& pb) const override;
    void NetworkReplaceWeapon(Zerk_PlayerBehaviour& pb, const Net::IntArray& slot, int weapon,
                              int bulletsLeft, int bulletsLeftToReload,
                              const Net::IntArray& attachments) const override;

    void FirstThirdPersonChanged(Zerk_PlayerBehaviour& pb,
                                 Zerk_GameInformation::Perspective perspective) const override;
    // Switch away from a weapon that may no longer be selected (a grenade with none left).
    void ForceUnselectCurrentWeapon(Zerk_PlayerBehaviour& pb) const override;
    void OnAnimatorIKCallback(Zerk_PlayerBehaviour& pb, Animator* animator) const override;
    void FallDownEffect(Zerk_PlayerBehaviour& pb, bool wasFallDamageApplied) const override;
    int WeaponState(Zerk_PlayerBehaviour& pb) const override;
    bool ForceIntoFirstPerson(Zerk_PlayerBehaviour& pb) const override;
    float AimInTime(Zerk_PlayerBehaviour& pb) const override;
    int WeaponType(Zerk_PlayerBehaviour& pb) const override;
    bool IsAiming(Zerk_PlayerBehaviour& pb) const override;
    float CurrentMovementMultiplier(Zerk_PlayerBehaviour& pb) const override;
    float CurrentSensitivity(Zerk_PlayerBehaviour& pb) const override;
    bool CanRun(Zerk_PlayerBehaviour& pb) const override;
    std::optional<WeaponIndex> GetCurrentlySelectedWeapon(Zerk_PlayerBehaviour& pb) const override;
    std::optional<WeaponIndex> GetCurrentlyDesiredWeapon(Zerk_PlayerBehaviour& pb) const override;
    // Choose the weapon to switch to; `locked` keeps the slot keys from changing it.
    void PluginSelectWeapon(Zerk_PlayerBehaviour& pb, int slot, int id, bool locked) const override;

    // Drops: at a replace position (a pickup), at the camera, or at death with a push.
    void DropWeapon(Zerk_PlayerBehaviour& pb, const WeaponIndex& index,
                    const SceneObject& replace) const;
    void DropWeapon(Zerk_PlayerBehaviour& pb, const WeaponIndex& index) const;
    void DropWeaponDead(Zerk_PlayerBehaviour& pb, const WeaponIndex& index) const;

private:
    enum class Role { Local, Bot, Others };
    // The copy of a player a step runs for: the one this client simulates (its own player or a
    // bot it drives) or a remote copy that follows the owner's state stream.
    enum class Copy { Simulated, Remote };

    void setup(Zerk_PlayerBehaviour& pb, const Net::ValueList& data, Role role) const;
    bool equippable(const WeaponManagerRuntimeDataBase& d, int slot) const;
    const WeaponManagerSlot* configOf(const WeaponManagerRuntimeDataBase& d, int slot) const;
    std::optional<WeaponIndex> findReplacement(Zerk_PlayerBehaviour& pb,
                                               WeaponManagerRuntimeDataBase& d) const;
    void slotKeys(Zerk_PlayerBehaviour& pb, WeaponManagerControllerRuntimeData& d) const;
    void scrollSlots(Zerk_PlayerBehaviour& pb, WeaponManagerControllerRuntimeData& d) const;
    void quickUseKeys(Zerk_PlayerBehaviour& pb, WeaponManagerControllerRuntimeData& d) const;
    void pickupRay(Zerk_PlayerBehaviour& pb, WeaponManagerControllerRuntimeData& d) const;
    void pickup(Zerk_PlayerBehaviour& pb, WeaponManagerControllerRuntimeData& d,
                Zerk_DropBehaviour& drop) const;
    // One state machine switches weapons and runs quick use on every copy of a player; the copy
    // picks the weapon's calls and what only the simulating client does (its keys, its HUD, the
    // choice of what to draw after a quick use).
    void quickUseStep(Zerk_PlayerBehaviour& pb, WeaponManagerRuntimeDataBase& d, Copy copy) const;
    bool quickUseHeld(Zerk_PlayerBehaviour& pb, const WeaponManagerRuntimeDataBase& d,
                      Copy copy) const;
    void switchStep(Zerk_PlayerBehaviour& pb, WeaponManagerRuntimeDataBase& d, Copy copy) const;
    bool runningAllows(Zerk_PlayerBehaviour& pb, bool allowWhileRunning) const;
    void dropAt(Zerk_PlayerBehaviour& pb, const WeaponIndex& index, const glm::vec3& position,
                const glm::quat& rotation, bool dead) const;
    // The replacement is the game's weapon `weapon`, checked by NetworkReplaceWeapon (a content
    // asset: it outlives every scene).
    void replaceOthers(Zerk_PlayerBehaviour& pb, WeaponManagerControllerOthersRuntimeData& d,
                       const WeaponIndex& slot, const Zerk_WeaponBase& replacement, int weapon,
                       const std::vector<int>& attachments) const;
    static Routine NetworkReplaceWeaponWait(Ref<Zerk_PlayerBehaviour> pb,
                                            const Zerk_ModernWeaponManager& manager,
                                            WeaponIndex slot, const Zerk_WeaponBase& replacement,
                                            int weapon, std::vector<int> attachments);
    void replaceOwned(Zerk_PlayerBehaviour& pb, WeaponManagerControllerRuntimeData& d,
                      const WeaponIndex& slot, const Zerk_WeaponBase& replacement, int weapon,
                      int bulletsLeft, int bulletsLeftToReload,
                      const std::vector<int>& attachments) const;
};

} // namespace Zerk
