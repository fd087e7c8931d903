#pragma once

#include "contracts/Loadout.h"
#include "contracts/Zerk_GameSettings.h"
#include "platform/content/ModuleAsset.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/net/client/Client.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zerk {

class SceneObject;
class Transform;
class Zerk_BotGameModeManagerBase;
class Zerk_GameInformation;
class Zerk_IngameMain;
class Zerk_MapInformation;
class Zerk_PlayerBehaviourBase;
class Zerk_PlayerBotControlBase;
class Zerk_SpawnSystemBase;
struct Zerk_Bot;

// A game mode: the rules of a match. A shared, stateless module asset; its per-match state lives
// on the match controller (its timer and stage, set through setTimer and setGameModeStage;
// internalSpawns, currentGameModeRuntimeData).
class Zerk_GameModeBase : public ModuleAsset {
public:
    std::string gameModeName;
    std::vector<AssetRef<Zerk_MapInformation>> traditionalMaps;
    std::vector<uint8_t> traditionalPlayerLimits{2, 5, 10};
    std::vector<int> traditionalPlayerNeeded{0, 2, 4};
    std::vector<int> traditionalDurations{5, 10, 20};
    std::vector<int> traditionalPingLimits{0, 50, 100, 200, 300};
    std::vector<int> traditionalAfkLimits{0, 60, 120, 180, 240, 300};
    std::vector<AssetRef<Zerk_MapInformation>> lobbyMaps;
    int lobbyMinimumPlayersNeeded = 8;
    uint8_t lobbyMaximumPlayers = 12;
    int lobbyGameDuration = 600;
    int lobbyPingLimit = 200;
    int lobbyAfkLimit = 120;
    bool lobbyBotsEnabled = false;
    int lobbyAmountOfMapsToVoteFor = 2;
    float lobbyStartWithBotsAfterSeconds = 60;
    TemplateRef hudTemplate;
    AssetRef<Zerk_SpawnSystemBase> spawnSystemToUse;
    AssetRef<Zerk_BotGameModeManagerBase> botManagerToUse;
    // When set, bots of this mode use this bot control instead of the player template's.
    AssetRef<Zerk_PlayerBotControlBase> botControlOverride;
    bool isTeamGameMode = false;

    // The map list of `mode`: traditionalMaps, or lobbyMaps in Lobby mode.
    const std::vector<AssetRef<Zerk_MapInformation>>& maps(ZerkNetworkingMode mode) const {
        return mode == ZerkNetworkingMode::Lobby ? lobbyMaps : traditionalMaps;
    }
    // The map at `index` of that list, or null when the index is outside it.
    const Zerk_MapInformation* mapAt(int index, ZerkNetworkingMode mode) const;

