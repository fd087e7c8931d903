/*
 * Turns the match's raised events into byte-keyed tables and back, and keeps the ledger of kills
 * already counted. The writers fix the key and wire type of each value, and the matching readers
 * look for exactly those through the typed getters below. A reader builds its result only from
 * values that passed its checks and otherwise returns nothing. KillLedger stores one highest
 * serial per sender, which is enough to answer for all earlier kills of that sender. Its flat int
 * array form lets it travel inside other match data.
 */
#include "match/MatchEvents.h"

#include <algorithm>

namespace Zerk {

namespace {

// Typed reads of a byte-keyed table; null when the key is absent or of another type.
template <class T>
const T* get(const Net::Table& t, uint8_t key, const T* (Net::Value::*as)() const) {
    // The key is looked up as a byte, as the writers store it. The returned pointer refers into
    // the table and is valid only as long as the table is.
    const Net::Value* v = t.find(Net::TableKey(key));
    return v ? (v->*as)() : nullptr;
}

const int32_t* intAt(const Net::Table& t, uint8_t key) {
    return get(t, key, &Net::Value::asInt);
}
const bool* boolAt(const Net::Table& t, uint8_t key) {
    return get(t, key, &Net::Value::asBool);
}
const std::string* stringAt(const Net::Table& t, uint8_t key) {
    return get(t, key, &Net::Value::asString);
}

} // namespace

// Key 4 carries either an int or a string, depending on the cause. With no cause it is left out,
// and readKillEvent then leaves the cause empty as well.
Net::Table writeKillEvent(const KillEvent& e) {
    Net::Table t{{uint8_t{0}, e.killerBot},
                 {uint8_t{1}, int32_t{e.killer}},
                 {uint8_t{2}, e.victimBot},
                 {uint8_t{3}, int32_t{e.victim}}};
    if (const int* i = std::get_if<int>(&e.cause))
        t.set(uint8_t{4}, int32_t{*i});
    else if (const std::string* s = std::get_if<std::string>(&e.cause))
        t.set(uint8_t{4}, *s);
    t.set(uint8_t{5}, int32_t{e.serial});
    return t;
}

std::optional<KillEvent> readKillEvent(const Net::Value& content) {
    const Net::Table* t = content.asTable();
    if (!t)
        return std::nullopt;
    const bool* killerBot = boolAt(*t, 0);
    const int32_t* killer = intAt(*t, 1);
    const bool* victimBot = boolAt(*t, 2);
    const int32_t* victim = intAt(*t, 3);
    // Pointers are tested, not values, so a false flag or an id of 0 is accepted.
    if (!killerBot || !killer || !victimBot || !victim)
        return std::nullopt;
    KillEvent e{*killerBot, *killer, *victimBot, *victim, {}};
    // The cause is the lenient part: a value of another type leaves it empty, and the kill is
    // still read.
    if (const int32_t* i = intAt(*t, 4))
        e.cause = int{*i};
    else if (const std::string* s = stringAt(*t, 4))
        e.cause = *s;
    // Looks for the key itself first, because intAt gives null both for a missing key and for a
    // wrong type. A missing serial stays 0, while a wrong type or a negative number rejects the
    // event.
    if (t->find(Net::TableKey(uint8_t{5}))) {
        const int32_t* serial = intAt(*t, 5);
        if (!serial || *serial < 0)
            return std::nullopt;
        e.serial = *serial;
    }
    return e;
}

// Keeps the highest serial, so adding a repeated or older kill changes nothing: after 7, adding 5
// leaves 7.
void KillLedger::add(int32_t sender, int32_t serial) {
    auto [it, fresh] = last_.try_emplace(sender, serial);
    if (!fresh)
        it->second = std::max(it->second, serial);
}

// With 7 stored for sender 4, serials up to 7 are in the set and 8 is not. A sender without an
// entry has none, not even serial 0.
bool KillLedger::has(int32_t sender, int32_t serial) const {
    auto it = last_.find(sender);
    return it != last_.end() && serial <= it->second;
}

// Comparing each sender's last serial is enough, since it stands for the earlier ones. An empty
// ledger is covered by any other.
bool KillLedger::covers(const KillLedger& other) const {
    for (const auto& [sender, serial] : other.last_)
        if (!has(sender, serial))
            return false;
    return true;
}

// Takes the higher serial per sender: {4: 7} merged with {4: 5, 6: 2} gives {4: 7, 6: 2}.
void KillLedger::merge(const KillLedger& other) {
    for (const auto& [sender, serial] : other.last_)
        add(sender, serial);
}

// The map iterates by ascending sender, so equal ledgers give identical lists.
Net::IntArray KillLedger::write() const {
    Net::IntArray list;
    for (const auto& [sender, serial] : last_) {
        list.push_back(sender);
        list.push_back(serial);
    }
    return list;
}

// The length is checked before anything is stored: at most 256 pairs, so 512 ints. [3, 5, 4, 2] is
// read, while [3, 5, 3, 6] is refused because sender 3 appears twice. An empty list gives an empty
// ledger, not a failure.
std::optional<KillLedger> KillLedger::read(const Net::IntArray& list) {
    if (list.size() % 2 != 0 || list.size() / 2 > kMaxSenders)
        return std::nullopt;
    KillLedger ledger;
    for (size_t i = 0; i < list.size(); i += 2) {
        if (list[i + 1] < 0 || !ledger.last_.try_emplace(list[i], list[i + 1]).second)
            return std::nullopt;
    }
    return ledger;
}

Net::Table writeChatRequest(const ChatRequest& r) {
    return {{uint8_t{0}, int32_t{r.kind}}, {uint8_t{1}, r.text}, {uint8_t{2}, int32_t{r.value}}};
}

// Checks types only; kind and value may be any int here, so the range is for the caller to judge.
std::optional<ChatRequest> readChatRequest(const Net::Value& content) {
    const Net::Table* t = content.asTable();
    const int32_t* kind = t ? intAt(*t, 0) : nullptr;
    const std::string* text = t ? stringAt(*t, 1) : nullptr;
    const int32_t* value = t ? intAt(*t, 2) : nullptr;
    if (!kind || !text || !value)
        return std::nullopt;
    return ChatRequest{*kind, *text, *value};
}

Net::Table writeChatMessage(const ChatMessage& m) {
    return {{uint8_t{0}, m.text}, {uint8_t{1}, int32_t{m.kind}}, {uint8_t{2}, int32_t{m.sender}}};
}

// As with the request, only types are checked. The key order differs from a chat request: the text
// is at 0 and the kind at 1.
std::optional<ChatMessage> readChatMessage(const Net::Value& content) {
    const Net::Table* t = content.asTable();
    const std::string* text = t ? stringAt(*t, 0) : nullptr;
    const int32_t* kind = t ? intAt(*t, 1) : nullptr;
    const int32_t* sender = t ? intAt(*t, 2) : nullptr;
    if (!text || !kind || !sender)
        return std::nullopt;
    return ChatMessage{*text, *kind, *sender};
}

Net::Table writeVoteRequest(const VoteRequest& r) {
    return {{uint8_t{0}, r.kind}, {uint8_t{1}, int32_t{r.argument}}};
}

// The kind must arrive as a byte, not an int, and be 0 to 2. What the argument refers to is not
// checked here.
std::optional<VoteRequest> readVoteRequest(const Net::Value& content) {
    const Net::Table* t = content.asTable();
    const uint8_t* kind = t ? get(*t, 0, &Net::Value::asByte) : nullptr;
    const int32_t* argument = t ? intAt(*t, 1) : nullptr;
    if (!kind || !argument || *kind > 2)
        return std::nullopt;
    return VoteRequest{*kind, *argument};
}

std::optional<CreateRoomObjectRequest> readCreateRoomObject(const Net::Value& content) {
    const Net::Table* t = content.asTable();
    if (!t)
        return std::nullopt;
    const std::string* name = stringAt(*t, 0);
    const Net::Vec3* position = get(*t, 1, &Net::Value::asVec3);
    const Net::Quat* rotation = get(*t, 2, &Net::Value::asQuat);
    const uint8_t* group = get(*t, 3, &Net::Value::asByte);
    const Net::Value* data = t->find(Net::TableKey(uint8_t{4}));
    const Net::ValueList* list = data ? data->asList() : nullptr;
    // The data at key 4 may be absent and then becomes an empty list, but if the key is present it
    // must hold a list.
    if (!name || !position || !rotation || !group || (data && !list))
        return std::nullopt;
    return CreateRoomObjectRequest{*name, *position, *rotation, *group,
                                   list ? *list : Net::ValueList{}};
}

} // namespace Zerk
