/*
 * Runs the rooms for connected clients: it admits them, sorts them into spaces by region and
 * version, relays their traffic within a room, and replays cached messages to those who join
 * later. pump() takes link events and runs each message through rate limits, decoding and its
 * handler; update() advances the clock, does the timed work and flushes what the handlers queued.
 * Handlers build into one shared buffer and queue through send(), so a message must be sent before
 * the next is built there. Misbehaviour leads to strikes, and enough of them end the connection,
 * which can also destroy the room the client was in.
 */
#include "platform/net/server/RoomServer.h"

#include "platform/net/wire/StateSections.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace Zerk::Net {

// A player as the room knows it. Nickname and user id are copied from the peer on entry, and the
// member is removed before its peer is erased, so looking up its peer by id succeeds.
struct RoomServer::Member {
    PeerId peer = 0;
    int32_t actor = 0;
    std::string nickname;
    std::string userId;
    Table props;
    std::vector<std::pair<int32_t, int32_t>> viewBlocks; // [first, end)
};

// A networked object made by a client. Scene views, whose ids lie below kFirstAllocatedViewId,
// have no View; controls() treats them as the master's.
struct RoomServer::View {
    int32_t id = 0;
    int32_t owner = 0; // actor number; 0 for a room object, which the master client drives
    uint8_t group = 0;
    bool roomObject = false;
};

// One message replayed to later joiners, in the order of caching. Removal works by sender, view or
// code, depending on the kind.
struct RoomServer::CacheEntry {
    enum class Kind { Event, Instantiate, Rpc };
    Kind kind = Kind::Event;
    int32_t sender = 0;
    // The room's, not the sender's: cached by the master for the whole room (a scene load, a
    // call on a room object). It survives its sender leaving, counts against the room's cache
    // only, and an event of the room is replayed as from the current master.
    bool global = false;
    uint8_t code = 0;
    int32_t viewId = 0;
    Value content; // an event's content, to replay a room's event from the current master
    Bytes message; // the framed message exactly as relayed
};

struct RoomServer::Room {
    std::string name;
    Space* space = nullptr;
    // Grows with each room created on this server; join-random takes the lowest, so older rooms
    // fill first.
    uint64_t serial = 0;
    uint8_t maxPlayers = 0; // 0: no limit
    bool open = true;
    bool visible = true;
    Table props;
    std::vector<std::string> lobbyKeys;
    std::string password;
    // Compared with event codes, which run from 0 to 255, so -1 matches none of them.
    int32_t cacheResetCode = -1;
    std::map<int32_t, Member> members; // ordered by actor number: the player-list order
    // Counts up and is not given back: an actor number that left is not handed to another player
    // of this room, and 0 stays free to mean the room or nobody.
    int32_t nextActor = 1;
    int32_t master = 0;
    int32_t nextViewId = kFirstAllocatedViewId;
    std::map<int32_t, View> views;
    std::vector<CacheEntry> cache; // in the order it was cached
    // Sum of the message sizes in cache. addToCache and eraseFromCache keep it in step, so change
    // the cache through them.
    size_t cacheBytes = 0;
};

// Clients of one region and application version see only each other's rooms.
struct RoomServer::Space {
    std::string key;
    std::map<std::string, std::unique_ptr<Room>> rooms;
    std::vector<PeerId> lobby;
    std::set<std::string> changed; // rooms whose list entry lobby members have not seen yet
};

// One connection, from the link's connect event until its disconnect event. A refused peer stays
// here with closing set, and its input and output are ignored from then on.
struct RoomServer::Peer {
    PeerId id = 0;
    bool ready = false;
    bool closing = false;
    bool inLobby = false;
    std::string nickname;
    std::string userId;
    std::string region;
    std::string spaceKey;
    // Set together with actor by enterRoom and cleared by removeMember: either both name a
    // membership or they are null and 0.
    Room* room = nullptr;
    int32_t actor = 0;
    // Starts with bit 0 set. Group 0 reaches everyone, and onSetInterestGroups does not let it be
    // removed.
    std::bitset<256> groups{1};
    Outbox outbox;
    uint32_t address = 0;   // IPv4, network order; 0 when the link has none
    bool holdsSlot = false; // counted in its address's connections until it closes
    uint64_t connectedMs = 0;
    double messageTokens = 0;
    double byteTokens = 0;
    // Messages refused by the rate limit since the last full second; refill() turns them into one
    // strike, however many there were.
    uint32_t dropped = 0;
    uint32_t strikes = 0;
    uint64_t lastHeardMs = 0; // the last datagram of any kind
};

// Wrong passwords from one address, and until when its next password is not even checked.
struct RoomServer::Guesses {
    uint32_t wrong = 0;
    uint64_t blockedUntilMs = 0;
    uint64_t lastMs = 0;
};

// A friends look-up waiting for the directory's answer about users not online here.
struct RoomServer::FriendsAsk {
    // The id rather than a pointer, because the client may disconnect before the answer comes.
    PeerId peer = 0;
    ValueList found;               // the answer as this server knows it
    std::vector<size_t> elsewhere; // entries not online here, asked of the directory
    std::vector<std::string> ids;  // their user ids, in that order
};

// A join by name that waits for the directory to show the room. The deadline is set when the
// request arrives and is carried along on retries, so waiting does not extend it.
struct RoomServer::HeldJoin {
    PeerId peer = 0;
    std::string name;
    std::string password;
    Table playerProps;
    uint64_t untilMs = 0;
};

namespace {

constexpr uint64_t kStrikeDecayMs = 10000;
// An address's wrong passwords are forgotten after this long without another.
constexpr uint64_t kGuessMemoryMs = 10 * 60 * 1000;

std::string ipv4(uint32_t address) {
    // The address is in network order, so its bytes in memory already stand in the order they are
    // written.
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    return fmt::format("{}.{}.{}.{}", b[0], b[1], b[2], b[3]);
}
constexpr uint64_t kRefillIntervalMs = 10;
constexpr uint64_t kSilenceCheckIntervalMs = 50;
// A gap between two updates this long is the server's own stall, not its peers' silence.
constexpr uint64_t kStallMs = 250;
// A room another server opened reaches this one's view within a publish and a read (half a second
// each): a join by name for a room not known yet waits that long, and a little more, before it
// fails.
constexpr uint64_t kJoinHoldMs = 1500;

// Clears the buffer and writes one framed message, with the fields in argument order. For scratch_
// this means that any call which builds there replaces what was waiting, so build after such
// calls, not before.
template <class... Fields>
void build(Bytes& out, ServerOp op, const Limits& limits, const Fields&... fields) {
    out.clear();
    MessageWriter w(out, static_cast<uint8_t>(op), limits);
    (w.field(Value(fields)), ...);
}

// The room password never leaves the server: a property that holds it verbatim carries the
// marker instead, so lobby members only learn that a password exists.
void hidePassword(Table& props, const std::string& password) {
    if (password.empty())
        return;
    Table masked;
    // The replacements are gathered apart and merged afterwards, so the table is not changed while
    // it is being walked.
    for (const auto& [key, value] : props) {
        const std::string* s = value.asString();
        if (s && *s == password)
            masked.set(key, Value("*"));
    }
    props.merge(masked);
}

} // namespace

RoomServer::RoomServer(ServerLink& link, Log& log, ServerConfig config)
    : link_(link), log_(log), config_(std::move(config)) {}

RoomServer::~RoomServer() = default;

// Drains the link's queue and does no timed work. Handlers use nowMs_ as the last update() left
// it, so calling pump() without update() freezes budgets, deadlines and the queued output.
void RoomServer::pump() {
    LinkEvent event;
    while (link_.poll(event)) {
        switch (event.kind) {
        case LinkEvent::Kind::Connected:
            onConnected(event.peer);
            break;
        case LinkEvent::Kind::Disconnected:
            onDisconnected(event.peer);
            break;
        case LinkEvent::Kind::Received:
            onReceived(event.peer, event.channel, event.data);
            break;
        }
    }
}

void RoomServer::update(uint64_t nowMs) {
    // A long gap between two updates is the server's own stall (a busy machine): what the peers
    // sent meanwhile is still queued, so nobody's silence counts from before it.
    if (nowMs > nowMs_ + kStallMs)
        heardSinceMs_ = nowMs;
    // The clock does not run backwards: an earlier time is ignored, which keeps the unsigned
    // differences taken from nowMs_ from wrapping.
    nowMs_ = std::max(nowMs_, nowMs);
    if (nowMs_ - lastRefillMs_ >= kRefillIntervalMs)
        refill();
    if (config_.masterSilenceMs > 0 && nowMs_ - lastSilenceCheckMs_ >= kSilenceCheckIntervalMs) {
        lastSilenceCheckMs_ = nowMs_;
        handOverSilentMasters();
    }
    pushRoomLists();
    if (directory_)
        syncDirectory();
    // The flush comes after everything that may queue messages. Peers are looked up by id, as one
    // may have been erased since it was marked.
    for (PeerId id : dirty_)
        if (auto it = peers_.find(id); it != peers_.end())
            flushPeer(*it->second);
    dirty_.clear();
    link_.flush();
}

