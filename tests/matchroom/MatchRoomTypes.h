#pragma once

// Small modules for the player entity and the match, registered only in these tests. Calls that
// happen once write a "[M2...]" log line; per-frame calls are counted in the entity's runtime
// data, so a test reads what ran on which copy.

#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "contracts/Zerk_Plugin.h"
#include "contracts/Zerk_SpawnSystemBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "platform/content/RuntimeData.h"
#include "player/Zerk_PlayerModules.h"

#include <map>
#include <string>

namespace Zerk {
class TypeRegistry;
}

namespace Zerk::Testing {

// Per-frame calls a module saw for one entity, by name.
struct M2Calls : RuntimeData {
    std::map<std::string, int> count;
};
// How often `module` ran `what` for the entity whose slot is `slot`.
int callsIn(const RuntimeDataSlot& slot, const std::string& what);

// A mode whose spawn choice is the shared one: the only group, or the team's group.
class M2Mode : public Zerk_GameModeBase {
public:
    void GamemodeSetup(Zerk_IngameMain& main) const override;
    void GameModeBeginMiddle(Zerk_IngameMain&) const override {}
    void GameModeUpdate(Zerk_IngameMain&) const override {}
    void PlayerDied(Zerk_IngameMain& main, bool botKiller, int killer, bool botKilled,
                    int killed) const override;
    void OnPlayerSpawned(Zerk_PlayerBehaviourBase& pb) const override;
    void OnPlayerDestroyed(Zerk_PlayerBehaviourBase& pb) const override;
    void OnLocalPlayerSpawned(Zerk_PlayerBehaviourBase& pb) const override;
    void OnLocalPlayerDestroyed(Zerk_PlayerBehaviourBase& pb) const override;
    void TimeRunOut(Zerk_IngameMain&) const override {}
    Transform* GetSpawn(Zerk_IngameMain& main, const Net::Player& player) const override;
    Transform* GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const override;
    bool CanSpawn(Zerk_IngameMain& main, const Net::Player& player) const override;
    bool CanJoinTeam(Zerk_IngameMain&, const Net::Player&, int) const override { return true; }
    bool AreEnoughPlayersThere(Zerk_IngameMain&) const override { return true; }
    bool CanStartVote(Zerk_IngameMain&) const override { return false; }
    // Logs every kill event as "[M2Mode] kill <killerBot> <killer> <victimBot> <victim> cause
    // <cause>".
    void OnNetworkEvent(Zerk_IngameMain& main, uint8_t code, const Net::Value& content,
                        int32_t senderId) const override;
};

// Rejects every point, one log line per check.
class M2RejectAll : public Zerk_SpawnSystemBase {
public:
    bool CheckSpawnPosition(Zerk_IngameMain& main, const Transform&,
                            const Net::Player&) const override;
    bool CheckSpawnPosition(Zerk_IngameMain& main, const Transform&,
                            const Zerk_Bot&) const override;
};

// What one hit may do at most and how often it hits, as a real weapon's authored data says.
class M2Weapon : public Zerk_WeaponBase {
public:
    float shotsPerSecond = 10;
    int pellets = 1;
    float MaxDamagePerHit() const override { return 100; }
    float MaxRagdollForce() const override { return 10; }
    float MaxBlindSeconds() const override { return 5; }
    WeaponHitRate MaxHitRate() const override { return {shotsPerSecond, pellets}; }
};

// Logs every hook it gets as "[Plugin <tag>] <hook>".
class M2Plugin : public Zerk_Plugin {
public:
    std::string tag;
    std::vector<AssetRef<Zerk_WeaponBase>> weapons;

