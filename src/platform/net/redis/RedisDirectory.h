#pragma once

#include "platform/core/Log.h"
#include "platform/net/directory/Directory.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

struct redisContext;

namespace Zerk::Net {

struct RedisAddress {
    std::string host; // empty for a unix socket
    int port = 6379;
    std::string socket;
};

// "redis://HOST[:PORT]" or "unix:PATH". False, with the reason, for anything else.
bool parseRedisAddress(const std::string& text, RedisAddress& out, std::string* error);

struct RedisDirectoryOptions {
    uint64_t intervalMs = 500; // between two exchanges with Redis
    uint64_t ttlMs = 3000;     // a server entry not written again within this expires
    // Users are many and move seldom: each is written when it arrives or changes room, and all
    // every so many exchanges, with a time to live that many times the servers'. A friend who
    // left shows online that much longer.
    uint32_t userEvery = 4;
    uint64_t timeoutMs = 500; // connect and each command
};

// The directory in Redis. Keys (all expire unless written again within the time to live):
//   zerk:server:<address>  the server's entry with its rooms (encodeServer)
//   zerk:user:<userId>     where a user plays (encodeUser)
//   zerk:servers           the set of server addresses; readers drop those whose entry expired
// A worker thread does every exchange, so a slow or lost Redis never holds up the rooms: while it
// cannot be reached, servers() is null and the room server plays alone. Losing and regaining it
// are logged once each; an entry that does not parse is skipped with one line per key.
class RedisDirectory final : public Directory {
public:
    RedisDirectory(RedisAddress address, Log& log, RedisDirectoryOptions options = {});
    // Takes this server's entry out of the directory, when it can, and stops the worker.
    ~RedisDirectory() override;
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

    void publish(DirectoryServer self, std::vector<DirectoryUser> users) override;
    std::shared_ptr<const std::vector<DirectoryServer>> servers() const override;
    void findUsers(uint64_t ticket, std::vector<std::string> userIds) override;
    std::vector<std::pair<uint64_t, std::vector<DirectoryUser>>> takeFound() override;

private:
    struct Published {
        DirectoryServer self;
        std::vector<DirectoryUser> users;
    };
    using Lookup = std::pair<uint64_t, std::vector<std::string>>;

    void run();
    bool connect();
    void disconnect(const std::string& why);
    bool exchange(const Published& mine, std::vector<Lookup>& lookups);
    bool readServers(std::vector<DirectoryServer>& out);
    void withdraw(const Published& mine);
    std::string describe() const;

    RedisAddress address_;
    Log& log_;
    RedisDirectoryOptions options_;
    redisContext* context_ = nullptr; // the worker's own
    bool everReached_ = false;
    bool reportedDown_ = false;
    uint64_t exchanges_ = 0;                   // with a server entry written
    std::map<std::string, std::string> users_; // user id -> room, as last written
    std::set<std::string> reportedBad_;        // keys whose entry did not parse, logged once

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::optional<Published> published_;
    std::vector<Lookup> lookups_;
    std::vector<std::pair<uint64_t, std::vector<DirectoryUser>>> found_;
    std::shared_ptr<const std::vector<DirectoryServer>> servers_;
    std::thread worker_;
};

} // namespace Zerk::Net