// Tops up the token budgets and does the work due on each second and each decay period. Both are
// found by crossing a boundary, not by elapsed time: going from 1990 to 2010 passes a second, and
// one long gap still takes off only one strike.
void RoomServer::refill() {
    double dt = static_cast<double>(nowMs_ - lastRefillMs_) / 1000.0;
    bool secondPassed = nowMs_ / 1000 != lastRefillMs_ / 1000;
    bool decay = nowMs_ / kStrikeDecayMs != lastRefillMs_ / kStrikeDecayMs;
    lastRefillMs_ = nowMs_;
    if (secondPassed)
        closeSilentConnections();
    std::vector<Peer*> flooding;
    for (auto& [id, peer] : peers_) {
        // At 100 messages a second, a step of 20 ms adds 2 tokens. The burst size caps the total,
        // so an idle client does not save up more than that.
        peer->messageTokens =
            std::min(config_.messageBurst, peer->messageTokens + dt * config_.maxMessagesPerSecond);
        peer->byteTokens =
            std::min(config_.byteBurst, peer->byteTokens + dt * config_.maxBytesPerSecond);
        if (decay && peer->strikes > 0)
            --peer->strikes;
        if (secondPassed && peer->dropped > 0)
            flooding.push_back(peer.get());
    }
    // Strikes wait until the walk over the peers is done, because a strike can refuse a peer and
    // so reach into its room and the link.
    for (Peer* peer : flooding) {
        uint32_t dropped = std::exchange(peer->dropped, 0);
        strike(*peer, fmt::format("flooding: dropped {} messages over the rate limit", dropped));
    }
}

// A repeated call does nothing. Clients in rooms are left alone, and joins to the rooms still open
// here go on working; onCreateRoom is where draining shows.
void RoomServer::drain() {
    if (draining_)
        return;
    draining_ = true;
    if (directory_)
        directory_->drain();
    log_.info("[Room Server] draining: no new rooms here; {} rooms play on", roomCount_);
}

void RoomServer::shutdown() {
    // Refusing a peer also takes it out of its room, so the remaining members hear of the leave,
    // and a master's role passes on, until their own turn comes.
    std::vector<Peer*> all;
    for (auto& [id, peer] : peers_)
        all.push_back(peer.get());
    for (Peer* peer : all)
        if (!peer->closing)
            refuse(*peer, DisconnectCause::ServerShutdown, "server shutting down", false);
    link_.flush();
}

ServerStats RoomServer::stats() const {
    ServerStats s = stats_;
    // Refused connections count too until the link reports them gone.
    s.clients = peers_.size();
    s.rooms = roomCount_;
    return s;
}

// Registers the peer before judging it, because a refusal has to send its reason through the
// normal output. The limits therefore already count the newcomer: with maxClients 100, the 101st
// is refused.
void RoomServer::onConnected(PeerId id, uint32_t address) {
    auto peer = std::make_unique<Peer>();
    peer->id = id;
    peer->address = address;
    peer->connectedMs = nowMs_;
    peer->messageTokens = config_.messageBurst;
    peer->byteTokens = config_.byteBurst;
    peer->lastHeardMs = nowMs_;
    Peer& p = *peer;
    peers_[id] = std::move(peer);
    p.holdsSlot = address != 0;
    // Links without an address are not counted per address; their 0 cannot exceed a limit.
    uint32_t fromAddress = address == 0 ? 0 : ++connectionsAt_[address];
    if (peers_.size() > config_.maxClients)
        refuse(p, DisconnectCause::ServerFull,
               fmt::format("server full ({} clients)", config_.maxClients));
    else if (config_.maxConnectionsPerAddress > 0 && fromAddress > config_.maxConnectionsPerAddress)
        refuse(p, DisconnectCause::ServerFull,
               fmt::format("{} connections from {} (at most {} from one address)", fromAddress,
                           ipv4(address), config_.maxConnectionsPerAddress));
}

// A connection that is closing (refused, or gone) no longer counts against its address.
void RoomServer::releaseSlot(Peer& peer) {
    // The flag makes a second call harmless: refuse() releases the slot at once, and the
    // disconnect event that follows comes through here again.
    if (!std::exchange(peer.holdsSlot, false))
        return;
    auto at = connectionsAt_.find(peer.address);
    // The entry is erased at zero so the table holds only addresses with a live connection.
    if (at != connectionsAt_.end() && --at->second == 0)
        connectionsAt_.erase(at);
}

// A connection holds a slot; one that never says hello gives it back after the timeout.
void RoomServer::closeSilentConnections() {
    std::vector<Peer*> silent;
    for (auto& [id, peer] : peers_)
        if (!peer->ready && !peer->closing && nowMs_ - peer->connectedMs >= config_.helloTimeoutMs)
            silent.push_back(peer.get());
    for (Peer* peer : silent)
        refuse(*peer, DisconnectCause::ProtocolViolation,
               fmt::format("no hello within {} ms", config_.helloTimeoutMs));
    // Rides on the same once-a-second call, so addresses that stopped guessing do not pile up in
    // memory.
    std::erase_if(guesses_,
                  [&](const auto& g) { return nowMs_ - g.second.lastMs > kGuessMemoryMs; });
}

// The last step in a peer's life. Room and lobby must let go of it before it is erased, since
// broadcasts look members and lobby clients up with at(). After a refusal those parts are already
// undone and pass as no-ops.
void RoomServer::onDisconnected(PeerId id) {
    auto it = peers_.find(id);
    if (it == peers_.end())
        return;
    Peer& peer = *it->second;
    releaseSlot(peer);
    if (peer.room)
        removeMember(*peer.room, peer.actor, DisconnectCause::ClientDisconnect);
    if (peer.inLobby)
        std::erase(space(peer).lobby, id);
    if (peer.ready && !peer.closing)
        log_.info("[Room Server] client {} ('{}') disconnected", id, peer.nickname);
    // Several connections may share a user id, so only the entry with this peer's id is taken out.
    auto [first, last] = byUserId_.equal_range(peer.userId);
    for (auto u = first; u != last; ++u) {
        if (u->second == id) {
            byUserId_.erase(u);
            break;
        }
    }
    peers_.erase(it);
}

// Takes one message token and the bytes together, or neither. A refusal only counts the drop,
// which refill() punishes later, so a short peak is not struck message by message.
bool RoomServer::spend(Peer& peer, size_t bytes) {
    if (peer.messageTokens < 1 || peer.byteTokens < static_cast<double>(bytes)) {
        ++peer.dropped;
        return false;
    }
    peer.messageTokens -= 1;
    peer.byteTokens -= static_cast<double>(bytes);
    return true;
}

void RoomServer::onReceived(PeerId id, Channel channel, std::span<const uint8_t> datagram) {
    auto it = peers_.find(id);
    if (it == peers_.end() || it->second->closing)
        return;
    Peer& peer = *it->second;
    // Set before any check: even a datagram that is then rejected proves the client is alive,
    // which is what the master's silence is measured by.
    peer.lastHeardMs = nowMs_;
    stats_.bytesIn += datagram.size();
    if (datagram.size() > config_.maxDatagramBytes) {
        strike(peer, fmt::format("datagram of {} bytes over the limit", datagram.size()));
        return;
    }
    // One datagram may carry several messages. closing is tested before each, because a handler's
    // strike may have refused the peer halfway through.
    FrameIterator frames(datagram);
    uint8_t op;
    std::span<const uint8_t> fields;
    while (!peer.closing && frames.next(op, fields)) {
        ++stats_.messagesIn;
        // Charged before the size check, so oversized messages use up the budget as well. 97 bytes
        // of fields cost one message and 100 bytes; a message over budget is skipped and the rest
        // of the datagram still read.
        if (!spend(peer, fields.size() + 3))
            continue;
        if (fields.size() + 1 > config_.limits.maxBytes) {
            strike(peer, fmt::format("message of {} bytes over the limit", fields.size() + 1));
            continue;
        }
        MessageReader in(fields, config_.limits);
        handle(peer, channel, op, in);
    }
    if (frames.broken() && !peer.closing)
        strike(peer, "broken message framing");
}

// Sorts a message by what it needs: a hello needs nothing, the first group a finished hello, the
// second also a room. A new room message must lie between LeaveRoom and States, or it is struck as
// unknown before the second switch.
void RoomServer::handle(Peer& peer, Channel channel, uint8_t rawOp, MessageReader& in) {
    auto op = static_cast<ClientOp>(rawOp);
    if (op == ClientOp::Hello)
        return onHello(peer, in);
    if (!peer.ready)
        return strike(peer, fmt::format("message {} before the hello", rawOp));
    switch (op) {
    case ClientOp::JoinLobby:
        return onJoinLobby(peer);
    case ClientOp::LeaveLobby:
        if (peer.inLobby) {
            std::erase(space(peer).lobby, peer.id);
            peer.inLobby = false;
            build(scratch_, ServerOp::LobbyLeft, kDefaultLimits);
            send(peer, Channel::Reliable, scratch_);
        }
        return;
    case ClientOp::CreateRoom:
        return onCreateRoom(peer, in);
    case ClientOp::JoinRoom:
        return onJoinRoom(peer, in);
    case ClientOp::JoinRandomRoom:
        return onJoinRandomRoom(peer, in);
    case ClientOp::Ping:
        return onPing(peer, in);
    case ClientOp::FindFriends:
        return onFindFriends(peer, in);
    case ClientOp::SetInterestGroups:
        return onSetInterestGroups(peer, in);
    case ClientOp::ListRegions:
        return onListRegions(peer);
    default:
        break;
    }
    if (rawOp < static_cast<uint8_t>(ClientOp::LeaveRoom) ||
        rawOp > static_cast<uint8_t>(ClientOp::States))
        return strike(peer, fmt::format("unknown message {}", rawOp));
    // Room traffic still in flight after a leave or a kick is dropped quietly.
    Room* r = room(peer);
    if (!r)
        return;
    switch (op) {
    // Leaving may destroy the room with its last member, so nothing may touch r after this call.
    case ClientOp::LeaveRoom:
        return removeMember(*r, peer.actor, DisconnectCause::None);
    case ClientOp::SetProperties:
        return onSetProperties(peer, *r, in);
    case ClientOp::SetRoomFlags:
        return onSetRoomFlags(peer, *r, in);
    case ClientOp::SetMaster:
        return onSetMaster(peer, *r, in);
    case ClientOp::Kick:
        return onKick(peer, *r, in);
    case ClientOp::RequestViewIds:
        return onRequestViewIds(peer, *r);
    case ClientOp::Instantiate:
        return onInstantiate(peer, *r, in);
    case ClientOp::Destroy:
        return onDestroy(peer, *r, in);
    case ClientOp::DestroyPlayerObjects:
        return onDestroyPlayerObjects(peer, *r, in);
    case ClientOp::Rpc:
        return onRpc(peer, *r, channel, in);
    case ClientOp::RaiseEvent:
        return onRaiseEvent(peer, *r, channel, in);
    case ClientOp::States:
        return onStates(peer, *r, channel, in);
    case ClientOp::State:
        return strike(peer, "a single view's state: states travel in batches now");
    case ClientOp::Voice:
        return onVoice(peer, *r, in);
    default:
        return;
    }
}

