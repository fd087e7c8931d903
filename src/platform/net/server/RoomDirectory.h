#pragma once

#include "platform/net/directory/Directory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zerk::Net {

// A region as the directory knows it: how many servers serve it, their clients, and the least
// loaded one (where a client of that region is sent).
struct RegionEntry {
    std::string token;
    int32_t servers = 0;
    int32_t clients = 0;
    std::string address;
};

// A room another server holds, with that server's address.
struct RemoteRoom {
    const DirectoryRoom* room = nullptr;
    const std::string* server = nullptr;
};

// What one room server knows of the others through the shared directory: their rooms by space,
// their load and regions, and the friends look-ups waiting for an answer. It owns no I/O (the
// Directory does that) and reads only the newest view the directory has; while the directory
// cannot be reached it knows no other server, so the room server plays alone.
class RoomDirectory {
public:
    RoomDirectory(Directory& directory, std::string address);

    const std::string& address() const { return address_; }
    // True once every publish interval of the server's clock.
    bool publishDue(uint64_t nowMs);
    void publish(DirectoryServer self, std::vector<DirectoryUser> users);

    // A room of another server whose list entry changed since the last refresh.
    struct Change {
        std::string space;
        DirectoryRoom room;
        bool removed = false;
    };
    // Takes the directory's newest view; returns the other servers' rooms that appeared, changed
    // or went away since the last call.
    std::vector<Change> refresh();

    // Whether the directory answered at the last read (without it this server plays alone).
    bool reachable() const { return view_ != nullptr; }
    RemoteRoom find(const std::string& space, const std::string& name) const;
    std::vector<RemoteRoom> rooms(const std::string& space) const;
    // Clients over capacity: how servers are compared.
    static double load(uint32_t clients, uint32_t maxClients);
    // The least loaded server of the region, counting the clients expected on each since the
    // directory was last read; empty when that is this one (a tie stays here: no hop for
    // nothing). `clients` and `maxClients` are this server's own; with `servesRegion` false it
    // is left out, as is any server that drains.
    std::string leastLoaded(const std::string& region, bool servesRegion, uint32_t clients,
                            uint32_t maxClients) const;
    // A room of about `players` will fill on `address` (this server's own too) before the next
    // read: creates that arrive meanwhile spread instead of all going to one server.
    void expect(const std::string& address, uint32_t players);
    // From now on this server takes no new rooms: the others are told so, and creates go to them.
    void drain() { draining_ = true; }
    bool draining() const { return draining_; }
    // Every region the servers serve, this server's own included.
    std::vector<RegionEntry> regions(const std::vector<std::string>& own, uint32_t clients,
                                     uint32_t maxClients) const;

    // Friends look-up across servers.
    void findUsers(uint64_t ticket, std::vector<std::string> userIds);
    std::vector<std::pair<uint64_t, std::vector<DirectoryUser>>> takeFound();

private:
    Directory& directory_;
    std::string address_;
    uint64_t lastPublishMs_ = 0;
    bool published_ = false;
    std::shared_ptr<const std::vector<DirectoryServer>> view_;
    // The other servers' rooms as last read: space -> name -> (room, server).
    std::map<std::string, std::map<std::string, std::pair<DirectoryRoom, std::string>>> remote_;
    std::map<std::string, uint32_t> expected_; // clients sent on to each server since the read
    bool draining_ = false;
};

// A room list entry as the client reads it.
Value roomListEntry(const DirectoryRoom& room, bool removed);
// Whether join-random may pick the room: open, visible, not full, no password, of the size
// asked for (0: any), and every expected property among its listed ones with that value.
bool joinableAtRandom(const DirectoryRoom& room, const Table& expected, uint8_t maxPlayers);

} // namespace Zerk::Net
