#pragma once

#include "platform/net/wire/Codec.h"
#include "platform/net/wire/Value.h"

#include <cstdint>
#include <span>
#include <string>

namespace Zerk::Net {

// Link channels. Reliable traffic (everything but state and voice) shares one ordered channel so
// that what one sender sends arrives everywhere in the order it was sent.
enum class Channel : uint8_t { Reliable = 0, Unreliable = 1, Voice = 2 };
inline constexpr int kChannelCount = 3;

// Payload bytes per datagram the batching aims for: below the path MTU once the link's own
// headers are added, so a batch never fragments.
inline constexpr size_t kDatagramPayload = 1200;

// View ids below this are scene views: placed in a scene file, the same on every client, owned
// by the room (driven by the master client). The server hands out ids from here on.
inline constexpr int32_t kFirstAllocatedViewId = 1000;

// Messages from a client to the server. Numbers are wire values: append only.
enum class ClientOp : uint8_t {
    Hello = 1,
    JoinLobby,
    LeaveLobby,
    CreateRoom,
    JoinRoom,
    JoinRandomRoom,
    LeaveRoom,
    SetProperties,
    SetRoomFlags,
    SetMaster,
    Kick,
    RequestViewIds,
    Instantiate,
    Destroy,
    DestroyPlayerObjects,
    Rpc,
    RaiseEvent,
    State,
    Ping,
    FindFriends,
    SetInterestGroups,
    Voice,
    States, // one batch of a client's view states (StateSync); State is no longer sent
    ListRegions,
};

// Messages from the server to a client.
enum class ServerOp : uint8_t {
    Welcome = 1,
    Refused,
    LobbyJoined,
    RoomListEntry,
    OperationFailed,
    JoinedRoom,
    PlayerEntered,
    PlayerLeft,
    LeftRoom,
    PropertiesChanged,
    RoomFlags,
    MasterChanged,
    ViewIds,
    Instantiate,
    Destroy,
    Rpc,
    Event,
    State,
    Pong,
    FriendList,
    Voice,
    LobbyLeft,
    States, // a relayed batch: the sender's actor number (LEB128), then the client's batch
    // The room (or region) is on another server: op, that server's HOST:PORT, the room's name.
    // The client connects there and sends the operation again.
    Redirect,
    RegionList, // each region: token, servers, clients, the address of its least loaded server
};

// Who runs a remote call. The buffered forms are also replayed to later joiners.
enum class RpcTarget : uint8_t {
    All = 0,
    Others,
    MasterClient,
    Player,
    AllBuffered,
    OthersBuffered,
};

enum class Receivers : uint8_t { Others = 0, All, MasterClient, Actors };

enum class EventCaching : uint8_t {
    DoNotCache = 0,
    AddToRoomCache,       // kept while the sender is in the room
    AddToRoomCacheGlobal, // kept for the room's life
    RemoveFromRoomCache,  // removes every cached event with the code; delivered to nobody
};

// Why a create or join failed.
enum class ErrorCode : uint8_t {
    Ok = 0,
    GameFull,
    GameClosed,
    GameDoesNotExist,
    NameTaken,
    WrongPassword,
    NoMatchFound,
    ServerFull,
    InvalidOperation,
    // The server the service sent the client on to (the one holding the room) did not answer.
    // Set by the client itself; no server sends it.
    ServerUnreachable,
};

const char* toString(ErrorCode code);

// Why a client is no longer connected, or why it left a room.
enum class DisconnectCause : uint8_t {
    None = 0,
    ClientDisconnect,
    ServerShutdown,
    Timeout,
    ConnectFailed,
    VersionOrRegionRefused,
    ServerFull,
    ProtocolViolation,
    Kicked,
};

const char* toString(DisconnectCause cause);

// Limits for what the server sends: a client's values may arrive wrapped in a message's own
// lists (the player list, the room list), so nesting and size get room for that wrapping.
inline Limits serverMessageLimits(const Limits& clientLimits) {
    Limits l = clientLimits;
    l.maxDepth += 2;
    l.maxBytes = 65000;
    return l;
}

inline const Limits kDefaultLimits{};

// Writes one framed message: a 16-bit length, the op, then tagged fields.
class MessageWriter {
public:
    MessageWriter(Bytes& out, uint8_t op, const Limits& limits = kDefaultLimits);
    ~MessageWriter() { finish(); }
    MessageWriter(const MessageWriter&) = delete;
    MessageWriter& operator=(const MessageWriter&) = delete;

    MessageWriter& field(const Value& v);
    MessageWriter& i32(int32_t v) { return field(Value(v)); }
    MessageWriter& u8(uint8_t v) { return field(Value(v)); }
    MessageWriter& b(bool v) { return field(Value(v)); }
    MessageWriter& str(const std::string& v) { return field(Value(v)); }

    // False when a field broke the limits; the message is then removed from the buffer.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    void finish();

private:
    Bytes& out_;
    Limits limits_;
    size_t start_;
    bool ok_ = true;
    bool finished_ = false;
    std::string error_;
};

// Reads the fields of one message. A missing field or one of another type marks the reader
// failed; callers read every field, then check ok() once before acting on any of them.
class MessageReader {
public:
    MessageReader(std::span<const uint8_t> fields, const Limits& limits)
        : in_(fields), limits_(limits) {}

    Value value();
    int32_t i32();
    uint8_t u8();
    bool b();
    double f64();
    std::string str();
    Table table();
    ValueList list();
    IntArray intArray();
    Bytes bytes();
    Vec3 vec3();
    Quat quat();

    bool ok() const { return ok_ && in_.atEnd(); }
    // True while fields remain: a message's optional trailing fields are read only then.
    bool more() const { return !in_.atEnd(); }
    const std::string& error() const { return error_; }

private:
    template <class T>
    T take(const T* (Value::*get)() const, ValueType expected);

    ByteReader in_;
    Limits limits_;
    bool ok_ = true;
    std::string error_;
};

// Walks the framed messages of one datagram. Stops with error() set at the first frame whose
// length runs past the end.
class FrameIterator {
public:
    explicit FrameIterator(std::span<const uint8_t> datagram) : in_(datagram) {}
    // Returns false at the end or on a broken frame.
    bool next(uint8_t& op, std::span<const uint8_t>& fields);
    bool broken() const { return broken_; }

private:
    ByteReader in_;
    bool broken_ = false;
};

} // namespace Zerk::Net
