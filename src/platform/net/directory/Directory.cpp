/*
 * Turns the directory entries of servers and users into bytes and back. An entry is a nested list
 * of tagged values in which position alone says what a field is, so the order written here and the
 * indexes read here must change together. Decoding lets the codec unpack the bytes under
 * kEntryLimits, then checks the shape level by level and stops at the first mismatch with a reason
 * in `why`.
 */
#include "platform/net/directory/Directory.h"

#include "platform/net/wire/Codec.h"

#include <fmt/format.h>

namespace Zerk::Net {

namespace {

// One server's entry holds all its rooms: more elements and bytes than a client message.
constexpr Limits kEntryLimits{4096, 65535, 8192, 8, 16u * 1024 * 1024};

Value roomValue(const DirectoryRoom& r) {
    return Value(ValueList{Value(r.name), Value(r.open), Value(r.visible), Value(r.players),
                           Value(r.maxPlayers), Value(r.hasPassword),
                           Value(static_cast<double>(r.serial)), Value(r.listed)});
}

// Checks the count and every type before reading a field, because the as...() accessors give null
// for another type. The name, player count and serial are checked after `r` is filled, so on false
// its content must be dropped, as decodeServer does.
bool readRoom(const Value& v, DirectoryRoom& r) {
    const ValueList* f = v.asList();
    if (!f || f->size() != 8 || !(*f)[0].asString() || !(*f)[1].asBool() || !(*f)[2].asBool() ||
        !(*f)[3].asInt() || !(*f)[4].asByte() || !(*f)[5].asBool() || !(*f)[6].asDouble() ||
        !(*f)[7].asTable())
        return false;
    r.name = held((*f)[0].asString());
    r.open = held((*f)[1].asBool());
    r.visible = held((*f)[2].asBool());
    r.players = held((*f)[3].asInt());
    r.maxPlayers = held((*f)[4].asByte());
    r.hasPassword = held((*f)[5].asBool());
    double serial = held((*f)[6].asDouble());
    r.listed = held((*f)[7].asTable());
    // Written as a negated range so that NaN, which fails every comparison, is refused too. Whole
    // numbers below 9e15 are exact in a double (the limit is 2^53, about 9.007e15), so the cast
    // returns the serial that roomValue stored.
    if (r.name.empty() || r.players < 0 || !(serial >= 0 && serial < 9e15))
        return false;
    r.serial = static_cast<uint64_t>(serial);
    return true;
}

// Appends to `out` and leaves the strings read so far there when a later element is not a string,
// so the caller passes an empty list.
bool readStrings(const Value& v, std::vector<std::string>& out) {
    const ValueList* list = v.asList();
    if (!list)
        return false;
    for (const Value& s : *list) {
        if (!s.asString())
            return false;
        out.push_back(held(s.asString()));
    }
    return true;
}

} // namespace

Bytes encodeServer(const DirectoryServer& s) {
    ValueList regions(s.regions.begin(), s.regions.end());
    ValueList spaces;
    // Each space becomes a pair of its name and its room list; a space without rooms is still
    // written, with an empty list.
    for (const auto& [space, rooms] : s.rooms) {
        ValueList list;
        for (const DirectoryRoom& r : rooms)
            list.push_back(roomValue(r));
        spaces.emplace_back(ValueList{Value(space), Value(std::move(list))});
    }
    return encode(Value(ValueList{Value(s.address), Value(std::move(regions)),
                                  Value(static_cast<int32_t>(s.clients)),
                                  Value(static_cast<int32_t>(s.maxClients)),
                                  Value(std::move(spaces)), Value(s.draining)}),
                  kEntryLimits);
}

bool decodeServer(std::span<const uint8_t> data, DirectoryServer& out, std::string& why) {
    Value v;
    if (!decode(data, v, kEntryLimits, &why))
        return false;
    const ValueList* f = v.asList();
    // Five fields from a server that predates draining (a fleet updated one server at a time).
    if (!f || (f->size() != 5 && f->size() != 6) || !(*f)[0].asString() || !(*f)[2].asInt() ||
        !(*f)[3].asInt() || !(*f)[4].asList() || (f->size() == 6 && !(*f)[5].asBool())) {
        why = "not a server entry";
        return false;
    }
    // Clears what an earlier decode left, since regions and rooms are appended. From here on a
    // failure leaves `out` partly filled: it is usable only when this returns true.
    out = DirectoryServer{};
    out.address = held((*f)[0].asString());
    if (out.address.empty() || !readStrings((*f)[1], out.regions)) {
        why = "no address or a bad region list";
        return false;
    }
    // Negative counts become 0 before the cast; -1 would otherwise turn into 4294967295 clients.
    out.clients = static_cast<uint32_t>(std::max(0, held((*f)[2].asInt())));
    out.maxClients = static_cast<uint32_t>(std::max(0, held((*f)[3].asInt())));
    // The size test comes first, so a five-field entry never reaches index 5 and counts as not
    // draining.
    out.draining = f->size() == 6 && held((*f)[5].asBool());
    for (const Value& space : held((*f)[4].asList())) {
        const ValueList* sf = space.asList();
        if (!sf || sf->size() != 2 || !(*sf)[0].asString() || !(*sf)[1].asList()) {
            why = "a bad space of rooms";
            return false;
        }
        // Creates the space even when its list is empty; if a name occurs twice, the rooms of both
        // end up in one list.
        auto& rooms = out.rooms[held((*sf)[0].asString())];
        for (const Value& room : held((*sf)[1].asList())) {
            DirectoryRoom r;
            if (!readRoom(room, r)) {
                why = fmt::format("a bad room entry in space '{}'", held((*sf)[0].asString()));
                return false;
            }
            rooms.push_back(std::move(r));
        }
    }
    return true;
}

Bytes encodeUser(const DirectoryUser& u) {
    return encode(Value(ValueList{Value(u.userId), Value(u.server), Value(u.room)}), kEntryLimits);
}

bool decodeUser(std::span<const uint8_t> data, DirectoryUser& out, std::string& why) {
    Value v;
    if (!decode(data, v, kEntryLimits, &why))
        return false;
    const ValueList* f = v.asList();
    if (!f || f->size() != 3 || !(*f)[0].asString() || !(*f)[1].asString() || !(*f)[2].asString()) {
        why = "not a user entry";
        return false;
    }
    // Reached only after all three fields passed, so a failed decode leaves `out` as it was. Empty
    // strings are accepted here, as an offline user has no server.
    out.userId = held((*f)[0].asString());
    out.server = held((*f)[1].asString());
    out.room = held((*f)[2].asString());
    return true;
}

} // namespace Zerk::Net
