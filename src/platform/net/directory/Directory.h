#pragma once

#include "platform/net/wire/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Zerk::Net {

// A room as the room list shows it to every server of its region: the lobby-listed properties,
// never the password.
struct DirectoryRoom {
    std::string name;
    bool open = true;
    bool visible = true;
    int32_t players = 0;
    uint8_t maxPlayers = 0;
    bool hasPassword = false;
    uint64_t serial =
        0; // the order rooms were opened in on their server (join-random takes the oldest)
    Table listed;
};

// One zerk-server process: where clients reach it, what it serves, how loaded it is, its rooms.
struct DirectoryServer {
    std::string address; // HOST:PORT as clients reach it; the server's id in the directory
    std::vector<std::string> regions;
    uint32_t clients = 0;
    uint32_t maxClients = 0;
    std::map<std::string, std::vector<DirectoryRoom>> rooms; // by space ("region/version")
    bool draining = false; // stopping: its rooms play on, new rooms go elsewhere
};

// Where a user plays: its server, and its room when that room is visible and has no password.
struct DirectoryUser {
    std::string userId;
    std::string server; // empty: not online on any server
    std::string room;
};

// The directory many room servers share. The room server hands it its own entry now and then and
// reads back the others; an implementation does its I/O on its own schedule and never blocks the
// caller, so rooms keep playing whatever happens to the store behind it.
class Directory {
public:
    virtual ~Directory() = default;
    // This server's entry and its users as of now; the newest one given is what gets written.
    virtual void publish(DirectoryServer self, std::vector<DirectoryUser> users) = 0;
    // Every server as last read, this one included; null while the directory cannot be reached.
    virtual std::shared_ptr<const std::vector<DirectoryServer>> servers() const = 0;
    // Asks where users play. The answer comes back through takeFound() under the same ticket;
    // users the directory does not know (or all, when it cannot be reached) come back offline.
    virtual void findUsers(uint64_t ticket, std::vector<std::string> userIds) = 0;
    virtual std::vector<std::pair<uint64_t, std::vector<DirectoryUser>>> takeFound() = 0;
};

// The stored form of the entries: the wire codec's tagged values with limits of their own, so an
// entry is read with every length checked. Decoding fails with the reason for anything else.
Bytes encodeServer(const DirectoryServer& server);
bool decodeServer(std::span<const uint8_t> data, DirectoryServer& out, std::string& why);
Bytes encodeUser(const DirectoryUser& user);
bool decodeUser(std::span<const uint8_t> data, DirectoryUser& out, std::string& why);

} // namespace Zerk::Net