// ---- connection and lobby -------------------------------------------------------------------

void RoomServer::onHello(Peer& peer, MessageReader& in) {
    std::string version = in.str();
    std::string region = in.str();
    std::string nickname = in.str();
    std::string userId = in.str();
    if (!in.ok())
        return strike(peer, "malformed hello: " + in.error());
    if (peer.ready)
        return strike(peer, "second hello");
    if (version.empty())
        return refuse(peer, DisconnectCause::VersionOrRegionRefused, "no application version");
    const auto& regions = config_.regions;
    // An empty region list accepts any region. Otherwise the directory is asked for a server that
    // has it, with this one left out. A client sent on stays unready here, so the hello timeout
    // closes it if it lingers.
    if (!regions.empty() && std::find(regions.begin(), regions.end(), region) == regions.end()) {
        std::string other = directory_ ? directory_->leastLoaded(region, false, 0, 0) : "";
        if (!other.empty()) {
            peer.nickname = nickname; // for the log line
            return sendOn(peer, ClientOp::Hello, other, "");
        }
        return refuse(peer, DisconnectCause::VersionOrRegionRefused,
                      fmt::format("region '{}' is not served here", region));
    }
    peer.ready = true;
    peer.region = region;
    peer.nickname = nickname;
    // Without a user id the nickname stands in, so friends look-ups can still find the player.
    peer.userId = userId.empty() ? nickname : userId;
    // Region "eu" and version "1.4" give "eu/1.4". Clients meet only under an identical key, and
    // the directory files rooms under it too.
    peer.spaceKey = region + "/" + version;
    byUserId_.emplace(peer.userId, peer.id);
    log_.info("[Room Server] client {} connected as '{}' (region {}, version {})", peer.id,
              nickname, region, version);
    build(scratch_, ServerOp::Welcome, kDefaultLimits, static_cast<double>(nowMs_) / 1000.0);
    send(peer, Channel::Reliable, scratch_);
}

// Creates the space on first use. It is held by pointer, so references to it survive later
// additions to spaces_.
RoomServer::Space& RoomServer::space(const Peer& peer) {
    auto& s = spaces_[peer.spaceKey];
    if (!s) {
        s = std::make_unique<Space>();
        s->key = peer.spaceKey;
    }
    return *s;
}

RoomServer::Room* RoomServer::room(const Peer& peer) {
    return peer.room;
}

// Asking again while in the lobby does not add the client twice but sends the whole list anew. A
// client in a room is ignored.
void RoomServer::onJoinLobby(Peer& peer) {
    if (peer.room)
        return;
    Space& s = space(peer);
    if (!peer.inLobby) {
        peer.inLobby = true;
        s.lobby.push_back(peer.id);
    }
    build(scratch_, ServerOp::LobbyJoined, kDefaultLimits);
    send(peer, Channel::Reliable, scratch_);
    ValueList entries;
    Limits limits = serverMessageLimits(config_.limits);
    // Entries go out 32 to a message, which bounds the size of each. The final send is
    // unconditional: 70 rooms go as 32, 32 and 6, and an empty lobby still gets one empty list.
    auto sendEntries = [&] {
        build(scratch_, ServerOp::RoomListEntry, limits, entries);
        send(peer, Channel::Reliable, scratch_);
        entries.clear();
    };
    for (const auto& [name, r] : s.rooms) {
        if (!r->visible)
            continue;
        writeRoomEntry(entries, *r, false);
        if (entries.size() == 32)
            sendEntries();
    }
    if (directory_)
        for (const RemoteRoom& remote : directory_->rooms(s.key)) {
            // A room of this server wins over one of the same name elsewhere, so the client sees
            // each name once.
            if (!remote.room->visible || s.rooms.count(remote.room->name))
                continue;
            entries.push_back(roomListEntry(*remote.room, false));
            if (entries.size() == 32)
                sendEntries();
        }
    sendEntries();
}

void RoomServer::writeRoomEntry(ValueList& entries, const Room& r, bool removed) const {
    entries.push_back(roomListEntry(directoryEntry(r), removed));
}

// The one summary of a room used for lobby entries, for join-random and for the directory, so the
// three agree on what a room offers. Of the properties it carries just those named as lobby keys
// and present now.
DirectoryRoom RoomServer::directoryEntry(const Room& r) const {
    DirectoryRoom e;
    e.name = r.name;
    e.open = r.open;
    e.visible = r.visible;
    e.players = static_cast<int32_t>(r.members.size());
    e.maxPlayers = r.maxPlayers;
    e.hasPassword = !r.password.empty();
    e.serial = r.serial;
    for (const auto& key : r.lobbyKeys)
        if (const Value* v = r.props.find(key))
            e.listed.set(key, *v);
    return e;
}

void RoomServer::markListed(Room& r) {
    r.space->changed.insert(r.name);
}

// Sends the lobby one entry per changed room, however often it changed since the last update,
// since changed is a set of names read against the room's present state.
void RoomServer::pushRoomLists() {
    Limits limits = serverMessageLimits(config_.limits);
    for (auto& entry : spaces_) {
        Space* s = entry.second.get();
        if (s->changed.empty())
            continue;
        if (s->lobby.empty()) {
            // Nobody is waiting for these changes, and whoever enters the lobby later gets the
            // full list from onJoinLobby.
            s->changed.clear();
            continue;
        }
        ValueList entries;
        auto sendEntries = [&] {
            build(scratch_, ServerOp::RoomListEntry, limits, entries);
            for (PeerId id : s->lobby)
                send(*peers_.at(id), Channel::Reliable, scratch_);
            entries.clear();
        };
        for (const auto& name : s->changed) {
            auto it = s->rooms.find(name);
            if (it != s->rooms.end())
                writeRoomEntry(entries, *it->second, false);
            else
                entries.emplace_back(ValueList{Value(name), Value(false), Value(false), Value(true),
                                               Value(0), Value(uint8_t{0}), Value(false),
                                               Value(Table{})});
            if (entries.size() == 32)
                sendEntries();
        }
        if (!entries.empty())
            sendEntries();
        s->changed.clear();
    }
}

// ---- create and join --------------------------------------------------------------------------

void RoomServer::fail(Peer& peer, ClientOp op, ErrorCode code) {
    build(scratch_, ServerOp::OperationFailed, kDefaultLimits, static_cast<uint8_t>(op),
          static_cast<uint8_t>(code), std::string(toString(code)));
    send(peer, Channel::Reliable, scratch_);
}

// A client is in at most one room at a time. Entering a second without leaving would leave its old
// membership behind, so the request fails with an answer instead of a strike.
bool RoomServer::canEnter(Peer& peer, ClientOp op) {
    if (!peer.room)
        return true;
    fail(peer, op, ErrorCode::InvalidOperation);
    return false;
}