    // Collects the spawn points into internalSpawns, sets the stage PreGame and the pre-game timer.
    // Runs before the controller's currentGameMode and currentGameModeBehaviour are set.
    virtual void GamemodeSetup(Zerk_IngameMain& main) const = 0;
    // Master client, once, when enough players are there.
    virtual void GameModeBeginMiddle(Zerk_IngameMain& main) const = 0;
    // Master client, every frame.
    virtual void GameModeUpdate(Zerk_IngameMain& main) const = 0;
    // Every other client, every frame.
    virtual void GameModeUpdateOthers(Zerk_IngameMain& main) const { (void)main; }
    // Master client, for every kill event, after the statistics were updated.
    virtual void PlayerDied(Zerk_IngameMain& main, bool botKiller, int killer, bool botKilled,
                            int killed) const = 0;
    // Every client, when an entity that is not its local player starts, and when it goes.
    virtual void OnPlayerSpawned(Zerk_PlayerBehaviourBase&) const {}
    virtual void OnPlayerDestroyed(Zerk_PlayerBehaviourBase&) const {}
    // The local client, when its own entity takes control, and when it goes.
    virtual void OnLocalPlayerSpawned(Zerk_PlayerBehaviourBase&) const {}
    virtual void OnLocalPlayerDestroyed(Zerk_PlayerBehaviourBase&) const {}
    virtual void LocalPlayerScoredKill(Zerk_IngameMain& main) const { (void)main; }
    virtual void MasterClientBotScoredKill(Zerk_IngameMain& main, Zerk_Bot& bot) const {
        (void)main;
        (void)bot;
    }
    // Master client, when the timer reaches 0: advances the stage and sets the next timer.
    virtual void TimeRunOut(Zerk_IngameMain& main) const = 0;
    virtual Transform* GetSpawn(Zerk_IngameMain& main, const Net::Player& player) const = 0;
    // The bot manager's form of GetSpawn (a name of its own, so that a mode overriding only the
    // player form hides nothing). None by default: the mode has no spawn for bots.
    virtual Transform* GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const {
        (void)main;
        (void)bot;
        return nullptr;
    }
    virtual bool CanSpawn(Zerk_IngameMain& main, const Net::Player& player) const = 0;
    virtual bool UsesCustomSpawn() const { return false; }
    // Network-instantiates the local player itself and returns it. The default raises an Error.
    virtual SceneObject* DoCustomSpawn(Zerk_IngameMain& main) const;
    // The loadout a bot spawns with when the mode spawns entities itself. The default raises an
    // Error.
    virtual Loadout DoCustomSpawnBot(Zerk_IngameMain& main, const Zerk_Bot& bot) const;
    virtual bool CanJoinTeam(Zerk_IngameMain& main, const Net::Player& player, int team) const = 0;
    // Every frame, by each player entity, into its canControlPlayer.
    virtual bool CanControlPlayer(Zerk_IngameMain& main) const {
        (void)main;
        return true;
    }
    virtual void OnPlayerPropertiesUpdate(const Net::Player& target,
                                          const Net::Table& changed) const {
        (void)target;
        (void)changed;
    }
    // The declaration of the mode's section of the match controller's stream, if it has one.
    // Every mode of the game is asked, started or not: a reader must know every section it may
    // be sent.
    virtual const Net::FieldTable* StateFields() const { return nullptr; }
    virtual void OnNetworkSerialize(Zerk_IngameMain& main, Net::Stream& stream,
                                    const Net::MessageInfo& info) const {
        (void)main;
        (void)stream;
        (void)info;
    }
    // Every player entity's state stream, after its modules' parts.
    virtual void PlayerOnNetworkSerialize(Zerk_PlayerBehaviourBase& pb, Net::Stream& stream,
                                          const Net::MessageInfo& info) const {
        (void)pb;
        (void)stream;
        (void)info;
    }
    virtual bool AreEnoughPlayersThere(Zerk_IngameMain& main) const = 0;
    virtual bool CanDropWeapons(Zerk_IngameMain& main) const {
        (void)main;
        return true;
    }
    // Who is whose enemy. The defaults are free-for-all: everybody else is an enemy, and a
    // combatant is its own enemy only with canKillSelf.
    virtual bool AreWeEnemies(Zerk_IngameMain& main, bool botEnemy, int enemyId) const;
    virtual bool ArePlayersEnemies(const Zerk_PlayerBehaviourBase& playerOne,
                                   const Zerk_PlayerBehaviourBase& playerTwo) const;
    virtual bool ArePlayersEnemies(Zerk_IngameMain& main, int playerOneID, bool playerOneBot,
                                   int playerTwoID, bool playerTwoBot, bool canKillSelf) const;
    virtual bool ArePlayersEnemies(Zerk_IngameMain& main, int playerOneID, bool playerOneBot,
                                   const Zerk_PlayerBehaviourBase& playerTwo,
                                   bool canKillSelf) const;
    virtual bool CanStartVote(Zerk_IngameMain& main) const = 0;
    virtual bool LoadoutMenuSupported() const { return true; }
    virtual bool AutoSpawnSupported() const { return true; }
    // Every raised event of the room, before the controller's own handling.
    virtual void OnNetworkEvent(Zerk_IngameMain& main, uint8_t eventCode, const Net::Value& content,
                                int32_t senderId) const {
        (void)main;
        (void)eventCode;
        (void)content;
        (void)senderId;
    }
};

// The game mode at `index` of the database, or null when the index is outside allGameModes or
// the entry is empty.
const Zerk_GameModeBase* gameModeAt(const Zerk_GameInformation& game, int index);

// A game mode's HUD, created from its hudTemplate at match start.
class Zerk_GameModeHUDBase : public Component {
public:
    virtual void HUDInitialize(Zerk_IngameMain& main) { (void)main; }
    virtual void HUDUpdate(Zerk_IngameMain& main) = 0;
};

} // namespace Zerk
