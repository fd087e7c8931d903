#pragma once

#include "platform/net/link/EnetLink.h"
#include "platform/net/wire/Protocol.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zerk::Testing {

// A client of the room service that writes every message by hand, so it can send what the
// client API refuses to: any op, any field, any length, any rate. It keeps only what it needs
// to aim its attacks (its actor number, the master, the players, the views and their owners,
// its view-id blocks) and everything the server told it.
class HostileClient {
public:
    struct Event {
        uint8_t code = 0;
        Net::Value content;
        int32_t sender = 0;
    };

    // Connects over UDP to 127.0.0.1:port; false when the connection is not up within seconds.
    bool connect(uint16_t port);
    bool connected() const { return link_ && up_ && !down_; }
    // True once the server closed the connection, or the link gave up.
    bool disconnected() const { return down_; }

    // Sends one message: a frame of `op` and its fields, the fields' limits lifted, so nothing
    // in this client stops a value the server must refuse.
    template <class... Fields>
    void send(Net::ClientOp op, const Fields&... fields) {
        sendOn(Net::Channel::Reliable, static_cast<uint8_t>(op), fields...);
    }
    template <class... Fields>
    void sendOn(Net::Channel channel, uint8_t op, const Fields&... fields) {
        Net::Bytes frame = message(op, fields...);
        sendRaw(channel, frame);
    }
    template <class... Fields>
    static Net::Bytes message(uint8_t op, const Fields&... fields) {
        Net::Bytes frame;
        {
            Net::MessageWriter w(frame, op, kNoLimits);
            (w.field(Net::Value(fields)), ...);
        }
        return frame;
    }
    // Sends bytes as one datagram, framing or none.
    void sendRaw(Net::Channel channel, const Net::Bytes& datagram);

    // The usual steps, each waiting (bounded) for the server's answer.
    bool hello(const std::string& nickname, const std::string& version = "1",
               const std::string& region = "eu");
    bool joinRoom(const std::string& room, const std::string& password = "");
    bool createRoom(const std::string& room, const std::string& password = "");

    // Reads what arrived for up to `ms` (at least one pass).
    void pump(std::chrono::milliseconds ms = std::chrono::milliseconds(0));
    // Pumps until `done` holds or `timeout` passes.
    bool waitFor(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // A view id from the blocks the server granted, each id once.
    int32_t nextViewId();
    // A view that another member owns (or 0).
    int32_t viewOwnedByOther() const;

    bool welcomed = false;
    bool inRoom = false;
    int32_t actor = 0;
    int32_t master = 0;
    std::set<int32_t> players;
    std::map<int32_t, int32_t> viewOwners; // view id -> owner actor (0: room object)
    std::map<int32_t, std::string> viewPrefabs;
    std::vector<std::pair<int32_t, int32_t>> viewBlocks; // [first, end)
    std::vector<Event> events;
    uint8_t refusedCause = 0;
    std::string refusedWhy;
    int failures = 0;
    uint8_t lastFailure = 0;
    size_t friendsAnswers = 0;
    Net::ValueList lastFriends;
    Net::Table roomProps;
    std::string received; // every byte the server sent, for checks that a secret never came

    // No limit a writer would apply: the server's own limits are what is under test.
    static inline const Net::Limits kNoLimits{60000, 60000, 60000, 64, 65535};

private:
    void onMessage(uint8_t op, std::span<const uint8_t> fields);

    std::unique_ptr<Net::EnetClientLink> link_;
    bool up_ = false;
    bool down_ = false;
    int32_t nextId_ = 0;
};

} // namespace Zerk::Testing