    void OnPreSetup(Zerk_IngameMain& main) const override;
    void OnSetupDone(Zerk_IngameMain& main) const override;
    void LocalPlayerChangedTeam(Zerk_IngameMain& main, int team) const override;
    void LocalPlayerSpawned(Zerk_PlayerBehaviourBase& pb) const override;
    void LocalPlayerDied(Zerk_PlayerBehaviourBase& pb) const override;
    void PlayerSpawned(Zerk_PlayerBehaviourBase& pb) const override;
    void PlayerDied(Zerk_PlayerBehaviourBase& pb) const override;
    void LocalPlayerWasKilled(Zerk_IngameMain& main) const override;
    void LocalPlayerScoredKill(Zerk_IngameMain& main, const Net::Table&) const override;
    void LocalPlayerUpdate(Zerk_PlayerBehaviourBase& pb) const override;
    void PlayerUpdate(Zerk_PlayerBehaviourBase& pb) const override;
    WeaponsFromPlugin WeaponsToInjectIntoWeaponManager(Zerk_PlayerBehaviourBase& pb) const override;
    void ReportSlotOfInjectedWeapons(Zerk_PlayerBehaviourBase& pb, int slot) const override;
    // Plugin A writes a declared section in the entity's stream and one in the controller's;
    // a copy counts "plugin A section" for each entity section it read.
    const Net::FieldTable* StateFields(uint8_t id) const override;
    void PlayerOnNetworkSerialize(Zerk_PlayerBehaviourBase& pb, Net::Stream& stream,
                                  const Net::MessageInfo& info) const override;
    void OnNetworkSerialize(Zerk_IngameMain& main, Net::Stream& stream,
                            const Net::MessageInfo& info) const override;

private:
    void say(const Component& where, const std::string& hook) const;
};

class M2Movement : public Zerk_MovementBase {
public:
    void CalculateMovementUpdate(Zerk_PlayerBehaviour& pb) const override;
    void CalculateMovementLateUpdate(Zerk_PlayerBehaviour& pb) const override;
    void CalculateFootstepsUpdate(Zerk_PlayerBehaviour& pb) const override;
};

class M2Look : public Zerk_MouseLookBase {
public:
    void CalculateLookUpdate(Zerk_PlayerBehaviour& pb) const override;
};

// Counts its frames, logs its set-ups and the weapon calls it replays; takes the plugins'
// weapons as extra slots after a loadout of two.
class M2Weapons : public Zerk_WeaponManagerBase {
public:
    static constexpr int kLoadoutSlots = 2;

    void SetupManager(Zerk_PlayerBehaviour& pb, const Net::ValueList& data) const override;
    void SetupManagerBot(Zerk_PlayerBehaviour& pb, const Net::ValueList& data) const override;
    void SetupManagerOthers(Zerk_PlayerBehaviour& pb, const Net::ValueList& data) const override;
    void CustomUpdate(Zerk_PlayerBehaviour& pb) const override;
    void CustomUpdateOthers(Zerk_PlayerBehaviour& pb) const override;
    void PlayerDead(Zerk_PlayerBehaviour& pb) const override;
    void NetworkReloadRPCReceived(Zerk_PlayerBehaviour& pb, bool empty) const override;
    void OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                            const Net::MessageInfo& info) const override;
};

// Damage of 100 or more kills; a suicide and a fall kill at once.
class M2Vitals : public Zerk_VitalsBase {
public:
    void ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot, int idWhoShot, int gunID,
                     glm::vec3 shotPos) const override;
    void ApplyDamage(Zerk_PlayerBehaviour& pb, float dmg, bool botShot, int idWhoShot,
                     const std::string& deathCause, glm::vec3 shotPos) const override;
    void ApplyFallDamage(Zerk_PlayerBehaviour& pb, float dmg) const override;
    void Suicide(Zerk_PlayerBehaviour& pb) const override;
};

class M2Names : public Zerk_PlayerNameUIBase {
public:
    void UpdateFriendly(Zerk_PlayerBehaviour& pb) const override;
    void UpdateEnemy(Zerk_PlayerBehaviour& pb) const override;
};

class M2BotControl : public Zerk_PlayerBotControlBase {
public:
    void InitializeControls(Zerk_PlayerBehaviour& pb) const override;
    void WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const override;
};

class M2Input : public Zerk_InputManagerBase {
public:
    void WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const override;
};

class M2Hud : public Cloneable<M2Hud, Zerk_PlayerHUDBase> {
public:
    void SetVisibility(bool) override {}
    void SetWaitingStatus(bool) override {}
    void DisplayHitmarker() override;
    void DisplayShot(const glm::vec3& shotPos) override;
};

class M2Loadout : public Cloneable<M2Loadout, Zerk_LoadoutBase> {
public:
    Loadout GetCurrentLoadout() override;
    void Initialize() override {}
    void Open() override { isOpen = true; }
    void ForceClose() override { isOpen = false; }
};

// Stands where a player would, for the spawn checks: a sphere collider on the player layer.
class M2Blocker : public Cloneable<M2Blocker, Zerk_PlayerBehaviourBase> {
public:
    void TakeControl() override {}
    void Suicide() override {}
};

void registerMatchRoomTypes(TypeRegistry& registry);

} // namespace Zerk::Testing
