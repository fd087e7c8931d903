/*
 * Decides whether an incoming event, remote call or player property write may take effect, given
 * who sent it. Fixed tables list what exists, the value types it carries and the kind of sender
 * entitled to it; whatever event or call matches no row is dropped and logged. Rules about
 * combatants rest on lives_, opened when an entity is instantiated and closed by an admitted kill,
 * a destroyed view or a leaving player. An admitted kill also adds to kills_, so admitting an
 * event can change state and each one must be judged just once. The remembered former master keeps
 * messages valid for a short time around a change of master.
 */
#include "match/SenderRights.h"

#include "contracts/NetworkKeys.h"
#include "match/MatchEvents.h"

#include <algorithm>
#include <array>

namespace Zerk {

namespace {

using T = Net::ValueType;
using enum Sender;
using enum Loss;

// Kind -1 makes a row match whatever the content is. Chat requests are split by kind because the
// two have different senders: anyone may ask to chat, but only the master client may announce a
// bot.
const std::array kEvents{
    EventRight{EventCodes::kill, -1, Victim,
               "{0: killer is a bot, 1: killer id, 2: victim is a bot, 3: victim id, 4: cause}"},
    EventRight{EventCodes::chatRequest, 0, Anyone,
               "a chat request to the master client: {0: 0, 1: text, 2: 0 all / 1 team}"},
    EventRight{EventCodes::chatRequest, 1, MasterClient,
               "a bot notice: {0: 1, 1: bot name, 2: 0 joined / 1 left}"},
    EventRight{EventCodes::chatMessage, -1, MasterClient,
               "a chat line: {0: text, 1: 0 everyone / 1 team, 2: sender's actor number}"},
    EventRight{EventCodes::startOfPlay, -1, MasterClient, "nothing"},
    EventRight{EventCodes::voteRequest, -1, Anyone,
               "{0: vote kind (byte), 1: argument}; only the master client acts on it"},
    EventRight{EventCodes::teamJoined, -1, Anyone, "nothing"},
    EventRight{EventCodes::createRoomObject, -1, MasterClient,
               "{0: template, 1: position, 2: rotation, 3: group, 4: data}"},
    EventRight{EventCodes::hitMarker, -1, Anyone, "nothing"},
    EventRight{EventCodes::awardPoints, -1, MasterClient, "the points (int)"},
    // A joiner's replayed scene load is stamped by the service with the master of now.
    EventRight{EventCodes::loadScene, -1, MasterClient, "the scene's name"},
};

// Position matters: the Shooter rows below point at element 1, the bot flag, and element 2, the
// shooter's id. Inserting a value before them means changing those indices too.
const std::vector<T> kDamage{T::Float, T::Bool,  T::Int,  T::Int, T::Vec3,
                             T::Vec3,  T::Float, T::Vec3, T::Int};
// The same call with a string instead of an int as element 3; the bot flag and shooter id keep
// their places.
const std::vector<T> kDamageByCause{T::Float, T::Bool,  T::Int,  T::String, T::Vec3,
                                    T::Vec3,  T::Float, T::Vec3, T::Int};

// A row gives the name, argument types, entitled sender and what losing the call means; Shooter
// rows add the indices of the bot flag and the shooter id. Overloads get a row each, as
// PlayVoiceLine does with two or three ints. Since isCosmeticCall goes by name only, overloads
// should agree on their loss. A new remote call needs a row here or admitsCall drops it.
const std::vector<CallRight> kCalls{
    // The player entity: what its simulating client shows the other copies.
    {"WeaponSemiFireNetwork", {}, Owner, Cosmetic},
    {"WeaponBoltActionFireNetwork", {T::Int}, Owner, Cosmetic},
    {"WeaponBurstFireNetwork", {T::Int}, Owner, Cosmetic},
    {"WeaponFirePhysicalBulletOthers", {T::Vec3, T::Vec3}, Owner},
    {"WeaponRaycastHit", {T::Vec3, T::Vec3, T::Int}, Owner, Cosmetic},
    {"WeaponReloadNetwork", {T::Bool}, Owner},
    {"WeaponProceduralReloadNetwork", {T::Int}, Owner},
    {"MeleeStabNetwork", {T::Int, T::Int}, Owner},
    {"MeleeChargeNetwork", {T::Int, T::Int}, Owner},
    {"GrenadePullPinNetwork", {}, Owner},
    {"GrenadeThrowNetwork", {}, Owner},
    {"ReplaceWeapon", {T::IntArray, T::Int, T::Int, T::Int, T::IntArray}, Owner},
    {"PlayVoiceLine", {T::Int, T::Int}, Owner, Cosmetic},
    {"PlayVoiceLine", {T::Int, T::Int, T::Int}, Owner, Cosmetic},
    {"MovementPlaySound", {T::Int, T::Int, T::Int}, Owner, Cosmetic},
    {"MovementPlayAnimation", {T::Int, T::Int}, Owner, Cosmetic},
    // The player entity: what a shooter's client tells the victim's.
    {"ApplyDamageNetwork", kDamage, Shooter, Matters, 1, 2},
    {"ApplyDamageNetwork", kDamageByCause, Shooter, Matters, 1, 2},
    {"ApplyBlindNetwork", {T::Float, T::Int, T::Vec3, T::Bool, T::Int}, Shooter, Matters, 3, 4},
    // A dropped weapon: whoever picks it up tells its driver.
    {"PickedUp", {}, Anyone},
    // A player vote: the master client's decision to its owner.
    {"EndVote", {}, MasterClient},
    // A thrown grenade: the knock its thrower's client heard, with its loudness.
    {"GrenadeBounce", {T::Float}, Owner},
};

// Both bounds are inclusive, and -1 is admitted for the two vote keys. Keys not listed here are
// not checked by admitsPlayerProperties.
const std::array kPlayerProperties{
    PropertyRight{PlayerKeys::team, T::Int, 0, kNoTeam},
    PropertyRight{PlayerKeys::kills, T::Int, 0, kMaxCount},
    PropertyRight{PlayerKeys::deaths, T::Int, 0, kMaxCount},
    PropertyRight{PlayerKeys::assists, T::Int, 0, kMaxCount},
    PropertyRight{PlayerKeys::ping, T::Int, 0, 600000},
    PropertyRight{PlayerKeys::vote, T::Int, -1, 1000},
    PropertyRight{PlayerKeys::mapVote, T::Int, -1, 1000},
};

const char* whoSends(Sender s) {
    switch (s) {
    case MasterClient:
        return "only the master client sends it";
    case Owner:
        return "only the entity's own client sends it";
    case Victim:
        return "only the victim's own client, or the master client for a bot, sends it";
    case Shooter:
        return "only the shooter it names, or the master client for a bot, sends it";
    case Anyone:
        break;
    }
    return "anyone sends it";
}

// The sizes are compared first because this form of std::equal reads as many elements from the row
// as there are arguments. Types must match exactly, without conversion: an int sent where the row
// has a float is no match.
bool matches(const CallRight& row, const std::string& name, const Net::ValueList& args) {
    return row.name == name && row.carries.size() == args.size() &&
           std::equal(args.begin(), args.end(), row.carries.begin(),
                      [](const Net::Value& a, T t) { return a.type() == t; });
}

} // namespace

std::span<const EventRight> eventRights() {
    return kEvents;
}

std::span<const CallRight> callRights() {
    return kCalls;
}

std::span<const PropertyRight> playerPropertyRights() {
    return kPlayerProperties;
}

// Used by the sending side to choose unreliable delivery. It looks at names only, and an unknown
// name counts as not cosmetic, so it goes reliably.
bool isCosmeticCall(const std::string& name) {
    return std::any_of(kCalls.begin(), kCalls.end(),
                       [&](const CallRight& r) { return r.loss == Cosmetic && r.name == name; });
}

// A write is taken whole or not at all: one value of the wrong type or outside its range drops
// it, so no half of it takes effect.
bool SenderRights::admitsPlayerProperties(const Net::Room&, int32_t player,
                                          const Net::Table& changes) {
    // Walks the table rather than the changes, so a write may carry just some of the keys and the
    // absent ones are skipped.
    for (const PropertyRight& right : kPlayerProperties) {
        const Net::Value* v = changes.find(right.key);
        if (!v)
            continue;
        const int32_t* value = v->asInt();
        if (v->type() != right.type || !value) {
            log_.warning("[Match] Dropped a write of player {}'s properties: \"{}\" is {}, not {}.",
                         player, right.key, Net::toString(v->type()), Net::toString(right.type));
            return false;
        }
        // For example, a ping of 600000 passes and 600001 drops the whole write, including any
        // valid team or kills value sent with it.
        if (*value < right.min || *value > right.max) {
            log_.warning("[Match] Dropped a write of player {}'s properties: \"{}\" {} is outside "
                         "{}..{}.",
                         player, right.key, *value, right.min, right.max);
            return false;
        }
    }
    return true;
}

static std::string combatant(bool bot, int32_t id) {
    return fmt::format("{} {}", bot ? "bot" : "player", id);
}

// A kill comes from the victim's own client (the master's for a bot) and ends a life the
// victim had, one death per life; the killer is in play.
bool SenderRights::admitsKill(const Net::Room& room, const Net::Value& content, int32_t sender) {
    // Empty when the content cannot be read as a kill event. The checks below test for that before
    // using it, and the log line then leaves out the combatants.
    const std::optional<KillEvent> kill = readKillEvent(content);
    const char* refusal = nullptr;
    // If player 4 is the victim, only player 4 may report it; if bot 4 is, only the current master
    // client may. Passing this test also means kill holds a value, which the next branch relies
    // on.
    if (!kill || sender != (kill->victimBot ? room.masterClient : kill->victim))
        refusal = whoSends(Victim);
    else if (!kill->isSuicide() && !inPlay(kill->killerBot, kill->killer))
        refusal = "the killer is not in play";
    // Looks for an open life with both the same bot flag and the same id, since bot 3 and player 3
    // are different combatants. A repeated kill event finds the life already closed and is
    // refused.
    auto life = std::find_if(lives_.begin(), lives_.end(), [&](const auto& entry) {
        const Life& l = entry.second;
        return kill && l.open && l.bot == kill->victimBot && l.id == kill->victim;
    });
    if (!refusal && life == lives_.end())
        refusal = "the victim has no life to lose";
    if (refusal) {
        log_.warning("[Match] Dropped event {} from player {}{}: {}.", EventCodes::kill, sender,
                     kill ? " (" + combatant(kill->killerBot, kill->killer) + " killed " +
                                combatant(kill->victimBot, kill->victim) + ")"
                          : std::string(),
                     refusal);
        return false;
    }
    // Reached only after every check has passed, so a refused kill changes neither lives nor
    // counts.
    endLife(life->second);
    // A suicide costs the victim a life but earns nobody a kill.
    if (!kill->isSuicide())
        ++kills_[{kill->killerBot, kill->killer}];
    return true;
}

// Looks up without inserting, so asking about a combatant with no kills gives 0 and leaves the map
// unchanged.
int SenderRights::kills(bool bot, int32_t id) const {
    auto it = kills_.find({bot, id});
    return it == kills_.end() ? 0 : it->second;
}

// Lives are keyed by view id, so a combatant's next entity under another id leaves the earlier,
// closed life in place for inPlay to find.
void SenderRights::lifeBegan(int32_t viewId, bool bot, int32_t id) {
    lives_[viewId] = Life{bot, id, true, 0};
}

// Closes the life but keeps the entry, because inPlay measures the grace period from endedAt.
void SenderRights::endLife(Life& life) {
    life.open = false;
    life.endedAt = client_.networkTime();
}

// A combatant still counts for kShooterGraceSeconds after its life ends, so two players who kill
// each other at nearly the same moment can both be credited.
bool SenderRights::inPlay(bool bot, int32_t id) const {
    const double now = client_.networkTime();
    return std::any_of(lives_.begin(), lives_.end(), [&](const auto& entry) {
        const Life& l = entry.second;
        return l.bot == bot && l.id == id && (l.open || now - l.endedAt <= kShooterGraceSeconds);
    });
}

// Element 0 of a player or bot entity's data says which it is; a bot is a room object.
void SenderRights::onInstantiate(const Net::ViewInfo& view, const Net::MessageInfo&) {
    // Each step may yield null: no data, a first element that is not a table, or no boolean "bot"
    // in it. Such a view is not a combatant and opens no life.
    const Net::Table* head = view.data.empty() ? nullptr : view.data[0].asTable();
    const Net::Value* bot = head ? head->find("bot") : nullptr;
    const bool* isBot = bot ? bot->asBool() : nullptr;
    if (!isBot)
        return;
    const Net::Value* botId = head->find("botid");
    const int32_t* id = botId ? botId->asInt() : nullptr;
    // A bot's life goes by its own "botid", as its entity belongs to the room. Everything else is
    // recorded as a life of the player who owns the view.
    if (*isBot && view.roomObject && id)
        lifeBegan(view.id, true, *id);
    else
        lifeBegan(view.id, false, view.owner);
}

// An entity destroyed by another client without a kill (a team change, a leave) takes its life
// with it. One this client destroys is its own death, whose kill event is still on its way back.
void SenderRights::onViewDestroyed(int32_t viewId, const Net::MessageInfo& info) {
    auto it = lives_.find(viewId);
    // The life stays open after a local destroy because admitsKill needs an open one when the kill
    // event returns; closing it here would get this client's own death refused.
    if (it != lives_.end() && it->second.open && info.sender != client_.localActorNumber())
        endLife(it->second);
}

void SenderRights::onPlayerLeftRoom(const Net::Player& player) {
    // Bots are skipped because their ids are not actor numbers, so bot 2 must survive player 2
    // leaving.
    for (auto& [viewId, life] : lives_)
        if (life.open && !life.bot && life.id == player.actorNumber)
            endLife(life);
}

// Forgets the previous room, then takes over the kill counts players already show, so a late
// joiner counts on from there: a player showing 7 has 8 after the next admitted kill. Missing,
// non-positive or too large values are passed over and read as 0. Bots have no player properties
// and start from 0.
void SenderRights::onJoinedRoom() {
    lives_.clear();
    kills_.clear();
    if (const Net::Room* room = client_.room())
        for (const auto& [actor, player] : room->players) {
            const Net::Value* shown = player.customProperties.find(PlayerKeys::kills);
            const int32_t* count = shown ? shown->asInt() : nullptr;
            if (count && *count > 0 && *count <= kMaxCount)
                kills_[{false, actor}] = *count;
        }
    const Net::Room* room = client_.room();
    master_ = room ? room->masterClient : 0;
    // 0 means there is no former master; wasMaster refuses sender 0 so that this value never
    // matches.
    formerMaster_ = 0;
}

void SenderRights::onMasterClientSwitched(const Net::Player& newMaster) {
    // The old master must be saved before master_ is overwritten. Only one is remembered, so a
    // second switch soon after ends the grace of the first.
    formerMaster_ = master_;
    master_ = newMaster.actorNumber;
    switchedAt_ = client_.networkTime();
}

// Messages the old master sent before the hand-over can arrive after it, so its authority lasts
// kHandOverGraceSeconds longer, measured from when this client saw the switch.
bool SenderRights::wasMaster(int32_t sender) const {
    return sender == formerMaster_ && sender != 0 &&
           client_.networkTime() - switchedAt_ <= kHandOverGraceSeconds;
}

// A player's entity is driven by its owner alone. A room object is driven by the current master,
// but a sender the room does not list, or a master just replaced, is accepted too, so that what
// was sent before a leave or hand-over still counts.
bool SenderRights::isDriver(const Net::Room& room, const Net::ViewInfo& view,
                            int32_t sender) const {
    if (!view.roomObject)
        return sender == view.owner;
    return sender == room.masterClient || !room.findPlayer(sender) || wasMaster(sender);
}

bool SenderRights::admitsEvent(const Net::Room& room, uint8_t code, const Net::Value& content,
                               int32_t sender) {
    int kind = -1;
    if (code == EventCodes::chatRequest) {
        const std::optional<ChatRequest> request = readChatRequest(content);
        // An unreadable chat request gets -2, which no row uses, so it is dropped as an unknown
        // event instead of matching a row. For other codes the kind stays -1 and only wildcard
        // rows apply.
        kind = request ? request->kind : -2;
    }
    auto row = std::find_if(kEvents.begin(), kEvents.end(), [&](const EventRight& r) {
        return r.code == code && (r.kind == -1 || r.kind == kind);
    });
    if (row == kEvents.end()) {
        log_.warning("[Match] Dropped event {} from player {}: no such event.", code, sender);
        return false;
    }
    bool allowed = false;
    switch (row->sender) {
    case MasterClient:
        allowed = sender == room.masterClient;
        break;
    case Victim:
        // Returns directly because admitsKill logs its own refusals and does the bookkeeping of
        // lives and counts.
        return admitsKill(room, content, sender);
    case Owner:
    case Shooter:
        break; // rules of calls
    case Anyone:
        allowed = true;
        break;
    }
    if (!allowed)
        log_.warning("[Match] Dropped event {} from player {}: {}.", code, sender,
                     whoSends(row->sender));
    else if (code == EventCodes::startOfPlay || code == EventCodes::loadScene)
        kills_.clear(); // play starts afresh, with everyone's statistics
    return allowed;
}

bool SenderRights::admitsCall(const Net::Room& room, const Net::ViewInfo& view,
                              const std::string& name, const Net::ValueList& args, int32_t sender) {
    // Name and argument types are settled before the sender is looked at, so a known name with the
    // wrong arguments is also reported as no such call.
    auto row = std::find_if(kCalls.begin(), kCalls.end(),
                            [&](const CallRight& r) { return matches(r, name, args); });
    if (row == kCalls.end()) {
        log_.warning("[Match] Dropped \"{}\" from player {} on view {}: no such call.", name,
                     sender, view.id);
        return false;
    }
    bool allowed = false;
    switch (row->sender) {
    case MasterClient:
        allowed = sender == room.masterClient;
        break;
    case Owner:
        allowed = isDriver(room, view, sender);
        break;
    case Shooter: {
        // The row matched, so the arguments have its length and types, and both pointers can be
        // used without a null check. For ApplyDamageNetwork these are elements 1 and 2, for
        // ApplyBlindNetwork 3 and 4.
        const bool* botShot = args[static_cast<size_t>(row->botShotArg)].asBool();
        const int32_t* shooter = args[static_cast<size_t>(row->shooterArg)].asInt();
        // A bot's shot must come from the master client or one just replaced. A player's must come
        // from the shooter it names: a hit naming shooter 5 is refused from player 6.
        allowed = *botShot ? sender == room.masterClient || wasMaster(sender) : sender == *shooter;
        break;
    }
    case Anyone:
        allowed = true;
        break;
    case Victim:
        break; // rules of events
    }
    if (allowed)
        return true;
    // A cosmetic call travels unreliably: on a room object it may come from a new master before
    // the switch that makes it the driver here does. Its effect goes unshown, quietly.
    if (row->loss == Cosmetic && view.roomObject)
        log_.debug("[Match] Dropped \"{}\" from player {} on room object {}: not its driver here "
                   "(yet).",
                   name, sender, view.id);
    else
        log_.warning("[Match] Dropped \"{}\" from player {} on view {}: {}.", name, sender, view.id,
                     whoSends(row->sender));
    return false;
}

} // namespace Zerk
