#pragma once

#include "contracts/Zerk_BotManagerBase.h"
#include "match/NetworkObjects.h"
#include "platform/content/ModuleAsset.h"
#include "platform/core/Ref.h"

#include <optional>
#include <vector>

namespace Zerk {

class Zerk_BotLoadoutManager;
class Zerk_BotNameManager;
class Zerk_IngameMain;
class Zerk_PlayerBehaviourBase;

// The bots of one match. The master client creates it as a room object; its bot list is the
// room's shared truth and reaches every client by the state stream. On the master client it
// spawns an entity for the first bot that is not alive, one per spawnFrequency seconds; the game
// mode's fill-up module decides how many bots there are. A new master client takes the same
// object over and goes on spawning from the list it last received.
class Zerk_BotManager : public Cloneable<Zerk_BotManager, Zerk_BotManagerBase>,
                        public NetworkObserved,
                        public Net::ClientListener {
public:
    // More bots than this in a stream is taken as a malformed stream.
    static constexpr int kMaxBots = 256;

    AssetRef<Zerk_BotNameManager> nameManager;
    AssetRef<Zerk_BotLoadoutManager> loadoutManager;
    float spawnFrequency = 1;

    // Bot entities that started on this client; destroyed ones read as empty and are skipped.
    std::vector<Ref<Zerk_PlayerBehaviourBase>> activeBots;
    Ref<Zerk_IngameMain> main;
    // Game time of the next spawn attempt.
    double lastSpawn = 0;
    // The id the next new bot gets.
    int lastId = 0;

    // A new bot of team 0, announced in the chat; null when no name could be found for it.
    Zerk_Bot* AddNewBot();
    // The first bot of that team goes (its entity too, when alive); none: nothing happens.
    void RemoveBotInTeam(int team);
    // A random bot goes; with no bot nothing happens.
    void RemoveRandomBot();

    bool IsBotAlive(const Zerk_Bot& bot);
    Zerk_PlayerBehaviourBase* GetAliveBot(const Zerk_Bot& bot) override;
    void AddActiveBot(Zerk_PlayerBehaviourBase& entity) override;

    int GetAmountOfBots() const { return static_cast<int>(bots.size()); }
    // Every human in the room, whatever its team.
    int GetAmountOfPlayers() const;
    int GetBotsInTeamOne() const { return botsInTeam(0); }
    int GetBotsInTeamTwo() const { return botsInTeam(1); }
    int GetPlayersInTeamOne() const { return playersInTeam(0); }
    int GetPlayersInTeamTwo() const { return playersInTeam(1); }
    // The room's size; 0 when it has no limit.
    int GetRoomCapacity() const;

    void OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) override;
    // The plugins' sections; the bot list itself is positional values (names of any length).
    const Net::FieldTable* StateFields(uint8_t id) const override;
    // Start of play (master client): the bots' warm-up statistics are dropped with the humans'.
    void onEvent(uint8_t code, const Net::Value& content, int32_t senderId) override;

protected:
    void onCreate() override;
    void onDestroy() override;
    void update() override;

private:
    // Whether this object is the match's bot manager: one the master client made as a room
    // object. Any other is ignored here.
    bool accepted() const { return accepted_; }
    bool isMasterClient() const;
    int botsInTeam(int team) const;
    int playersInTeam(int team) const;
    void removeBot(size_t index);
    void spawnBot(const Zerk_Bot& bot);
    // False, with nothing changed, when the stream does not hold a whole list.
    bool readState(Net::Stream& stream);
    void reportMalformed();
    template <class F>
    void eachPlugin(F&& f);

    bool accepted_ = false;
    bool listening_ = false;
    bool reportedMalformed_ = false;
};

} // namespace Zerk