// Settles where the room will live before making it. The order counts: a name known elsewhere
// fails at once, then a lighter server may take the client, and the checks of this server's own
// name and room limits come last.
void RoomServer::onCreateRoom(Peer& peer, MessageReader& in) {
    std::string name = in.str();
    uint8_t maxPlayers = in.u8();
    bool open = in.b();
    bool visible = in.b();
    Table props = in.table();
    ValueList lobbyKeys = in.list();
    std::string password = in.str();
    Table playerProps = in.table();
    int32_t cacheResetCode = in.i32();
    // Set by a client another server sent here to create it: it is created here, wherever the
    // load stands by now.
    bool sentHere = in.more() && in.b();
    if (!in.ok())
        return strike(peer, "malformed create-room: " + in.error());
    if (!canEnter(peer, ClientOp::CreateRoom))
        return;
    Space& s = space(peer);
    if (directory_ && !name.empty() && directory_->find(s.key, name).room) {
        log_.info("[Room Server] refused room '{}' for '{}': name taken on another server", name,
                  peer.nickname);
        return fail(peer, ClientOp::CreateRoom, ErrorCode::NameTaken);
    }
    // A draining server sends even a client sent here on: the sender did not know yet.
    if (directory_ && (!sentHere || draining_) && !s.rooms.count(name)) {
        // A name already used here skips this step and fails below, instead of being opened a
        // second time on another server.
        std::string other = directory_->leastLoaded(
            peer.region, true, static_cast<uint32_t>(peers_.size()), config_.maxClients);
        // Booked for the chosen server, this one included, so a burst of creates between two
        // directory reads spreads out. A room without a player limit counts as 1.
        directory_->expect(other.empty() ? directory_->address() : other,
                           std::max<uint32_t>(1, maxPlayers));
        if (!other.empty())
            return sendOn(peer, ClientOp::CreateRoom, other, name);
    }
    if (draining_) {
        log_.info("[Room Server] refused room '{}' for '{}': draining, and no other server takes "
                  "rooms",
                  name, peer.nickname);
        return fail(peer, ClientOp::CreateRoom, ErrorCode::ServerFull);
    }
    if (name.empty()) {
        // Names share the counter with serials: at 4, an unnamed room becomes "room-5" and gets
        // serial 6. The loop steps past names that players have already taken in this space.
        do
            name = fmt::format("room-{}", ++roomSerial_);
        while (s.rooms.count(name));
    }
    if (s.rooms.count(name)) {
        log_.info("[Room Server] refused room '{}' for '{}': name taken", name, peer.nickname);
        return fail(peer, ClientOp::CreateRoom, ErrorCode::NameTaken);
    }
    if (roomCount_ >= config_.maxRooms) {
        log_.warning("[Room Server] refused room '{}' for '{}': {} rooms open", name, peer.nickname,
                     roomCount_);
        return fail(peer, ClientOp::CreateRoom, ErrorCode::ServerFull);
    }
    auto r = std::make_unique<Room>();
    r->name = name;
    r->space = &s;
    r->serial = ++roomSerial_;
    r->maxPlayers = maxPlayers;
    r->open = open;
    r->visible = visible;
    r->password = password;
    // Masked before the properties are stored, so every later copy, in the join reply, the lobby
    // or the directory, carries the marker.
    hidePassword(props, password);
    r->props = std::move(props);
    for (const Value& key : lobbyKeys)
        if (const std::string* k = key.asString())
            r->lobbyKeys.push_back(*k);
    r->cacheResetCode = cacheResetCode;
    Room& created = *r;
    s.rooms[name] = std::move(r);
    ++roomCount_;
    log_.info("[Room Server] room '{}' created by '{}' ({}){}", name, peer.nickname, s.key,
              password.empty() ? "" : " with a password");
    enterRoom(peer, created, std::move(playerProps), true);
}

void RoomServer::onJoinRoom(Peer& peer, MessageReader& in) {
    std::string name = in.str();
    std::string password = in.str();
    Table playerProps = in.table();
    if (!in.ok())
        return strike(peer, "malformed join-room: " + in.error());
    joinByName(peer, HeldJoin{peer.id, std::move(name), std::move(password), std::move(playerProps),
                              nowMs_ + kJoinHoldMs});
}

// Runs after each directory refresh. A held join becomes due when its room shows up here or
// elsewhere, or when its time is up; one whose client is gone is dropped.
void RoomServer::retryHeldJoins() {
    std::vector<HeldJoin> due;
    std::erase_if(heldJoins_, [&](HeldJoin& h) {
        auto p = peers_.find(h.peer);
        if (p == peers_.end())
            return true;
        const Space& s = space(*p->second);
        if (s.rooms.count(h.name) || directory_->find(s.key, h.name).room || nowMs_ >= h.untilMs) {
            due.push_back(std::move(h));
            return true;
        }
        return false;
    });
    // Done after the erase, because joinByName may itself change heldJoins_. A join past its
    // deadline is not held again but gets its final answer there.
    for (HeldJoin& h : due)
        joinByName(*peers_.at(h.peer), std::move(h));
}

// Serves both fresh and held joins. A local room is judged here; a room known elsewhere leads to a
// redirect; an unknown one is held while the directory is reachable and the deadline has not
// passed, and then fails as not existing.
void RoomServer::joinByName(Peer& peer, HeldJoin join) {
    if (!canEnter(peer, ClientOp::JoinRoom))
        return;
    const std::string& name = join.name;
    const std::string& password = join.password;
    Space& s = space(peer);
    auto it = s.rooms.find(name);
    ErrorCode code = ErrorCode::Ok;
    if (it == s.rooms.end() && directory_) {
        if (RemoteRoom remote = directory_->find(s.key, name); remote.room)
            return sendOn(peer, ClientOp::JoinRoom, *remote.server, name);
        // Perhaps opened elsewhere since the last read: asked again after the next ones.
        if (directory_->reachable() && nowMs_ < join.untilMs) {
            // One held join a client: a newer one replaces it.
            std::erase_if(heldJoins_, [&](const HeldJoin& h) { return h.peer == peer.id; });
            return heldJoins_.push_back(std::move(join));
        }
    }
    if (it == s.rooms.end())
        code = ErrorCode::GameDoesNotExist;
    else if (!it->second->open)
        code = ErrorCode::GameClosed;
    else if (it->second->maxPlayers > 0 && it->second->members.size() >= it->second->maxPlayers)
        code = ErrorCode::GameFull;
    else if (!it->second->password.empty() && guessingTooFast(peer, name))
        code = ErrorCode::WrongPassword;
    else if (it->second->password != password) {
        code = ErrorCode::WrongPassword;
        wrongPassword(peer, name);
    }
    if (code != ErrorCode::Ok) {
        log_.info("[Room Server] refused '{}' joining room '{}': {}", peer.nickname, name,
                  toString(code));
        return fail(peer, ClientOp::JoinRoom, code);
    }
    enterRoom(peer, *it->second, std::move(join.playerProps), false);
}

// While an address waits out its back-off, no password of it is checked, right or wrong.
bool RoomServer::guessingTooFast(Peer& peer, const std::string& roomName) {
    auto it = guesses_.find(peer.address);
    if (it == guesses_.end() || it->second.blockedUntilMs <= nowMs_)
        return false;
    strike(peer, fmt::format("password for room '{}' {} ms before its address may guess again",
                             roomName, it->second.blockedUntilMs - nowMs_));
    return true;
}

// Counts per address, not per connection, so reconnecting does not reset the count.
void RoomServer::wrongPassword(Peer& peer, const std::string& roomName) {
    Guesses& g = guesses_[peer.address];
    if (nowMs_ - g.lastMs > kGuessMemoryMs)
        g = Guesses{};
    ++g.wrong;
    g.lastMs = nowMs_;
    std::string wait;
    if (g.wrong > config_.freePasswordGuesses) {
        // With 3 free guesses and a back-off of 1000 ms, the 4th wrong one waits 1000, the 5th
        // 2000, the 6th 4000, up to the configured maximum. Capping the doublings at 20 keeps the
        // shift below the width of the type, however long the guessing goes on.
        uint32_t doublings = std::min<uint32_t>(g.wrong - config_.freePasswordGuesses - 1, 20);
        uint64_t backoff =
            std::min(config_.passwordBackoffMs << doublings, config_.maxPasswordBackoffMs);
        g.blockedUntilMs = nowMs_ + backoff;
        wait = fmt::format("; no password checked for {} ms", backoff);
    }
    strike(peer, fmt::format("wrong password for room '{}' ({} from {}{})", roomName, g.wrong,
                             ipv4(peer.address), wait));
}

void RoomServer::onJoinRandomRoom(Peer& peer, MessageReader& in) {
    Table expected = in.table();
    uint8_t maxPlayers = in.u8();
    Table playerProps = in.table();
    if (!in.ok())
        return strike(peer, "malformed join-random: " + in.error());
    if (!canEnter(peer, ClientOp::JoinRandomRoom))
        return;
    // Takes the lowest serial among the rooms that fit, so players gather in the older rooms. Any
    // match here comes before one on another server, which spares the client a redirect.
    Room* best = nullptr;
    for (auto& entry : space(peer).rooms) {
        Room* r = entry.second.get();
        if (joinableAtRandom(directoryEntry(*r), expected, maxPlayers) &&
            (!best || r->serial < best->serial))
            best = r;
    }
    // None here: the oldest that fits on another server of the region.
    if (!best && directory_) {
        // pick outlives the list it is copied from: its pointers lead into the directory's own
        // table, which does not change during this call.
        RemoteRoom pick;
        for (const RemoteRoom& remote : directory_->rooms(space(peer).key))
            if (joinableAtRandom(*remote.room, expected, maxPlayers) &&
                (!pick.room || remote.room->serial < pick.room->serial))
                pick = remote;
        if (pick.room)
            return sendOn(peer, ClientOp::JoinRandomRoom, *pick.server, pick.room->name);
    }
    if (!best)
        return fail(peer, ClientOp::JoinRandomRoom, ErrorCode::NoMatchFound);
    enterRoom(peer, *best, std::move(playerProps), false);
}

// The caller has already checked that the peer may enter. The newcomer gets the room's state, then
// view ids, then the cached messages in their order, and only then do the others hear of it; a
// replayed call thus finds the object that was instantiated before it.
void RoomServer::enterRoom(Peer& peer, Room& r, Table playerProps, bool created) {
    if (peer.inLobby) {
        std::erase(r.space->lobby, peer.id);
        peer.inLobby = false;
    }
    Member m;
    m.peer = peer.id;
    m.actor = r.nextActor++;
    m.nickname = peer.nickname;
    m.userId = peer.userId;
    m.props = std::move(playerProps);
    int32_t actor = m.actor;
    r.members[actor] = std::move(m);
    // Actor numbers start at 1, so 0 marks a new room whose first member becomes its master.
    if (r.master == 0)
        r.master = actor;
    peer.room = &r;
    peer.actor = actor;
    // Interest groups do not carry over from an earlier room: the player starts with group 0
    // alone.
    peer.groups.reset();
    peer.groups.set(0);

    // The newcomer is already a member, so the list includes it; it finds itself by the actor
    // number sent alongside.
    ValueList players;
    for (const auto& [a, member] : r.members)
        players.emplace_back(
            ValueList{Value(a), Value(member.nickname), Value(member.userId), Value(member.props)});
    Limits limits = serverMessageLimits(config_.limits);
    build(scratch_, ServerOp::JoinedRoom, limits, created, r.name, r.maxPlayers, r.open, r.visible,
          r.props, !r.password.empty(), actor, r.master, players,
          static_cast<double>(nowMs_) / 1000.0);
    send(peer, Channel::Reliable, scratch_);
    grantViewIds(peer, r, r.members[actor]);
    for (const CacheEntry& e : r.cache) {
        if (e.kind == CacheEntry::Kind::Event && e.global) {
            // The room's events come from the room's master of now, whoever cached them.
            build(scratch_, ServerOp::Event, limits, e.code, e.content, r.master);
            send(peer, Channel::Reliable, scratch_);
        } else {
            send(peer, Channel::Reliable, e.message);
        }
    }

    const Member& self = r.members[actor];
    build(scratch_, ServerOp::PlayerEntered, limits, actor, self.nickname, self.userId, self.props);
    broadcast(r, Channel::Reliable, scratch_, actor);
    markListed(r);
    log_.debug("[Room Server] '{}' joined room '{}' as actor {}", peer.nickname, r.name, actor);
}

