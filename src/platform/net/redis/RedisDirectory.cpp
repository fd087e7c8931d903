/*
 * Shares servers and the rooms of their users through Redis, with the network traffic kept on one
 * worker thread. Callers leave work and collect results under mutex_: publish() sets the snapshot
 * to write, findUsers() queues look-ups, servers() and takeFound() hand back what came in. run()
 * wakes at each interval or for a look-up, connects if needed and calls exchange(), which writes,
 * looks up users and rereads the server list. Entries carry a time to live, so a server that stops
 * writing drops out. The connection belongs to the worker; the destructor frees it only after the
 * join.
 */
#include "platform/net/redis/RedisDirectory.h"

#include <chrono>
#include <csignal>
#include <string_view>
#include <utility>

#include <hiredis.h>

namespace Zerk::Net {

namespace {

const std::string kServers = "zerk:servers";
const std::string kServerKey = "zerk:server:";
const std::string kUserKey = "zerk:user:";

timeval toTimeval(uint64_t ms) {
    // The microseconds part must stay below a million, hence the split: 1500 ms becomes 1 s and
    // 500000 us.
    return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
}

struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Commands sent together and their replies read in order: one round trip per exchange. Every
// argument travels with its length, so a name from a client is data, never part of a command.
class Pipeline {
public:
    explicit Pipeline(redisContext* c) : c_(c) {}
    void add(std::initializer_list<std::string_view> args) { add(std::vector(args)); }
    // The views need to live only for this call, because hiredis copies the arguments into its
    // output buffer. Nothing is sent until a reply is first asked for, which writes out all that
    // was queued.
    void add(const std::vector<std::string_view>& args) {
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (std::string_view a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        if (redisAppendCommandArgv(c_, static_cast<int>(argv.size()), argv.data(),
                                   lengths.data()) == REDIS_OK)
            ++pending_;
        else
            failed_ = true;
    }
    // The next reply; null when the connection failed (an error reply is returned as such).
    Reply next() {
        if (failed_ || pending_ == 0)
            return nullptr;
        void* r = nullptr;
        --pending_;
        if (redisGetReply(c_, &r) != REDIS_OK || !r) {
            failed_ = true;
            return nullptr;
        }
        return Reply(static_cast<redisReply*>(r));
    }
    // Reads the next `count` replies (all that are left by default); false when any was
    // missing or an error.
    bool drain(int count = -1) {
        bool ok = !failed_;
        for (int i = 0; pending_ > 0 && i != count; ++i) {
            Reply r = next();
            ok = ok && r && r->type != REDIS_REPLY_ERROR;
        }
        return ok && !failed_;
    }
    bool failed() const { return failed_; }

private:
    redisContext* c_;
    int pending_ = 0;
    bool failed_ = false;
};

std::string_view bytes(const Bytes& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

std::span<const uint8_t> bytes(const redisReply& r) {
    return {reinterpret_cast<const uint8_t*>(r.str), r.len};
}

} // namespace

bool parseRedisAddress(const std::string& text, RedisAddress& out, std::string* error) {
    auto bad = [&](const std::string& why) {
        if (error)
            *error = fmt::format("'{}': {}", text, why);
        return false;
    };
    out = RedisAddress{};
    if (text.rfind("unix:", 0) == 0) {
        out.socket = text.substr(5);
        return out.socket.empty() ? bad("no socket path after unix:") : true;
    }
    const std::string scheme = "redis://";
    if (text.rfind(scheme, 0) != 0)
        return bad("expected redis://HOST[:PORT] or unix:PATH");
    std::string rest = text.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    size_t colon = rest.rfind(':');
    // With no colon this is npos, so the whole rest is the host and the port keeps its default.
    out.host = rest.substr(0, colon);
    if (out.host.empty() || out.host.find_first_of("/@") != std::string::npos)
        return bad("no host, or a path or user in it");
    if (colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        // The length and digit checks come first so that std::stoi neither throws nor overflows:
        // it sees 99999 at most.
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) == 0 ||
            std::stoi(port) > 65535)
            return bad("the port is not a number from 1 to 65535");
        out.port = std::stoi(port);
    }
    return true;
}

RedisDirectory::RedisDirectory(RedisAddress address, Log& log, RedisDirectoryOptions options)
    : address_(std::move(address)), log_(log), options_(options), worker_([this] { run(); }) {}

RedisDirectory::~RedisDirectory() {
    {
        // The flag is set under the lock so the worker cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
    if (context_)
        redisFree(context_);
}

std::string RedisDirectory::describe() const {
    return address_.socket.empty() ? fmt::format("redis://{}:{}", address_.host, address_.port)
                                   : "unix:" + address_.socket;
}

// Replaces the previous snapshot without waking the worker, which picks it up at its next
// interval. The snapshot is kept after use, so it is written again each interval and its entries
// stay alive without a new call.
void RedisDirectory::publish(DirectoryServer self, std::vector<DirectoryUser> users) {
    std::lock_guard lock(mutex_);
    published_ = Published{std::move(self), std::move(users)};
}

// The list is replaced as a whole and not changed after it is set, so a caller can go on reading
// its copy of the pointer without the lock. Null until a first read succeeds, and again while
// Redis does not answer.
std::shared_ptr<const std::vector<DirectoryServer>> RedisDirectory::servers() const {
    std::lock_guard lock(mutex_);
    return servers_;
}

void RedisDirectory::findUsers(uint64_t ticket, std::vector<std::string> userIds) {
    {
        std::lock_guard lock(mutex_);
        lookups_.emplace_back(ticket, std::move(userIds));
    }
    wake_.notify_all();
}

// Hands over the results and leaves the queue empty, so each result is given out once. The ticket
// is what ties it to its findUsers() call.
std::vector<std::pair<uint64_t, std::vector<DirectoryUser>>> RedisDirectory::takeFound() {
    std::lock_guard lock(mutex_);
    return std::exchange(found_, {});
}

void RedisDirectory::run() {
    using namespace std::chrono;
    // A write to a Redis that went away fails with EPIPE here instead of ending the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    auto next = steady_clock::now();
    for (;;) {
        std::optional<Published> mine;
        std::vector<Lookup> lookups;
        bool stop = false;
        {
            // The lock covers only the wait and the copying; no network call is made under it, so
            // callers are not held up by a slow Redis.
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, next, [&] { return stopping_ || !lookups_.empty(); });
            stop = stopping_;
            mine = published_;
            lookups = std::exchange(lookups_, {});
        }
        if (stop) {
            // No connection is opened just to withdraw, so shutdown does not wait on an
            // unreachable Redis; the entries then lapse by their time to live.
            if (mine && context_)
                withdraw(*mine);
            return;
        }
        bool due = steady_clock::now() >= next;
        // Counted from now and not from the old `next`, so a slow exchange is not followed by a
        // burst of catch-up rounds.
        if (due)
            next = steady_clock::now() + milliseconds(options_.intervalMs);
        bool reached = context_ || connect();
        // A wake-up for a look-up alone passes an empty snapshot, which makes exchange() skip the
        // writes. When exchange() returns false it has already closed the connection, so the next
        // round connects anew.
        if (reached && !exchange(due && mine ? *mine : Published{}, lookups))
            reached = false;
        if (!reached) {
            // No answer: every look-up comes back offline rather than waiting.
            std::vector<std::pair<uint64_t, std::vector<DirectoryUser>>> offline;
            // exchange() only copies from the look-ups and stores its results at the very end, so
            // after a failure the ids are still whole here and no ticket has been answered yet.
            for (auto& [ticket, ids] : lookups) {
                std::vector<DirectoryUser> users;
                for (auto& id : ids)
                    users.push_back(DirectoryUser{std::move(id), {}, {}});
                offline.emplace_back(ticket, std::move(users));
            }
            std::lock_guard lock(mutex_);
            servers_.reset();
            for (auto& f : offline)
                found_.push_back(std::move(f));
        }
    }
}

bool RedisDirectory::connect() {
    timeval tv = toTimeval(options_.timeoutMs);
    redisContext* c = address_.socket.empty()
                          ? redisConnectWithTimeout(address_.host.c_str(), address_.port, tv)
                          : redisConnectUnixWithTimeout(address_.socket.c_str(), tv);
    if (!c || c->err) {
        std::string why = c ? c->errstr : "out of memory";
        if (c)
            redisFree(c);
        // Logged once per outage, since a new attempt is made on every wake-up. disconnect() sets
        // the same flag, so a lost connection and the failed attempts after it give one warning.
        if (!reportedDown_) {
            reportedDown_ = true;
            log_.warning("[Room Directory] cannot reach {} ({}): the rooms of this server play "
                         "on, listed here only, until it answers",
                         describe(), why);
        }
        return false;
    }
    // The timeout given above covers connecting only; this one bounds each later read and write,
    // so a Redis that hangs cannot hold the worker for good.
    redisSetTimeout(c, tv);
    context_ = c;
    if (reportedDown_ || !everReached_)
        log_.info("[Room Directory] {} {}", everReached_ ? "reached again" : "reached", describe());
    everReached_ = true;
    reportedDown_ = false;
    return true;
}

// Needs an open context_. Also used when the connection still works but a reply was not as
// expected: closing it discards replies not yet read, so the next exchange starts in step.
void RedisDirectory::disconnect(const std::string& why) {
    if (!reportedDown_) {
        reportedDown_ = true;
        log_.warning("[Room Directory] lost {} ({}): the rooms of this server play on, listed "
                     "here only, until it answers again",
                     describe(), why);
    }
    redisFree(context_);
    context_ = nullptr;
    users_.clear(); // all written again once it answers
}

bool RedisDirectory::exchange(const Published& mine, std::vector<Lookup>& lookups) {
    const std::string ttl = std::to_string(options_.ttlMs);
    // Unchanged users are rewritten only every userEvery-th publishing exchange, so their entries
    // must live that much longer: with a ttlMs of 6000 and a userEvery of 5, the server's entry
    // lives 6 s and a user's 30 s. A userEvery of 0 counts as 1, here and in the modulo below.
    const std::string userTtl = std::to_string(options_.ttlMs * std::max(1u, options_.userEvery));
    Pipeline p(context_);
    // Writes: this server's entry and its users, each with its time to live.
    std::vector<std::string> keys;
    std::vector<Bytes> values;
    if (!mine.self.address.empty()) {
        keys.push_back(kServerKey + mine.self.address);
        values.push_back(encodeServer(mine.self));
        bool all = exchanges_++ % std::max(1u, options_.userEvery) == 0;
        std::map<std::string, std::string> written;
        for (const DirectoryUser& u : mine.users) {
            auto before = users_.find(u.userId);
            // Between full rounds only new users and those whose room changed are written. A user
            // who left is not deleted here; the key runs out by itself.
            if (all || before == users_.end() || before->second != u.room) {
                keys.push_back(kUserKey + u.userId);
                values.push_back(encodeUser(u));
            }
            written.emplace(u.userId, u.room);
        }
        // Recorded before Redis has confirmed the writes; that holds because a failed write leads
        // to disconnect(), which clears users_ and so has everyone written again.
        users_ = std::move(written);
        // The server's own key was pushed first, so index 0 is the one that takes the shorter time
        // to live.
        for (size_t i = 0; i < keys.size(); ++i)
            p.add({"SET", keys[i], bytes(values[i]), "PX", i == 0 ? ttl : userTtl});
        // Added after its entry is set: a reader that finds an address in the set with no entry
        // behind it removes the address.
        p.add({"SADD", kServers, mine.self.address});
    }
    // Look-ups asked for since the last exchange.
    std::vector<std::vector<std::string>> userKeys;
    for (const auto& [ticket, ids] : lookups) {
        // A look-up without ids still gets its empty list, so userKeys[i] stays in line with
        // lookups[i]. It sends no MGET, as Redis refuses one without keys, and the reading loop
        // below likewise expects no reply for it.
        std::vector<std::string>& k = userKeys.emplace_back();
        for (const std::string& id : ids)
            k.push_back(kUserKey + id);
        if (k.empty())
            continue;
        std::vector<std::string_view> args{"MGET"};
        args.insert(args.end(), k.begin(), k.end());
        p.add(args);
    }
    // Reads just the replies to the writes, one per SET and one for the SADD: the server and three
    // users make 4 keys and 5 replies. The MGET replies stay queued for the loop below.
    bool writes = p.drain(mine.self.address.empty() ? 0 : static_cast<int>(keys.size()) + 1);
    if (!writes) {
        disconnect(context_->err ? context_->errstr : "a write was refused");
        return false;
    }
    std::vector<std::pair<uint64_t, std::vector<DirectoryUser>>> found;
    for (size_t i = 0; i < lookups.size(); ++i) {
        // Every id starts out offline and is overwritten only by a good entry, so the answer keeps
        // the order and number of the ids asked for, even where a key is missing or the reply is
        // an error.
        std::vector<DirectoryUser> users;
        for (const std::string& id : lookups[i].second)
            users.push_back(DirectoryUser{id, {}, {}});
        if (!users.empty()) {
            Reply r = p.next();
            if (!r) {
                disconnect(context_->err ? context_->errstr : "no answer");
                return false;
            }
            for (size_t u = 0; r->type == REDIS_REPLY_ARRAY && u < r->elements && u < users.size();
                 ++u) {
                const redisReply* e = r->element[u];
                if (e->type != REDIS_REPLY_STRING)
                    continue;
                DirectoryUser read;
                std::string why;
                const std::string& key = userKeys[i][u];
                if (!decodeUser(bytes(*e), read, why) || read.userId != users[u].userId) {
                    // A bad entry is logged once, not on every look-up; a good read of the same
                    // key clears the mark, so a later relapse is logged again.
                    if (reportedBad_.insert(key).second)
                        log_.warning("[Room Directory] skipped the entry '{}': {}", key,
                                     why.empty() ? "it names another user" : why);
                    continue;
                }
                reportedBad_.erase(key);
                users[u] = std::move(read);
            }
        }
        found.emplace_back(lookups[i].first, std::move(users));
    }
    std::shared_ptr<std::vector<DirectoryServer>> servers;
    // A round that only serves look-ups leaves the server list as it is, unless there is none yet.
    // The test needs no lock because only this thread changes servers_.
    if (!mine.self.address.empty() || servers_ == nullptr) {
        servers = std::make_shared<std::vector<DirectoryServer>>();
        if (!readServers(*servers))
            return false;
    }
    // Results are published together and last, after every step that can fail.
    std::lock_guard lock(mutex_);
    if (servers)
        servers_ = std::move(servers);
    for (auto& f : found)
        found_.push_back(std::move(f));
    return true;
}

bool RedisDirectory::readServers(std::vector<DirectoryServer>& out) {
    // This takes the next reply on the connection, so every reply to earlier commands must have
    // been read by now.
    Reply members(
        static_cast<redisReply*>(redisCommand(context_, "SMEMBERS %s", kServers.c_str())));
    if (!members || members->type != REDIS_REPLY_ARRAY) {
        disconnect(context_->err ? context_->errstr : "the server set is not a set");
        return false;
    }
    std::vector<std::string> addresses;
    for (size_t i = 0; i < members->elements; ++i)
        if (members->element[i]->type == REDIS_REPLY_STRING)
            addresses.emplace_back(members->element[i]->str, members->element[i]->len);
    // An empty set is a valid result, and an MGET without keys would be an error.
    if (addresses.empty())
        return true;
    std::vector<std::string> keys;
    for (const std::string& a : addresses)
        keys.push_back(kServerKey + a);
    // Replies come in the order of the keys, so entries, keys and addresses share one index from
    // here on.
    std::vector<std::string_view> args{"MGET"};
    args.insert(args.end(), keys.begin(), keys.end());
    Pipeline p(context_);
    p.add(args);
    Reply entries = p.next();
    if (!entries || entries->type != REDIS_REPLY_ARRAY) {
        disconnect(context_->err ? context_->errstr : "no answer to the entries");
        return false;
    }
    Pipeline gone(context_);
    for (size_t i = 0; i < entries->elements && i < keys.size(); ++i) {
        const redisReply* e = entries->element[i];
        // If that server writes again, its next SADD puts the address back.
        if (e->type != REDIS_REPLY_STRING) {
            // Expired: the server stopped writing it, so it leaves the set too.
            gone.add({"SREM", kServers, addresses[i]});
            reportedBad_.erase(keys[i]);
            continue;
        }
        DirectoryServer s;
        std::string why;
        // The entry must name the address it is stored under, or one server could be listed in
        // place of another.
        if (!decodeServer(bytes(*e), s, why) || s.address != addresses[i]) {
            if (reportedBad_.insert(keys[i]).second)
                log_.warning("[Room Directory] skipped the entry '{}': {}", keys[i],
                             why.empty() ? "it names another address" : why);
            continue;
        }
        reportedBad_.erase(keys[i]);
        out.push_back(std::move(s));
    }
    // An error reply to a removal is let pass: drain() gives false but failed() does not, and the
    // list just read is kept.
    if (!gone.drain() && gone.failed()) {
        disconnect(context_->err ? context_->errstr : "no answer");
        return false;
    }
    return true;
}

// Runs on the worker as its last step, with the connection open. Deleting the keys lets other
// servers see this one go without waiting for the times to live, which for users can be several
// times longer.
void RedisDirectory::withdraw(const Published& mine) {
    if (mine.self.address.empty())
        return;
    Pipeline p(context_);
    p.add({"DEL", kServerKey + mine.self.address});
    p.add({"SREM", kServers, mine.self.address});
    for (const DirectoryUser& u : mine.users)
        p.add({"DEL", kUserKey + u.userId});
    p.drain();
}

} // namespace Zerk::Net
