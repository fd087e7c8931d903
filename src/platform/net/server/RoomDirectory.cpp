/*
 * Turns the snapshots of servers a Directory hands out into answers for one room server: which
 * rooms exist elsewhere, what changed in them, and where a new room or client should go. refresh()
 * is the one step that moves the picture forward: it swaps in the newest snapshot, rebuilds the
 * table of remote rooms and returns the differences, and the look-ups in between read that same
 * table. Between two snapshots, expect() adds the clients just sent to a server on top of its
 * published count. Draining affects what is published and how this server is weighed.
 */
#include "platform/net/server/RoomDirectory.h"

#include <algorithm>
#include <limits>

namespace Zerk::Net {

namespace {
constexpr uint64_t kPublishIntervalMs = 500;

// True when the region stands literally in the server's list; a server that published no regions
// matches none.
bool serves(const DirectoryServer& s, const std::string& region) {
    return std::find(s.regions.begin(), s.regions.end(), region) != s.regions.end();
}

// Name and serial are left out: refresh() already pairs rooms by name, and a lobby entry does not
// show the serial.
bool sameEntry(const DirectoryRoom& a, const DirectoryRoom& b) {
    return a.open == b.open && a.visible == b.visible && a.players == b.players &&
           a.maxPlayers == b.maxPlayers && a.hasPassword == b.hasPassword && a.listed == b.listed;
}
} // namespace

double RoomDirectory::load(uint32_t clients, uint32_t maxClients) {
    // The capacity counts as at least 1, so a server that states 0 does not divide by zero. 50
    // clients of 200 give 0.25.
    return static_cast<double>(clients) / static_cast<double>(std::max<uint32_t>(1, maxClients));
}

bool joinableAtRandom(const DirectoryRoom& r, const Table& expected, uint8_t maxPlayers) {
    // A limit of 0 means unlimited, so such a room is not full at any player count.
    bool full = r.maxPlayers > 0 && r.players >= r.maxPlayers;
    if (!r.open || !r.visible || full || r.hasPassword)
        return false;
    if (maxPlayers != 0 && r.maxPlayers != maxPlayers)
        return false;
    return std::all_of(expected.begin(), expected.end(), [&](const auto& e) {
        // An expected key that is not a string leaves v null, and so the room does not match.
        const Value* v = e.first.isString() ? r.listed.find(e.first) : nullptr;
        return v && *v == e.second;
    });
}

Value roomListEntry(const DirectoryRoom& r, bool removed) {
    // The client reads these by position, so the order is part of the protocol. The fourth value
    // tells it to drop the room, which a room that turned invisible needs as much as a closed one.
    return Value(ValueList{Value(r.name), Value(r.open), Value(r.visible),
                           Value(removed || !r.visible), Value(r.players), Value(r.maxPlayers),
                           Value(r.hasPassword), Value(r.listed)});
}

RoomDirectory::RoomDirectory(Directory& directory, std::string address)
    : directory_(directory), address_(std::move(address)) {}

bool RoomDirectory::publishDue(uint64_t nowMs) {
    // The first call is due whatever the clock says. After a publish at 1000 the next is due at
    // 1500, and a late one at 1720 moves the following to 2220.
    if (published_ && nowMs - lastPublishMs_ < kPublishIntervalMs)
        return false;
    published_ = true;
    lastPublishMs_ = nowMs;
    return true;
}

void RoomDirectory::publish(DirectoryServer self, std::vector<DirectoryUser> users) {
    self.address = address_;
    self.draining = draining_;
    directory_.publish(std::move(self), std::move(users));
}

std::vector<RoomDirectory::Change> RoomDirectory::refresh() {
    auto view = directory_.servers();
    // The same pointer means no new read, so the remote rooms and the expected clients stay as
    // they are.
    if (view == view_)
        return {};
    view_ = std::move(view);
    expected_.clear(); // the servers' own counts hold them by now
    decltype(remote_) next;
    if (view_)
        for (const DirectoryServer& s : *view_) {
            if (s.address == address_)
                continue;
            // When two servers publish the same room name in one space, the first in the snapshot
            // keeps it. A null view leaves the table empty, so every room known before is reported
            // as removed below.
            for (const auto& [space, rooms] : s.rooms)
                for (const DirectoryRoom& r : rooms)
                    next[space].try_emplace(r.name, r, s.address);
        }
    std::vector<Change> changes;
    for (const auto& [space, rooms] : next) {
        auto old = remote_.find(space);
        for (const auto& [name, entry] : rooms) {
            const DirectoryRoom* before = nullptr;
            if (old != remote_.end())
                if (auto it = old->second.find(name); it != old->second.end())
                    before = &it->second.first;
            if (!before || !sameEntry(*before, entry.first))
                changes.push_back(Change{space, entry.first, false});
        }
    }
    for (const auto& [space, rooms] : remote_) {
        auto now = next.find(space);
        for (const auto& [name, entry] : rooms)
            if (now == next.end() || !now->second.count(name))
                changes.push_back(Change{space, entry.first, true});
    }
    remote_ = std::move(next);
    return changes;
}

RemoteRoom RoomDirectory::find(const std::string& space, const std::string& name) const {
    auto s = remote_.find(space);
    if (s == remote_.end())
        return {};
    auto r = s->second.find(name);
    if (r == s->second.end())
        return {};
    // The pointers lead into remote_ and hold until a refresh() takes in a new view.
    return RemoteRoom{&r->second.first, &r->second.second};
}

std::vector<RemoteRoom> RoomDirectory::rooms(const std::string& space) const {
    std::vector<RemoteRoom> out;
    auto s = remote_.find(space);
    if (s != remote_.end())
        for (const auto& [name, entry] : s->second)
            out.push_back(RemoteRoom{&entry.first, &entry.second});
    return out;
}

std::string RoomDirectory::leastLoaded(const std::string& region, bool servesRegion,
                                       uint32_t clients, uint32_t maxClients) const {
    auto expected = [&](const std::string& address) {
        auto it = expected_.find(address);
        return it == expected_.end() ? 0u : it->second;
    };
    std::string best;
    // An empty best stands for this server. At infinity any server with a finite load beats it;
    // otherwise the strict comparison below keeps a tie here.
    double bestLoad = servesRegion && !draining_ ? load(clients + expected(address_), maxClients)
                                                 : std::numeric_limits<double>::infinity();
    if (view_)
        for (const DirectoryServer& s : *view_) {
            if (s.address == address_ || s.draining || !serves(s, region))
                continue;
            if (double l = load(s.clients + expected(s.address), s.maxClients); l < bestLoad) {
                bestLoad = l;
                best = s.address;
            }
        }
    return best;
}

std::vector<RegionEntry> RoomDirectory::regions(const std::vector<std::string>& own,
                                                uint32_t clients, uint32_t maxClients) const {
    std::map<std::string, RegionEntry> byToken;
    std::map<std::string, double> bestLoad;
    // The first server seen for a token sets its address, even with an infinite load, and a later
    // one replaces it on a strictly lower load. Draining servers still count towards servers and
    // clients.
    auto add = [&](const std::string& token, const std::string& address, uint32_t c, double l) {
        RegionEntry& e = byToken[token];
        e.token = token;
        ++e.servers;
        e.clients += static_cast<int32_t>(c);
        auto it = bestLoad.find(token);
        if (it == bestLoad.end() || l < it->second) {
            bestLoad[token] = l;
            e.address = address;
        }
    };
    // A draining server is the region's address only when no other server serves it.
    auto loadOf = [](bool draining, uint32_t c, uint32_t max) {
        return draining ? std::numeric_limits<double>::infinity() : load(c, max);
    };
    for (const std::string& token : own)
        add(token, address_, clients, loadOf(draining_, clients, maxClients));
    if (view_)
        for (const DirectoryServer& s : *view_)
            if (s.address != address_)
                for (const std::string& token : s.regions)
                    add(token, s.address, s.clients, loadOf(s.draining, s.clients, s.maxClients));
    std::vector<RegionEntry> out;
    for (auto& [token, e] : byToken)
        out.push_back(std::move(e));
    return out;
}

void RoomDirectory::expect(const std::string& address, uint32_t players) {
    // Adds up over several creates: two rooms of 4 sent to one server make it weigh 8 clients more
    // until the next view.
    expected_[address] += players;
}

void RoomDirectory::findUsers(uint64_t ticket, std::vector<std::string> userIds) {
    directory_.findUsers(ticket, std::move(userIds));
}

std::vector<std::pair<uint64_t, std::vector<DirectoryUser>>> RoomDirectory::takeFound() {
    return directory_.takeFound();
}

} // namespace Zerk::Net