// The one way out of a room, for a leave, a kick or a lost connection. The member goes first, so
// none of the broadcasts below reach it. If it was the last, the room is destroyed, so callers
// must not use r afterwards.
void RoomServer::removeMember(Room& r, int32_t actor, DisconnectCause cause) {
    auto it = r.members.find(actor);
    if (it == r.members.end())
        return;
    PeerId peerId = it->second.peer;
    r.members.erase(it);
    if (auto p = peers_.find(peerId); p != peers_.end()) {
        Peer& peer = *p->second;
        peer.room = nullptr;
        peer.actor = 0;
        // ClientDisconnect is also what refuse() passes: such a client is on its way out and needs
        // no word that it left the room.
        if (cause != DisconnectCause::ClientDisconnect) {
            build(scratch_, ServerOp::LeftRoom, kDefaultLimits, static_cast<uint8_t>(cause));
            send(peer, Channel::Reliable, scratch_);
        }
    }
    // The new master is in place before anyone hears of the leave, so it can clean up after it.
    if (r.master == actor && !r.members.empty())
        setMaster(r, r.members.begin()->first);
    // The ids are collected first because destroyView erases from the map being walked. Room
    // objects stay, even those this player made as master.
    std::vector<int32_t> owned;
    for (const auto& [id, view] : r.views)
        if (!view.roomObject && view.owner == actor)
            owned.push_back(id);
    // Sender 0 matches no actor, so everyone left in the room is told.
    for (int32_t id : owned)
        destroyView(r, id, 0);
    // Instantiations are spared here: those of the player's own objects went with destroyView, and
    // those of room objects must still reach later joiners.
    eraseFromCache(r, [&](const CacheEntry& e) {
        return e.kind != CacheEntry::Kind::Instantiate && e.sender == actor && !e.global;
    });
    build(scratch_, ServerOp::PlayerLeft, kDefaultLimits, actor);
    broadcast(r, Channel::Reliable, scratch_);
    if (r.members.empty())
        return closeRoom(r);
    markListed(r);
}

// Destroys r. The name is noted as changed beforehand, so the next push finds no such room and
// tells the lobby to remove it.
void RoomServer::closeRoom(Room& r) {
    log_.info("[Room Server] room '{}' closed", r.name);
    Space& s = *r.space;
    s.changed.insert(r.name);
    s.rooms.erase(r.name);
    --roomCount_;
}

// Does not check that the actor is a member; its callers make sure of that. The old master is told
// as well, so a silent one learns of the switch when it returns.
void RoomServer::setMaster(Room& r, int32_t actor) {
    r.master = actor;
    build(scratch_, ServerOp::MasterChanged, kDefaultLimits, actor);
    broadcast(r, Channel::Reliable, scratch_);
}

uint64_t RoomServer::silenceMs(const Member& member) const {
    auto it = peers_.find(member.peer);
    // Counts from the later of the last datagram and the end of the server's last stall. With a
    // datagram at 1000, a stall ending at 5000 and a clock of 5100, the silence is 100 ms, not
    // 4100.
    return it == peers_.end() ? nowMs_ : nowMs_ - std::max(it->second->lastHeardMs, heardSinceMs_);
}

// A master client gone quiet (its process died, or its connection did and the transport has not
// given up yet) stalls the whole room: the bots, the match clock, every room object. The role
// passes to the first member heard from lately, as on a leave; the silent one stays in the room
// until it leaves or times out, and should it come back, the switch reaches it like everyone.
void RoomServer::handOverSilentMasters() {
    for (auto& [key, space] : spaces_) {
        for (auto& [name, room] : space->rooms) {
            Room& r = *room;
            auto master = r.members.find(r.master);
            if (master == r.members.end() || silenceMs(master->second) <= config_.masterSilenceMs)
                continue;
            for (const auto& [actor, member] : r.members) {
                // When every other member is silent too, nobody is chosen and the master stays;
                // the next check looks again.
                if (actor == r.master || silenceMs(member) > config_.masterSilenceMs)
                    continue;
                log_.info("[Room Server] master client {} of room '{}' silent for {} ms; actor {} "
                          "is the master now",
                          r.master, r.name, silenceMs(master->second), actor);
                setMaster(r, actor);
                break;
            }
        }
    }
}

// ---- room state -------------------------------------------------------------------------------

void RoomServer::onSetProperties(Peer& peer, Room& r, MessageReader& in) {
    // Target 0 means the room, which the master alone may write; any other target must be the
    // sender's own actor number.
    int32_t target = in.i32();
    Table changes = in.table();
    if (!in.ok())
        return strike(peer, "malformed property change: " + in.error());
    Table* props = nullptr;
    if (target == 0 && peer.actor == r.master)
        props = &r.props;
    else if (target == peer.actor)
        props = &r.members[peer.actor].props;
    if (!props) {
        log_.warning("[Room Server] refused property change by actor {} in '{}': {}", peer.actor,
                     r.name,
                     target == 0 ? "only the master client writes room properties"
                                 : "a client writes only its own player's properties");
        return;
    }
    if (target == 0)
        hidePassword(changes, r.password);
    // Merged into a copy first, so a change that makes the table too large or impossible to encode
    // is refused whole and the old table stands.
    Table merged = *props;
    merged.merge(changes);
    if (merged.size() > config_.limits.maxElements ||
        encode(Value(merged), config_.limits).empty()) {
        log_.warning("[Room Server] refused property change by actor {}: table too large",
                     peer.actor);
        return;
    }
    *props = std::move(merged);
    // Only the changes travel, not the merged table, and they go to the sender too, so it sees its
    // change in the same order as the others.
    build(scratch_, ServerOp::PropertiesChanged, serverMessageLimits(config_.limits), target,
          changes, peer.actor);
    broadcast(r, Channel::Reliable, scratch_);
    if (target == 0)
        markListed(r);
}

void RoomServer::onSetRoomFlags(Peer& peer, Room& r, MessageReader& in) {
    bool open = in.b();
    bool visible = in.b();
    if (!in.ok())
        return strike(peer, "malformed room flags: " + in.error());
    if (peer.actor != r.master)
        return log_.warning("[Room Server] refused room flags from actor {}: not the master",
                            peer.actor);
    // Both flags are set together from the message. Hiding or closing a room does not touch those
    // inside; it shows in the lobby entry and in who may still join.
    r.open = open;
    r.visible = visible;
    build(scratch_, ServerOp::RoomFlags, kDefaultLimits, open, visible);
    broadcast(r, Channel::Reliable, scratch_);
    markListed(r);
}

void RoomServer::onSetMaster(Peer& peer, Room& r, MessageReader& in) {
    int32_t actor = in.i32();
    if (!in.ok())
        return strike(peer, "malformed master hand-over: " + in.error());
    // Only the present master hands over, and only to someone in the room. Naming itself is
    // accepted and changes nothing.
    if (peer.actor != r.master || !r.members.count(actor))
        return log_.warning("[Room Server] refused hand-over to {} by actor {}", actor, peer.actor);
    if (actor != r.master)
        setMaster(r, actor);
}

void RoomServer::onKick(Peer& peer, Room& r, MessageReader& in) {
    int32_t actor = in.i32();
    if (!in.ok())
        return strike(peer, "malformed kick: " + in.error());
    // The master cannot kick itself. A kicked client loses the room, not its connection, and can
    // go on to join another.
    if (peer.actor != r.master || actor == peer.actor || !r.members.count(actor))
        return log_.warning("[Room Server] refused kick of {} by actor {}", actor, peer.actor);
    log_.info("[Room Server] actor {} removed from room '{}' by the master client", actor, r.name);
    removeMember(r, actor, DisconnectCause::Kicked);
}

// ---- views --------------------------------------------------------------------------------------

void RoomServer::grantViewIds(Peer& peer, Room& r, Member& member) {
    if (member.viewBlocks.size() >= config_.maxViewBlocksPerPlayer)
        return log_.warning("[Room Server] actor {} has used all its view ids", member.actor);
    int32_t first = r.nextViewId;
    r.nextViewId += config_.viewIdBlock;
    member.viewBlocks.emplace_back(first, r.nextViewId);
    build(scratch_, ServerOp::ViewIds, kDefaultLimits, first, config_.viewIdBlock);
    send(peer, Channel::Reliable, scratch_);
}

void RoomServer::onRequestViewIds(Peer& peer, Room& r) {
    grantViewIds(peer, r, r.members[peer.actor]);
}

