#pragma once

#include "platform/core/Log.h"
#include "platform/net/link/Link.h"
#include "platform/net/server/RoomDirectory.h"
#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/Value.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zerk::Net {

struct ServerConfig {
    std::vector<std::string> regions{"eu"}; // region tokens served; empty serves any
    uint32_t maxRooms = 10000;
    uint32_t maxClients = 10000;
    Limits limits; // for every message a client sends
    size_t maxDatagramBytes = 65536;
    double maxMessagesPerSecond = 2000; // sustained, per client
    double messageBurst = 4000;
    double maxBytesPerSecond = 512 * 1024; // sustained, per client
    double byteBurst = 1024 * 1024;
    uint32_t strikesBeforeDisconnect = 10; // malformed messages, or seconds spent flooding
    int32_t viewIdBlock = 64;
    uint32_t maxViewBlocksPerPlayer = 64;
    size_t maxCachedPerRoom = 4096;
    size_t maxCachedBytesPerRoom = 4 * 1024 * 1024;
    // What one client may cost the others. An honest player owns a handful of networked objects
    // (its entity, the weapons it dropped, a vote) and caches a few events; the master also
    // drives the room objects (bots, pickups, the victory screen).
    uint32_t maxObjectsPerPlayer = 16;
    uint32_t maxRoomObjects = 256;
    uint32_t maxCachedPerPlayer = 64;
    size_t maxCachedBytesPerPlayer = 64 * 1024;
    // Connection slots: a connection that has not said hello within the timeout is closed, and
    // one address holds at most so many connections (0: no limit).
    uint64_t helloTimeoutMs = 5000;
    uint32_t maxConnectionsPerAddress = 64;
    // Wrong passwords: each is a strike; past the free guesses an address waits, doubling from
    // the first back-off up to the longest, before any password of it is checked again.
    uint32_t freePasswordGuesses = 3;
    uint64_t passwordBackoffMs = 1000;
    uint64_t maxPasswordBackoffMs = 60000;
    // A master client not heard from for this long hands its role on to a member that is (the
    // room would stall until the transport gave up on it); 0 keeps the master until it leaves.
    uint32_t masterSilenceMs = 1000;
    // The largest voice frame relayed: one Opus frame (1275 bytes at most) with the voice
    // layer's 2-byte header. Larger ones are dropped, not relayed.
    size_t maxVoiceFrameBytes = 1277;
};

struct ServerStats {
    size_t clients = 0;
    size_t rooms = 0;
    uint64_t messagesIn = 0;
    uint64_t messagesOut = 0;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;
    uint64_t datagramsOut = 0;
};

