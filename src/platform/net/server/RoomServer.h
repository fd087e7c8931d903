#pragma once

#include "platform/core/Log.h"
#include "platform/net/link/Link.h"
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
    // A master client not heard from for this long hands its role on to a member that is (the
    // room would stall until the transport gave up on it); 0 keeps the master until it leaves.
    uint32_t masterSilenceMs = 1000;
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
    // Tells every client the server is going away and closes every connection.
    void shutdown();

    uint64_t nowMs() const { return nowMs_; }
    ServerStats stats() const;

    void onConnected(PeerId peer);
    void onReceived(PeerId peer, Channel channel, std::span<const uint8_t> datagram);
    void onDisconnected(PeerId peer);

private:
    struct Member;
    struct View;
    struct CacheEntry;
    struct Room;
    struct Space;
    struct Peer;

    // Message handlers, one per client op.
    void handle(Peer& peer, Channel channel, uint8_t op, MessageReader& in);
    void onHello(Peer& peer, MessageReader& in);
    void onJoinLobby(Peer& peer);
    void onCreateRoom(Peer& peer, MessageReader& in);
    void onJoinRoom(Peer& peer, MessageReader& in);
    void onJoinRandomRoom(Peer& peer, MessageReader& in);
    void onSetProperties(Peer& peer, Room& room, MessageReader& in);
    void onSetRoomFlags(Peer& peer, Room& room, MessageReader& in);
    void onSetMaster(Peer& peer, Room& room, MessageReader& in);
    void onKick(Peer& peer, Room& room, MessageReader& in);
    void onRequestViewIds(Peer& peer, Room& room);
    void onInstantiate(Peer& peer, Room& room, MessageReader& in);
    void onDestroy(Peer& peer, Room& room, MessageReader& in);
    void onDestroyPlayerObjects(Peer& peer, Room& room, MessageReader& in);
    void onRpc(Peer& peer, Room& room, MessageReader& in);
    void onRaiseEvent(Peer& peer, Room& room, Channel channel, MessageReader& in);
    void onStates(Peer& peer, Room& room, Channel channel, MessageReader& in);
    void onPing(Peer& peer, MessageReader& in);
    void onFindFriends(Peer& peer, MessageReader& in);
    void onSetInterestGroups(Peer& peer, MessageReader& in);
    void onVoice(Peer& peer, Room& room, MessageReader& in);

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
    void markListed(Room& room);
    void pushRoomLists();
    void writeRoomEntry(ValueList& entries, const Room& room, bool removed) const;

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
    bool spend(Peer& peer, size_t bytes);

    ServerLink& link_;
    Log& log_;
    ServerConfig config_;
    uint64_t nowMs_ = 0;
    uint64_t lastRefillMs_ = 0;
    uint64_t lastSilenceCheckMs_ = 0;
    std::unordered_map<PeerId, std::unique_ptr<Peer>> peers_;
    std::unordered_multimap<std::string, PeerId> byUserId_; // for the friends look-up
    std::map<std::string, std::unique_ptr<Space>> spaces_;
    size_t roomCount_ = 0;
    uint64_t roomSerial_ = 0;
    ServerStats stats_;
    std::vector<PeerId> dirty_; // peers with something in their outbox
    Bytes scratch_;
};

} // namespace Zerk::Net