// Decides whose word counts for a view: the master for scene views and room objects, the owner for
// the rest. An unknown id belongs to nobody, which also covers a view just destroyed.
bool RoomServer::controls(const Room& r, int32_t actor, int32_t viewId) const {
    if (viewId > 0 && viewId < kFirstAllocatedViewId)
        return actor == r.master;
    auto it = r.views.find(viewId);
    if (it == r.views.end())
        return false;
    return it->second.roomObject ? actor == r.master : it->second.owner == actor;
}

void RoomServer::onInstantiate(Peer& peer, Room& r, MessageReader& in) {
    int32_t viewId = in.i32();
    std::string prefab = in.str();
    Vec3 pos = in.vec3();
    Quat rot = in.quat();
    uint8_t group = in.u8();
    ValueList data = in.list();
    bool roomObject = in.b();
    if (!in.ok())
        return strike(peer, "malformed instantiation: " + in.error());
    const auto& blocks = r.members[peer.actor].viewBlocks;
    // The id must come from a block of the sender and not be in use now. An id whose object was
    // destroyed may be used again.
    bool granted = std::any_of(blocks.begin(), blocks.end(), [&](const auto& b) {
        return viewId >= b.first && viewId < b.second;
    });
    if (!granted || r.views.count(viewId))
        return strike(peer, fmt::format("instantiation with view id {} not granted", viewId));
    if (roomObject && peer.actor != r.master)
        return log_.warning("[Room Server] refused room object '{}' from actor {}: not the master",
                            prefab, peer.actor);
    if (!withinObjectShare(peer, r, roomObject))
        return;
    // Owner 0 ties a room object to the master role rather than to a person, so control moves with
    // the role and the object outlives its maker.
    int32_t owner = roomObject ? 0 : peer.actor;
    r.views[viewId] = View{viewId, owner, group, roomObject};
    CacheEntry e;
    e.kind = CacheEntry::Kind::Instantiate;
    e.sender = peer.actor;
    e.viewId = viewId;
    build(e.message, ServerOp::Instantiate, serverMessageLimits(config_.limits), viewId, prefab,
          pos, rot, group, data, roomObject, owner, peer.actor);
    // Sent before it is cached, because caching moves the message away. The sender is left out,
    // and the interest group is not applied: everyone learns of the object, while the group stored
    // in its view filters later states.
    broadcast(r, Channel::Reliable, e.message, peer.actor);
    addToCache(r, std::move(e));
}

bool RoomServer::withinObjectShare(Peer& peer, const Room& r, bool roomObject) {
    size_t owned = 0;
    // Room objects share one limit whoever made them; a player's limit counts just the objects it
    // owns.
    for (const auto& [id, view] : r.views)
        owned += roomObject ? view.roomObject : !view.roomObject && view.owner == peer.actor;
    size_t limit = roomObject ? config_.maxRoomObjects : config_.maxObjectsPerPlayer;
    if (owned < limit)
        return true;
    strike(peer, fmt::format("instantiation refused: {} already holds {} networked objects, the "
                             "most it may",
                             roomObject ? "the room" : "this player", owned));
    return false;
}

// Drops the view together with its cached instantiation and calls, so a later joiner is not sent
// calls for an object it was not given. Callers walking r.views must collect the ids first.
void RoomServer::destroyView(Room& r, int32_t viewId, int32_t sender) {
    r.views.erase(viewId);
    eraseFromCache(r, [&](const CacheEntry& e) {
        return e.kind != CacheEntry::Kind::Event && e.viewId == viewId;
    });
    build(scratch_, ServerOp::Destroy, kDefaultLimits, viewId, sender);
    broadcast(r, Channel::Reliable, scratch_, sender);
}

void RoomServer::onDestroy(Peer& peer, Room& r, MessageReader& in) {
    int32_t viewId = in.i32();
    if (!in.ok())
        return strike(peer, "malformed destroy: " + in.error());
    // Scene views end here as well, since they are not entered in views.
    if (!r.views.count(viewId))
        return; // already gone: destroys are idempotent
    if (!controls(r, peer.actor, viewId))
        return log_.warning("[Room Server] refused destroy of view {} by actor {}: not its owner",
                            viewId, peer.actor);
    destroyView(r, viewId, peer.actor);
}

void RoomServer::onDestroyPlayerObjects(Peer& peer, Room& r, MessageReader& in) {
    int32_t actor = in.i32();
    if (!in.ok())
        return strike(peer, "malformed destroy-all: " + in.error());
    // Players clear their own objects; the master may clear anyone's, for instance those of a
    // player it is cleaning up after. Room objects are not touched.
    if (actor != peer.actor && peer.actor != r.master)
        return log_.warning("[Room Server] refused destroying actor {}'s objects by actor {}",
                            actor, peer.actor);
    std::vector<int32_t> owned;
    for (const auto& [id, view] : r.views)
        if (!view.roomObject && view.owner == actor)
            owned.push_back(id);
    for (int32_t id : owned)
        destroyView(r, id, peer.actor);
}

// A player's own cached events and calls (not the room's) take at most its share of the cache.
bool RoomServer::withinCacheShare(Peer& peer, const Room& r, size_t bytes) {
    size_t count = 0;
    size_t held = 0;
    for (const CacheEntry& e : r.cache) {
        // What the master cached for the whole room, and instantiations, have limits of their own
        // and do not use up this share.
        if (e.sender != peer.actor || e.global || e.kind == CacheEntry::Kind::Instantiate)
            continue;
        ++count;
        held += e.message.size();
    }
    if (count < config_.maxCachedPerPlayer && held + bytes <= config_.maxCachedBytesPerPlayer)
        return true;
    strike(peer, fmt::format("not cached: this player already holds {} cached messages of {} "
                             "bytes, its share of the room's cache",
                             count, held));
    return false;
}

// A full cache refuses the new entry rather than dropping an old one, as later entries may depend
// on earlier ones. The message has already gone to those present, so only later joiners miss it.
void RoomServer::addToCache(Room& r, CacheEntry entry) {
    if (r.cache.size() >= config_.maxCachedPerRoom ||
        r.cacheBytes + entry.message.size() > config_.maxCachedBytesPerRoom) {
        log_.warning("[Room Server] room '{}' cache full ({} entries, {} bytes): entry not cached",
                     r.name, r.cache.size(), r.cacheBytes);
        return;
    }
    r.cacheBytes += entry.message.size();
    r.cache.push_back(std::move(entry));
}

template <class Pred>
void RoomServer::eraseFromCache(Room& r, Pred pred) {
    std::erase_if(r.cache, pred);
    // Summed again from what is left, so the byte count is right whatever the predicate removed.
    r.cacheBytes = 0;
    for (const CacheEntry& e : r.cache)
        r.cacheBytes += e.message.size();
}

// Relays a call on a view and, for the buffered targets, keeps it for joiners. The sender does not
// get its own call back under any target.
void RoomServer::onRpc(Peer& peer, Room& r, Channel channel, MessageReader& in) {
    int32_t viewId = in.i32();
    std::string name = in.str();
    uint8_t rawTarget = in.u8();
    int32_t targetActor = in.i32();
    ValueList args = in.list();
    if (!in.ok())
        return strike(peer, "malformed remote call: " + in.error());
    if (rawTarget > static_cast<uint8_t>(RpcTarget::OthersBuffered))
        return strike(peer, fmt::format("remote call target {}", rawTarget));
    // Scene views are not in views, so their range is let through; any other view must exist, as a
    // call may still arrive after its object was destroyed.
    bool sceneView = viewId > 0 && viewId < kFirstAllocatedViewId;
    if (!sceneView && !r.views.count(viewId))
        return log_.debug("[Room Server] remote call '{}' on unknown view {}", name, viewId);
    CacheEntry e;
    e.kind = CacheEntry::Kind::Rpc;
    e.sender = peer.actor;
    e.viewId = viewId;
    build(e.message, ServerOp::Rpc, serverMessageLimits(config_.limits), viewId, name, args,
          peer.actor);
    // A call that came unreliably goes on so; a buffered one is kept, and goes reliably.
    const Channel out = channel == Channel::Reliable ? Channel::Reliable : Channel::Unreliable;
    switch (static_cast<RpcTarget>(rawTarget)) {
    case RpcTarget::All:
    case RpcTarget::Others:
        return broadcast(r, out, e.message, peer.actor);
    case RpcTarget::MasterClient:
        if (r.master != peer.actor)
            sendToActor(r, r.master, out, e.message);
        return;
    case RpcTarget::Player:
        if (targetActor != peer.actor)
            sendToActor(r, targetActor, out, e.message);
        return;
    case RpcTarget::AllBuffered:
    case RpcTarget::OthersBuffered:
        broadcast(r, Channel::Reliable, e.message, peer.actor);
        // A call belongs to the room only when the master makes it on something the master
        // controls. It then survives the caller leaving, does not count against its share, and
        // goes when the view is destroyed.
        e.global = peer.actor == r.master && (sceneView || r.views.at(viewId).roomObject);
        if (e.global || withinCacheShare(peer, r, e.message.size()))
            addToCache(r, std::move(e));
        return;
    }
}

