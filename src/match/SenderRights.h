#pragma once

#include "platform/core/Log.h"
#include "platform/net/client/Client.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace Zerk {

// Who may send a raised event or a remote call. The server stamps the true sender on every
// message; these say which sender that must be.
enum class Sender {
    MasterClient, // the room's master client
    // The client that drives the view: its owner, or the master client for a room object or a
    // scene view. A room object's call buffered by a master that has left the room since, and
    // one the master sent just before it handed over, are its driver's too.
    Owner,
    Victim,  // a kill: the human victim's own client, or the master client for a bot victim
    Shooter, // damage, blinding: the shooter the call names, or the master client for a bot
    Anyone,
};

// One raised event: its code, the content kind this row is for (the int at key 0; -1: every
// content of the code) and what it carries.
struct EventRight {
    uint8_t code;
    int kind;
    Sender sender;
    const char* carries;
};

// What losing a remote call costs. A cosmetic call (a sound, an animation, a muzzle flash, an
// impact mark) changes no state its receiver keeps: it travels unreliably, and a lost one is an
// effect not shown. Every other call is reliable and ordered.
enum class Loss { Matters, Cosmetic };

// One remote call: its name and argument types (a call of the same name with other types is
// not in the table). For Sender::Shooter, the arguments that hold `botShot` and `idWhoShot`.
struct CallRight {
    const char* name;
    std::vector<Net::ValueType> carries;
    Sender sender;
    Loss loss = Loss::Matters;
    int botShotArg = -1;
    int shooterArg = -1;
};

// A player property the game reads: its type and the range an honest client writes.
struct PropertyRight {
    const char* key;
    Net::ValueType type;
    int min;
    int max;
};

// The most kills, deaths or assists a player's properties may show.
inline constexpr int kMaxCount = 10000;

// The game's one table of sender rights: every raised event and every remote call it sends,
// and the player properties each player writes about itself.
std::span<const EventRight> eventRights();
std::span<const CallRight> callRights();
std::span<const PropertyRight> playerPropertyRights();
// The call of that name is cosmetic (every call of the name is).
bool isCosmeticCall(const std::string& name);

// How long a combatant whose entity has gone still counts as in play, as the shooter of a hit
// or the killer of a kill: a bullet in flight, or a kill raised just after the killer died.
inline constexpr double kShooterGraceSeconds = 5.0;

// How long after a master switch a room object's call from the master before is still its
// driver's: what it sent before it heard of the switch.
inline constexpr double kHandOverGraceSeconds = 3.0;

// The table as the client's gate: it drops whatever the table does not list, or lists for
// another sender, with one log line, before any listener or receiver sees it. One per client;
// it follows the room (joins, master switches) as a listener of that client.
class SenderRights : public Net::SenderGate, public Net::ClientListener {
public:
    SenderRights(Log& log, const Net::Client& client) : log_(log), client_(client) {}

    bool admitsEvent(const Net::Room& room, uint8_t code, const Net::Value& content,
                     int32_t sender) override;
    bool admitsCall(const Net::Room& room, const Net::ViewInfo& view, const std::string& name,
                    const Net::ValueList& args, int32_t sender) override;
    bool admitsPlayerProperties(const Net::Room& room, int32_t player,
                                const Net::Table& changes) override;

    void onJoinedRoom() override;
    void onLeftRoom(Net::DisconnectCause) override { lives_.clear(); }
    void onMasterClientSwitched(const Net::Player& newMaster) override;
    void onPlayerLeftRoom(const Net::Player& player) override;
    void onInstantiate(const Net::ViewInfo& view, const Net::MessageInfo& info) override;
    void onViewDestroyed(int32_t viewId, const Net::MessageInfo& info) override;

    // A life of a player (actor number) or bot (bot id): its entity, view `viewId`, came into the
    // room. Every player entity's instantiation begins one; a kill of it ends it.
    void lifeBegan(int32_t viewId, bool bot, int32_t id);
    // The combatant has a life, or lost its last one moments ago.
    bool inPlay(bool bot, int32_t id) const;
    // The kills of a player (actor number) or bot since the map loaded or play restarted, as
    // this client counted them from the kill events it took: what scores are decided by, never
    // what a player writes about itself. A client that joined during play starts from the
    // "kills" each player showed.
    int kills(bool bot, int32_t id) const;

private:
    struct Life {
        bool bot = false;
        int32_t id = 0;
        bool open = true;
        double endedAt = 0;
    };

    bool admitsKill(const Net::Room& room, const Net::Value& content, int32_t sender);
    void endLife(Life& life);
    bool isDriver(const Net::Room& room, const Net::ViewInfo& view, int32_t sender) const;
    bool wasMaster(int32_t sender) const;

    Log& log_;
    const Net::Client& client_;
    int32_t master_ = 0;
    int32_t formerMaster_ = 0;
    double switchedAt_ = 0;
    // By view id: every player and bot entity this client has seen in this room.
    std::map<int32_t, Life> lives_;
    std::map<std::pair<bool, int32_t>, int> kills_;
};

} // namespace Zerk
