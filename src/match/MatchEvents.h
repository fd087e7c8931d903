#pragma once

#include "platform/net/wire/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Zerk {

// The payloads of the room's raised events, each written and read here. Readers check every key
// before anything is applied, so a malformed event is dropped whole.

// Code 0: {0: killer is a bot, 1: killer id, 2: victim is a bot, 3: victim id, 4: cause,
// 5: serial}.
struct KillEvent {
    bool killerBot = false;
    int killer = 0;
    bool victimBot = false;
    int victim = 0;
    // A weapon id or negative cause code, a named cause, or (from a foreign sender) anything
    // else, which shows no kill-feed line.
    std::variant<std::monostate, int, std::string> cause;
    // The raiser's own count of the kills it raised (1, 2, 3, ...), so that with the sender the
    // room service stamps it names this kill on every client (0 when absent: no place in order).
    int serial = 0;

    bool isSuicide() const { return killerBot == victimBot && killer == victim; }
};
Net::Table writeKillEvent(const KillEvent& e);
std::optional<KillEvent> readKillEvent(const Net::Value& content);

// A set of kill events by their senders and serials: for each sender, the serial of its last
// kill in the set. The room service keeps one sender's events in order and a sender numbers its
// kills upwards, so on any client that serial stands for that kill and every one of the sender's
// before it. The master client's ledger of the kills it counted goes with its match state and its
// victory: every client ends the match with exactly those.
class KillLedger {
public:
    // More senders than a match's players: read no ledger longer than this.
    static constexpr size_t kMaxSenders = 256;

    void add(int32_t sender, int32_t serial);
    bool has(int32_t sender, int32_t serial) const;
    // Every kill of `other` is in this one.
    bool covers(const KillLedger& other) const;
    // This ledger and every kill of `other`.
    void merge(const KillLedger& other);
    bool empty() const { return last_.empty(); }

    // [sender, serial, sender, serial, ...].
    Net::IntArray write() const;
    // Nothing when the list is of odd length, too long, or names a sender twice or a negative
    // serial.
    static std::optional<KillLedger> read(const Net::IntArray& list);

    bool operator==(const KillLedger&) const = default;

private:
    std::map<int32_t, int32_t> last_;
};

// Code 1: a chat request. Kind 0 (to the master client): {0: 0, 1: text, 2: targets (0 all, 1
// team)}. Kind 1 (bot notice): {0: 1, 1: bot name, 2: 0 joined / 1 left}.
struct ChatRequest {
    int kind = 0;
    std::string text;
    int value = 0; // targets for kind 0, joined/left for kind 1
};
Net::Table writeChatRequest(const ChatRequest& r);
std::optional<ChatRequest> readChatRequest(const Net::Value& content);

// Code 2: {0: text, 1: kind (0 everyone, 1 team), 2: sender's actor number}.
struct ChatMessage {
    std::string text;
    int kind = 0;
    int sender = 0;
};
Net::Table writeChatMessage(const ChatMessage& m);
std::optional<ChatMessage> readChatMessage(const Net::Value& content);

// Code 4: {0: vote kind (byte: 0 kick, 1 map, 2 game mode), 1: argument}.
struct VoteRequest {
    uint8_t kind = 0;
    int argument = 0;
};
Net::Table writeVoteRequest(const VoteRequest& r);
std::optional<VoteRequest> readVoteRequest(const Net::Value& content);

// Code 6: {0: template name, 1: position, 2: rotation, 3: interest group, 4: data (optional)}.
struct CreateRoomObjectRequest {
    std::string templateName;
    Net::Vec3 position;
    Net::Quat rotation;
    uint8_t group = 0;
    Net::ValueList data;
};
std::optional<CreateRoomObjectRequest> readCreateRoomObject(const Net::Value& content);

} // namespace Zerk