// Checks first, then relays, then caches. An event that may not be cached is not relayed either,
// and a removal relays nothing.
void RoomServer::onRaiseEvent(Peer& peer, Room& r, Channel channel, MessageReader& in) {
    uint8_t code = in.u8();
    Value content = in.value();
    uint8_t receivers = in.u8();
    IntArray actors = in.intArray();
    uint8_t caching = in.u8();
    uint8_t group = in.u8();
    // An optional trailing field: the actor on whose behalf the master sends, or 0 for nobody.
    int32_t cause = in.more() ? in.i32() : 0;
    if (!in.ok())
        return strike(peer, "malformed event: " + in.error());
    if (receivers > static_cast<uint8_t>(Receivers::Actors) ||
        caching > static_cast<uint8_t>(EventCaching::RemoveFromRoomCache))
        return strike(peer, fmt::format("event options {}/{}", receivers, caching));
    auto cacheOption = static_cast<EventCaching>(caching);
    if (!mayCache(peer, r, code, cacheOption))
        return;
    if (cacheOption == EventCaching::RemoveFromRoomCache) {
        bool master = peer.actor == r.master;
        // The master removes every cached event with this code, anyone else just its own.
        // Instantiations and calls are not affected.
        eraseFromCache(r, [&](const CacheEntry& e) {
            return e.kind == CacheEntry::Kind::Event && e.code == code &&
                   (master || e.sender == peer.actor);
        });
        return;
    }
    CacheEntry e;
    e.kind = CacheEntry::Kind::Event;
    e.sender = peer.actor;
    e.code = code;
    e.global = cacheOption == EventCaching::AddToRoomCacheGlobal;
    // Built once and used for both the relay and the cache. It must come before content is moved
    // into the entry further down.
    build(e.message, ServerOp::Event, serverMessageLimits(config_.limits), code, content,
          peer.actor);
    if (cause != 0 && !chargeRelay(peer, r, cause, e.message.size()))
        return;
    Channel out = channel == Channel::Reliable ? Channel::Reliable : Channel::Unreliable;
    switch (static_cast<Receivers>(receivers)) {
    case Receivers::Others:
        broadcast(r, out, e.message, peer.actor, group);
        break;
    case Receivers::All:
        // Exception 0 matches no actor, so here the sender gets its own event back, unlike with
        // Others.
        broadcast(r, out, e.message, 0, group);
        break;
    case Receivers::MasterClient:
        sendToActor(r, r.master, out, e.message);
        break;
    case Receivers::Actors:
        // The set removes repeats, so an actor named twice gets the event once. Numbers that are
        // not in the room are ignored by sendToActor.
        for (int32_t a : std::set<int32_t>(actors.begin(), actors.end()))
            sendToActor(r, a, out, e.message);
        break;
    }
    if (cacheOption == EventCaching::DoNotCache)
        return;
    // The event has been relayed by now; going over the share only keeps it out of the cache.
    if (!e.global && !withinCacheShare(peer, r, e.message.size()))
        return;
    // A cached event with the room's reset code starts a new chapter for joiners (a new map):
    // objects and buffered calls cached before it are not replayed any more.
    if (r.cacheResetCode == code)
        eraseFromCache(r, [](const CacheEntry& c) { return c.kind != CacheEntry::Kind::Event; });
    if (e.global)
        e.content = std::move(content);
    addToCache(r, std::move(e));
}

// The room's cache is the master's to shape: only the master caches an event for the whole room
// (one that outlives its sender) or one with the room's reset code (a scene load), and only the
// master removes events others cached; anyone else removes only its own.
bool RoomServer::mayCache(const Peer& peer, Room& r, uint8_t code, EventCaching caching) {
    if (caching == EventCaching::DoNotCache || peer.actor == r.master)
        return true;
    // A removal is let through for everyone, because onRaiseEvent limits it to the sender's own
    // entries; the warning only explains why the others' remain.
    if (caching == EventCaching::RemoveFromRoomCache) {
        bool othersCached = std::any_of(r.cache.begin(), r.cache.end(), [&](const CacheEntry& e) {
            return e.kind == CacheEntry::Kind::Event && e.code == code && e.sender != peer.actor;
        });
        if (othersCached)
            log_.warning("[Room Server] actor {} in '{}' removes only its own cached events {}: "
                         "the others' are the master's to remove",
                         peer.actor, r.name, code);
        return true;
    }
    if (caching == EventCaching::AddToRoomCacheGlobal || code == r.cacheResetCode) {
        log_.warning("[Room Server] refused event {} from actor {} in '{}': only the master "
                     "caches for the whole room",
                     code, peer.actor, r.name);
        return false;
    }
    return true;
}

// A message the master sends on another member's behalf (a chat line it passes on) is paid from
// that member's budget, not the master's: the member caused it. Only the master relays.
bool RoomServer::chargeRelay(Peer& sender, Room& r, int32_t cause, size_t bytes) {
    auto member = r.members.find(cause);
    if (sender.actor != r.master || cause == sender.actor || member == r.members.end())
        return true;
    Peer& payer = *peers_.at(member->second.peer);
    // Gives back what onReceived took for this message, up to the burst size, before charging the
    // payer.
    sender.messageTokens = std::min(config_.messageBurst, sender.messageTokens + 1);
    sender.byteTokens = std::min(config_.byteBurst, sender.byteTokens + static_cast<double>(bytes));
    return spend(payer, bytes);
}

// A batch of the sender's view states goes to the room as it came, after the check that the
// sender drives every view in it; the server keeps no state of its own for it.
void RoomServer::onStates(Peer& peer, Room& r, Channel channel, MessageReader& in) {
    Bytes body = in.bytes();
    if (!in.ok())
        return strike(peer, "malformed state batch: " + in.error());
    BitReader bits(body);
    bits.gamma(); // sequence
    bits.gamma(); // baseline
    // The count is sent one higher than it is, so 1 means no acknowledgements. The loop also stops
    // once the reader has failed, so a huge count in a short body ends early.
    const uint32_t acks = bits.gamma() - 1;
    for (uint32_t i = 0; i < acks && !bits.failed(); ++i) {
        bits.gamma();
        bits.bits(9);
    }
    std::optional<std::vector<int32_t>> views = bits.failed() ? std::nullopt : entryViews(bits);
    if (!views)
        return strike(peer, "malformed state batch");
    uint8_t group = 0;
    // One view the sender does not control drops the whole batch, quietly, since ownership may
    // have changed while it was on its way.
    for (int32_t viewId : *views) {
        if (!controls(r, peer.actor, viewId))
            return log_.debug("[Room Server] dropped state of view {} from actor {}: not its owner",
                              viewId, peer.actor);
        auto it = r.views.find(viewId);
        if (it != r.views.end() && it->second.group != 0)
            group = it->second.group;
    }
    Bytes relayed;
    // Writes the actor number seven bits to a byte, lowest first, with the top bit set while more
    // follow. Actor 5 is the single byte 0x05; actor 300 becomes 0xAC 0x02.
    for (auto a = static_cast<uint32_t>(peer.actor);; a >>= 7) {
        relayed.push_back(static_cast<uint8_t>((a & 0x7F) | (a > 0x7F ? 0x80 : 0)));
        if (a <= 0x7F)
            break;
    }
    relayed.insert(relayed.end(), body.begin(), body.end());
    build(scratch_, ServerOp::States, serverMessageLimits(config_.limits), relayed);
    broadcast(r, channel == Channel::Reliable ? Channel::Reliable : Channel::Unreliable, scratch_,
              peer.actor, group);
}

// Passed on over the voice channel to the chosen group and not cached. A frame that is too long is
// dropped without a strike.
void RoomServer::onVoice(Peer& peer, Room& r, MessageReader& in) {
    uint8_t group = in.u8();
    Bytes frame = in.bytes();
    if (!in.ok())
        return strike(peer, "malformed voice frame: " + in.error());
    if (frame.size() > config_.maxVoiceFrameBytes)
        return log_.debug("[Room Server] dropped a voice frame of {} bytes from actor {}",
                          frame.size(), peer.actor);
    build(scratch_, ServerOp::Voice, config_.limits, peer.actor, group, frame);
    broadcast(r, Channel::Voice, scratch_, peer.actor, group);
}

// ---- services -----------------------------------------------------------------------------------

void RoomServer::onPing(Peer& peer, MessageReader& in) {
    double clientTime = in.f64();
    if (!in.ok())
        return strike(peer, "malformed ping: " + in.error());
    // Returns the client's own time untouched next to the server's, in seconds, so the client can
    // work out the round trip without the server remembering anything.
    build(scratch_, ServerOp::Pong, kDefaultLimits, clientTime,
          static_cast<double>(nowMs_) / 1000.0);
    send(peer, Channel::Unreliable, scratch_);
}

// Answers at once when everyone asked about is online here or there is no directory; otherwise the
// partial answer is parked under a ticket until answerFriends completes it.
void RoomServer::onFindFriends(Peer& peer, MessageReader& in) {
    ValueList ids = in.list();
    if (!in.ok())
        return strike(peer, "malformed friends look-up: " + in.error());
    ValueList found;
    for (const Value& id : ids) {
        const std::string* userId = id.asString();
        // Entries that are not strings are left out, so the answer can be shorter than the
        // request; each entry carries its user id.
        if (!userId)
            continue;
        const Peer* online = nullptr;
        auto [first, last] = byUserId_.equal_range(*userId);
        // A user may have several connections; those already closing do not make the user online.
        for (auto u = first; u != last; ++u) {
            const Peer& other = *peers_.at(u->second);
            if (!other.closing)
                online = &other;
        }
        // Where a friend plays is told only for rooms anyone may find and enter: a hidden or
        // password room stays the business of those it was given to.
        const Room* at = online ? online->room : nullptr;
        std::string roomName = at && at->visible && at->password.empty() ? at->name : "";
        found.emplace_back(ValueList{Value(*userId), Value(online != nullptr), Value(roomName)});
    }
    // Those not online here may be on another server: the directory is asked, and the answer
    // goes out when it comes.
    FriendsAsk ask{peer.id, std::move(found), {}, {}};
    for (size_t i = 0; directory_ && i < ask.found.size(); ++i) {
        // Each entry is user id, online, room. Remembering its index lets the directory's answer
        // be written back into the right place.
        const ValueList& f = held(ask.found[i].asList());
        if (!held(f[1].asBool())) {
            ask.elsewhere.push_back(i);
            ask.ids.push_back(held(f[0].asString()));
        }
    }
    if (ask.elsewhere.empty()) {
        build(scratch_, ServerOp::FriendList, serverMessageLimits(config_.limits), ask.found);
        send(peer, Channel::Reliable, scratch_);
        return;
    }
    uint64_t ticket = ++nextTicket_;
    directory_->findUsers(ticket, ask.ids);
    friendsAsks_.emplace(ticket, std::move(ask));
}

