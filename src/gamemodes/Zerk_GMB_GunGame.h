#pragma once

#include "gamemodes/Zerk_StagedGameModeBase.h"

#include <vector>

namespace Zerk {

// One ladder: weapon ids (into allWeapons) in the order they are handed out. Its length is the
// number of kills that wins.
struct GunGameOrder {
    std::vector<int> weapons;
};

// The match's ladder (chosen by the master client, streamed to the others) and the local player's
// place on it. A bot's place is its kill count.
class GunGameRuntimeData : public RuntimeData {
public:
    float lastWinnerCheck = 0;
    int currentGunOrder = 0;
    // The master chose the order, or this client has received it: until then nobody spawns
    // here, so that no spawn carries another order's weapon.
    bool orderKnown = false;
    // A spawn was asked for before the order was known: it happens once it is.
    bool spawnWhenKnown = false;
    // Only ever grows during a match scene: warm-up kills count too.
    int currentGun = 0;
};

// Free for all with one weapon each, handed out by the mode: every kill gives the killer the next
// weapon of the ladder; the first to a kill with the last one wins, and when time runs out the
// one with most kills wins as in Deathmatch. The mode spawns players itself, so that the spawn
// data carries the ladder's weapon; no loadout menu, no dropping weapons.
class Zerk_GMB_GunGame : public Zerk_StagedGameModeBase {
public:
    std::vector<GunGameOrder> weaponOrders;
    float winnerCheckTime = 1;

    void GamemodeSetup(Zerk_IngameMain& main) const override;
    void GameModeUpdate(Zerk_IngameMain& main) const override;
    void GameModeUpdateOthers(Zerk_IngameMain& main) const override;
    void PlayerDied(Zerk_IngameMain& main, bool botKiller, int killer, bool botKilled,
                    int killed) const override;
    void LocalPlayerScoredKill(Zerk_IngameMain& main) const override;
    void MasterClientBotScoredKill(Zerk_IngameMain& main, Zerk_Bot& bot) const override;
    Transform* GetSpawn(Zerk_IngameMain& main, const Net::Player& player) const override;
    Transform* GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const override;
    bool CanJoinTeam(Zerk_IngameMain& main, const Net::Player& player, int team) const override;
    bool UsesCustomSpawn() const override { return true; }
    SceneObject* DoCustomSpawn(Zerk_IngameMain& main) const override;
    Loadout DoCustomSpawnBot(Zerk_IngameMain& main, const Zerk_Bot& bot) const override;
    bool CanDropWeapons(Zerk_IngameMain&) const override { return false; }
    bool LoadoutMenuSupported() const override { return false; }
    bool AreWeEnemies(Zerk_IngameMain&, bool, int) const override { return true; }
    bool ArePlayersEnemies(const Zerk_PlayerBehaviourBase&,
                           const Zerk_PlayerBehaviourBase&) const override {
        return true;
    }
    using Zerk_GameModeBase::ArePlayersEnemies;
    const Net::FieldTable* StateFields() const override;
    void OnNetworkSerialize(Zerk_IngameMain& main, Net::Stream& stream,
                            const Net::MessageInfo& info) const override;

    // The match's ladder on this client; null when the mode has none (a configuration error,
    // logged once).
    const GunGameOrder* currentOrder(Zerk_IngameMain& main) const;
    // The weapon id at `place` of the match's ladder, a place past the end meaning the last
    // weapon; -1 without a ladder.
    int weaponAt(Zerk_IngameMain& main, int place) const;
    // The local player's place on the ladder.
    static int localPlace(Zerk_IngameMain& main);

protected:
    void EndPlay(Zerk_IngameMain& main) const override;

private:
    void CheckForWinner(Zerk_IngameMain& main) const;
    LoadoutWeapon ladderWeapon(Zerk_IngameMain& main, int place) const;
    // "ReplaceWeapon" with the ladder's weapon at `place` on `entity`, to every client.
    void handOut(Zerk_IngameMain& main, Zerk_PlayerBehaviourBase& entity, int place) const;
};

} // namespace Zerk