// The room service's logic: connections, regions, lobbies, rooms and the relay with its caches.
// It owns no socket and no clock: the host feeds it link events and the time, and calls update()
// once per send tick, which packs everything due to each client into as few datagrams as fit.
// Rooms share nothing but the server's counters, so they can later be spread over threads.
class RoomServer {
public:
    RoomServer(ServerLink& link, Log& log, ServerConfig config = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Drains the link's events into the server.
    void pump();
    // Advances the server's clock (milliseconds since it started; never goes back), pushes
    // room-list changes to lobby members, refills rate budgets and sends what is due.
    void update(uint64_t nowMs);
    // The server is going away, but not yet: it opens no new rooms (with a directory, creates go
    // to the other servers, which are told it drains) while its rooms play on and take joins.
    void drain();
    // Tells every client the server is going away and closes every connection.
    void shutdown();

    uint64_t nowMs() const { return nowMs_; }
    ServerStats stats() const;

    // Shares this server's rooms and load through `directory` (which must outlive the server),
    // under `address`, the HOST:PORT clients reach it at: lobbies list the rooms of every server
    // of their region, and a create, join or join-random for a room elsewhere sends the client
    // on. Without it the server works alone.
    void useDirectory(Directory& directory, std::string address);

    // `address`: the peer's IPv4 address where the link has one (0: none, no per-address limit).
    void onConnected(PeerId peer, uint32_t address = 0);
    void onReceived(PeerId peer, Channel channel, std::span<const uint8_t> datagram);
    void onDisconnected(PeerId peer);

private:
    struct Member;
    struct View;
    struct CacheEntry;
    struct Room;
    struct Space;
    struct Peer;
    struct Guesses;
    struct FriendsAsk;
    struct HeldJoin;

    // Message handlers, one per client op.
    void handle(Peer& peer, Channel channel, uint8_t op, MessageReader& in);
    void onHello(Peer& peer, MessageReader& in);
    void onJoinLobby(Peer& peer);
    void onCreateRoom(Peer& peer, MessageReader& in);
    void onJoinRoom(Peer& peer, MessageReader& in);
    void joinByName(Peer& peer, HeldJoin join);
    void retryHeldJoins();
    void onJoinRandomRoom(Peer& peer, MessageReader& in);
    void onSetProperties(Peer& peer, Room& room, MessageReader& in);
    void onSetRoomFlags(Peer& peer, Room& room, MessageReader& in);
    void onSetMaster(Peer& peer, Room& room, MessageReader& in);
    void onKick(Peer& peer, Room& room, MessageReader& in);
    void onRequestViewIds(Peer& peer, Room& room);
    void onInstantiate(Peer& peer, Room& room, MessageReader& in);
    void onDestroy(Peer& peer, Room& room, MessageReader& in);
    void onDestroyPlayerObjects(Peer& peer, Room& room, MessageReader& in);
    void onRpc(Peer& peer, Room& room, Channel channel, MessageReader& in);
    void onRaiseEvent(Peer& peer, Room& room, Channel channel, MessageReader& in);
    void onStates(Peer& peer, Room& room, Channel channel, MessageReader& in);
    void onPing(Peer& peer, MessageReader& in);
    void onFindFriends(Peer& peer, MessageReader& in);
    void onSetInterestGroups(Peer& peer, MessageReader& in);
    void onVoice(Peer& peer, Room& room, MessageReader& in);
    void onListRegions(Peer& peer);

    // Rooms and members.
    Space& space(const Peer& peer);
    Room* room(const Peer& peer);
    bool canEnter(Peer& peer, ClientOp op);
    void enterRoom(Peer& peer, Room& room, Table playerProps, bool created);
    void removeMember(Room& room, int32_t actor, DisconnectCause cause);
    void closeRoom(Room& room);
    void setMaster(Room& room, int32_t actor);
    void handOverSilentMasters();
    uint64_t silenceMs(const Member& member) const;
    void grantViewIds(Peer& peer, Room& room, Member& member);
    bool controls(const Room& room, int32_t actor, int32_t viewId) const;
    void destroyView(Room& room, int32_t viewId, int32_t sender);
    void addToCache(Room& room, CacheEntry entry);
    template <class Pred>
    void eraseFromCache(Room& room, Pred pred);
    bool mayCache(const Peer& peer, Room& room, uint8_t code, EventCaching caching);
    bool withinCacheShare(Peer& peer, const Room& room, size_t bytes);
    bool withinObjectShare(Peer& peer, const Room& room, bool roomObject);
    bool chargeRelay(Peer& sender, Room& room, int32_t cause, size_t bytes);
    void markListed(Room& room);
    void pushRoomLists();
    void writeRoomEntry(ValueList& entries, const Room& room, bool removed) const;

    // The directory shared with other servers.
    DirectoryRoom directoryEntry(const Room& room) const;
    void syncDirectory();
    void pushRemoteChanges(const std::vector<RoomDirectory::Change>& changes);
    void answerFriends(uint64_t ticket, const std::vector<DirectoryUser>& users);
    void sendOn(Peer& peer, ClientOp op, const std::string& address, const std::string& room);

    // Output.
    void send(Peer& peer, Channel channel, std::span<const uint8_t> message);
    void sendToActor(Room& room, int32_t actor, Channel channel, std::span<const uint8_t> message);
    void broadcast(Room& room, Channel channel, std::span<const uint8_t> message,
                   int32_t except = 0, uint8_t group = 0);
    void fail(Peer& peer, ClientOp op, ErrorCode code);
    void refuse(Peer& peer, DisconnectCause cause, const std::string& why, bool logIt = true);
    void strike(Peer& peer, const std::string& why);
    void flushPeer(Peer& peer);
    void refill();
    void closeSilentConnections();
    void releaseSlot(Peer& peer);
    bool guessingTooFast(Peer& peer, const std::string& roomName);
    void wrongPassword(Peer& peer, const std::string& roomName);
    bool spend(Peer& peer, size_t bytes);

    ServerLink& link_;
    Log& log_;
    ServerConfig config_;
    uint64_t nowMs_ = 0;
    uint64_t lastRefillMs_ = 0;
    uint64_t lastSilenceCheckMs_ = 0;
    uint64_t heardSinceMs_ = 0; // silences count from here at the earliest (after a stall)
    std::unordered_map<PeerId, std::unique_ptr<Peer>> peers_;
    std::unordered_multimap<std::string, PeerId> byUserId_; // for the friends look-up
    std::unordered_map<uint32_t, uint32_t> connectionsAt_;  // connections per address
    std::unordered_map<uint32_t, Guesses> guesses_;         // wrong passwords per address
    std::map<std::string, std::unique_ptr<Space>> spaces_;
    size_t roomCount_ = 0;
    uint64_t roomSerial_ = 0;
    bool draining_ = false;
    ServerStats stats_;
    std::vector<PeerId> dirty_; // peers with something in their outbox
    std::unique_ptr<RoomDirectory> directory_;
    std::map<uint64_t, FriendsAsk> friendsAsks_; // friends look-ups waiting for the directory
    std::vector<HeldJoin> heldJoins_;            // joins for a room that may be opened elsewhere
    uint64_t nextTicket_ = 0;
    Bytes scratch_;
};

} // namespace Zerk::Net