void RoomServer::onSetInterestGroups(Peer& peer, MessageReader& in) {
    Bytes remove = in.bytes();
    Bytes add = in.bytes();
    if (!in.ok())
        return strike(peer, "malformed interest groups: " + in.error());
    // Removals come first, so a group named in both lists ends up joined.
    for (uint8_t g : remove)
        if (g != 0)
            peer.groups.reset(g);
    for (uint8_t g : add)
        peer.groups.set(g);
}

// ---- the directory shared with other servers -------------------------------------------------

void RoomServer::useDirectory(Directory& directory, std::string address) {
    directory_ = std::make_unique<RoomDirectory>(directory, std::move(address));
    log_.info("[Room Server] sharing rooms through the room directory as {}",
              directory_->address());
}

// The order makes use of the fresh view: lobbies hear of the remote changes, and held joins are
// then tried against the rooms that were just read.
void RoomServer::syncDirectory() {
    if (directory_->publishDue(nowMs_)) {
        DirectoryServer self;
        self.regions = config_.regions;
        self.clients = static_cast<uint32_t>(peers_.size());
        self.maxClients = config_.maxClients;
        // The complete state is published every time, not the changes, so a room that closed
        // simply no longer appears.
        for (const auto& [key, s] : spaces_)
            for (const auto& [name, r] : s->rooms)
                self.rooms[key].push_back(directoryEntry(*r));
        std::vector<DirectoryUser> users;
        for (const auto& [id, p] : peers_) {
            if (!p->ready || p->closing)
                continue;
            // As in the friends look-up here: only a room anyone may find and enter is named.
            const Room* at = p->room;
            users.push_back(
                DirectoryUser{p->userId, directory_->address(),
                              at && at->visible && at->password.empty() ? at->name : ""});
        }
        directory_->publish(std::move(self), std::move(users));
    }
    pushRemoteChanges(directory_->refresh());
    if (!heldJoins_.empty())
        retryHeldJoins();
    for (const auto& [ticket, users] : directory_->takeFound())
        answerFriends(ticket, users);
}

void RoomServer::pushRemoteChanges(const std::vector<RoomDirectory::Change>& changes) {
    Limits limits = serverMessageLimits(config_.limits);
    std::map<std::string, ValueList> bySpace;
    for (const RoomDirectory::Change& c : changes) {
        auto s = spaces_.find(c.space);
        // Skips spaces where nobody is in the lobby, and names that a room here also uses, as the
        // lobby already shows the local one.
        if (s == spaces_.end() || s->second->lobby.empty() || s->second->rooms.count(c.room.name))
            continue;
        bySpace[c.space].push_back(roomListEntry(c.room, c.removed));
    }
    for (auto& [key, entries] : bySpace) {
        const Space& s = *spaces_.at(key);
        // 70 entries go as 0 to 31, 32 to 63 and 64 to 69, each chunk in a message of its own.
        for (size_t first = 0; first < entries.size(); first += 32) {
            size_t last = std::min(entries.size(), first + 32);
            ValueList chunk(entries.begin() + static_cast<std::ptrdiff_t>(first),
                            entries.begin() + static_cast<std::ptrdiff_t>(last));
            build(scratch_, ServerOp::RoomListEntry, limits, chunk);
            for (PeerId id : s.lobby)
                send(*peers_.at(id), Channel::Reliable, scratch_);
        }
    }
}

void RoomServer::answerFriends(uint64_t ticket, const std::vector<DirectoryUser>& users) {
    auto it = friendsAsks_.find(ticket);
    // The ask is taken out before anything is sent, so each ticket is answered once; if the client
    // has left meanwhile, the answer is dropped.
    if (it == friendsAsks_.end())
        return;
    FriendsAsk ask = std::move(it->second);
    friendsAsks_.erase(it);
    auto peer = peers_.find(ask.peer);
    if (peer == peers_.end())
        return;
    // Answers stand in the order of the ids asked for. An empty server means the user was not
    // found, and the entry keeps saying offline.
    for (size_t i = 0; i < ask.elsewhere.size() && i < users.size(); ++i)
        if (!users[i].server.empty())
            ask.found[ask.elsewhere[i]] =
                Value(ValueList{Value(ask.ids[i]), Value(true), Value(users[i].room)});
    build(scratch_, ServerOp::FriendList, serverMessageLimits(config_.limits), ask.found);
    send(*peer->second, Channel::Reliable, scratch_);
}

// Only tells the client where to go and for which operation. The connection stays as it is, and
// following the redirect is up to the client.
void RoomServer::sendOn(Peer& peer, ClientOp op, const std::string& address,
                        const std::string& room) {
    log_.info("[Room Server] sent '{}' on to {} for {}", peer.nickname, address,
              room.empty() ? "its region" : "room '" + room + "'");
    build(scratch_, ServerOp::Redirect, kDefaultLimits, static_cast<uint8_t>(op), address, room);
    send(peer, Channel::Reliable, scratch_);
}

void RoomServer::onListRegions(Peer& peer) {
    ValueList list;
    auto clients = static_cast<uint32_t>(peers_.size());
    if (directory_) {
        for (const RegionEntry& r :
             directory_->regions(config_.regions, clients, config_.maxClients))
            list.emplace_back(
                ValueList{Value(r.token), Value(r.servers), Value(r.clients), Value(r.address)});
    } else {
        // Alone, the server lists its own regions with itself as the one server; the empty address
        // means there is nowhere else to go.
        for (const std::string& token : config_.regions)
            list.emplace_back(
                ValueList{Value(token), Value(1), Value(static_cast<int32_t>(clients)), Value("")});
    }
    build(scratch_, ServerOp::RegionList, serverMessageLimits(config_.limits), list);
    send(peer, Channel::Reliable, scratch_);
}

// ---- output and trust ---------------------------------------------------------------------------

void RoomServer::send(Peer& peer, Channel channel, std::span<const uint8_t> message) {
    if (peer.closing || message.empty())
        return;
    ++stats_.messagesOut;
    if (peer.outbox.empty())
        dirty_.push_back(peer.id);
    peer.outbox.append(channel, message, [&](Channel c, std::span<const uint8_t> d) {
        link_.send(peer.id, c, d);
        ++stats_.datagramsOut;
        stats_.bytesOut += d.size();
    });
}

void RoomServer::sendToActor(Room& r, int32_t actor, Channel channel,
                             std::span<const uint8_t> message) {
    auto it = r.members.find(actor);
    if (it != r.members.end())
        send(*peers_.at(it->second.peer), channel, message);
}

void RoomServer::broadcast(Room& r, Channel channel, std::span<const uint8_t> message,
                           int32_t except, uint8_t group) {
    // Exception 0 leaves nobody out, and group 0 goes to everyone. Any other group reaches just
    // the members who joined it.
    for (auto& [actor, member] : r.members) {
        if (actor == except)
            continue;
        Peer& peer = *peers_.at(member.peer);
        if (group == 0 || peer.groups.test(group))
            send(peer, channel, message);
    }
}

void RoomServer::flushPeer(Peer& peer) {
    peer.outbox.flush([&](Channel c, std::span<const uint8_t> d) {
        link_.send(peer.id, c, d);
        ++stats_.datagramsOut;
        stats_.bytesOut += d.size();
    });
}

// Ends a connection from this side. The peer itself stays in peers_ until the link reports it
// gone, so references to it hold, but a reference to its room may not.
void RoomServer::refuse(Peer& peer, DisconnectCause cause, const std::string& why, bool logIt) {
    if (logIt)
        log_.warning("[Room Server] refused client {}{}: {}", peer.id,
                     peer.nickname.empty() ? "" : fmt::format(" ('{}')", peer.nickname), why);
    build(scratch_, ServerOp::Refused, kDefaultLimits, static_cast<uint8_t>(cause), why);
    send(peer, Channel::Reliable, scratch_);
    if (peer.room)
        removeMember(*peer.room, peer.actor, DisconnectCause::ClientDisconnect);
    if (peer.inLobby) {
        std::erase(space(peer).lobby, peer.id);
        peer.inLobby = false;
    }
    // Order matters: the reason must leave the outbox before the link is told to disconnect, and
    // closing is set after queuing it, since send() ignores a closing peer.
    flushPeer(peer);
    peer.closing = true;
    releaseSlot(peer);
    link_.disconnect(peer.id);
}

// Counts one offence and refuses the client when the limit is reached. Callers should return right
// after it: the peer may now be closing and its room destroyed. Strikes fade by one per decay
// period, so occasional mistakes do not add up for ever.
void RoomServer::strike(Peer& peer, const std::string& why) {
    ++peer.strikes;
    log_.warning("[Room Server] client {} ('{}'): {} (strike {} of {})", peer.id, peer.nickname,
                 why, peer.strikes, config_.strikesBeforeDisconnect);
    if (peer.strikes >= config_.strikesBeforeDisconnect)
        refuse(peer, DisconnectCause::ProtocolViolation, "too many bad or excess messages");
}

} // namespace Zerk::Net
