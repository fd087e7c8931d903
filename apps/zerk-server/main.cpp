// zerk-server: the room service over UDP. Regions, lobby, room list, rooms, relay, caching and the
// friends look-up all live in the server core (platform/net/RoomServer); this file is the loop
// around it: the socket, the clock, the stats line and a clean stop on SIGINT or SIGTERM (after
// draining the rooms, when asked to).
#include "platform/core/Log.h"
#include "platform/net/link/EnetLink.h"
#include "platform/net/redis/RedisDirectory.h"
#include "platform/net/server/RoomServer.h"

// GCC 12 at -O2 sees a null string inside CLI11's split() (CLI/StringTools.hpp, emplace_back of
// an empty string) where there is none: that one diagnostic is off for CLI11's code alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop
#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

using namespace Zerk;
using namespace Zerk::Net;

namespace {

// Cuts the text at commas and drops empty tokens, so "eu,,us," gives eu and us, while "," gives an
// empty list, which main refuses. Tokens are not trimmed: a space typed after a comma stays in the
// token.
std::vector<std::string> splitRegions(const std::string& text) {
    std::vector<std::string> regions;
    std::stringstream in(text);
    std::string token;
    while (std::getline(in, token, ','))
        if (!token.empty())
            regions.push_back(token);
    return regions;
}

// Signals are taken synchronously: blocked here, then polled by the loop, so no handler and no
// global flag are needed.
sigset_t blockStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // The mask belongs to the calling thread and is inherited by threads started afterwards. main
    // therefore calls this before it opens the link or the directory: a signal delivered to a
    // thread that has it unblocked would end the process by its default action.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

// Takes one pending stop signal without waiting. With none pending sigtimedwait returns -1, so
// signal is overwritten by each call and holds a number just for the pass that took one. Two
// SIGTERMs arriving between two calls count as one, since standard signals do not queue.
bool stopRequested(const sigset_t& set, int& signal) {
    timespec now{0, 0};
    signal = sigtimedwait(&set, nullptr, &now);
    return signal > 0;
}

// Tests the larger unit first: 2500000 gives 2.5M, 45300 gives 45.3k and 870 gives 870. Below a
// thousand the fraction is rounded away, so 0.4 a second shows as 0.
std::string rate(double perSecond) {
    if (perSecond >= 1e6)
        return fmt::format("{:.1f}M", perSecond / 1e6);
    if (perSecond >= 1e3)
        return fmt::format("{:.1f}k", perSecond / 1e3);
    return fmt::format("{:.0f}", perSecond);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"zerk-server: the Zerk room service"};
    std::string listen = "127.0.0.1:27500";
    std::string regions = "eu";
    std::string logLevel = "info";
    ServerConfig config;
    std::string directoryUrl;
    std::string publicAddress;
    double statsInterval = 0;
    uint32_t tickMs = 0;
    double drainSeconds = 0;
    app.add_option("--listen", listen, "address and port to serve (HOST:PORT)")
        ->capture_default_str();
    app.add_option("--regions", regions, "region tokens served, comma-separated")
        ->capture_default_str();
    app.add_option("--directory", directoryUrl,
                   "room directory shared with other zerk-server processes (redis://HOST:PORT or "
                   "unix:PATH); without it this server works alone");
    app.add_option("--public-address", publicAddress,
                   "HOST:PORT other servers send clients to (default: the --listen address with "
                   "the port bound)");
    // These options write straight into config, so the values ServerConfig starts with are the
    // defaults. capture_default_str copies the current value into the help text, which is why it
    // is called before the parse.
    app.add_option("--max-rooms", config.maxRooms, "rooms open at once")->capture_default_str();
    app.add_option("--max-clients", config.maxClients, "connections at once")
        ->capture_default_str();
    // What one client may cost the others.
    app.add_option("--max-objects-per-player", config.maxObjectsPerPlayer,
                   "networked objects one player may own at once")
        ->capture_default_str();
    app.add_option("--max-room-objects", config.maxRoomObjects,
                   "room objects (bots, pickups) a room may hold at once")
        ->capture_default_str();
    app.add_option("--max-view-blocks", config.maxViewBlocksPerPlayer,
                   "blocks of view ids granted to one player in one room")
        ->capture_default_str();
    app.add_option("--max-cached-per-player", config.maxCachedPerPlayer,
                   "events and buffered calls one player may keep in its room's cache")
        ->capture_default_str();
    app.add_option("--max-cached-bytes-per-player", config.maxCachedBytesPerPlayer,
                   "bytes one player may keep in its room's cache")
        ->capture_default_str();
    app.add_option("--max-voice-frame-bytes", config.maxVoiceFrameBytes,
                   "largest voice frame relayed (one Opus frame with its header)")
        ->capture_default_str();
    app.add_option("--master-silence-ms", config.masterSilenceMs,
                   "a master client not heard from for this long hands its role on; 0 keeps it "
                   "until it leaves")
        ->capture_default_str();
    app.add_option("--hello-timeout-ms", config.helloTimeoutMs,
                   "a connection that has not said hello by then is closed")
        ->capture_default_str();
    app.add_option("--max-connections-per-address", config.maxConnectionsPerAddress,
                   "connections from one IP address at once; 0 for no limit")
        ->capture_default_str();
    app.add_option("--free-password-guesses", config.freePasswordGuesses,
                   "wrong room passwords from one address before it has to wait")
        ->capture_default_str();
    app.add_option("--password-backoff-ms", config.passwordBackoffMs,
                   "first wait after the free guesses; doubles with each further wrong password")
        ->capture_default_str();
    app.add_option("--max-password-backoff-ms", config.maxPasswordBackoffMs,
                   "longest wait between two password checks for one address")
        ->capture_default_str();
    app.add_option("--log-level", logLevel, "debug, info, warning, error or off")
        ->capture_default_str();
    app.add_option("--stats-interval", statsInterval,
                   "seconds between stats lines (clients, rooms, messages and bytes per second); "
                   "0 for none")
        ->capture_default_str();
    app.add_option("--tick-ms", tickMs,
                   "least time between two sends; 0 sends after each burst of input")
        ->capture_default_str();
    app.add_option("--drain-seconds", drainSeconds,
                   "on SIGTERM, open no new rooms and let the running ones play on for up to this "
                   "long, stopping when the last one closes (SIGINT or a second SIGTERM stops at "
                   "once); 0 stops at once")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 86400.0));
    CLI11_PARSE(app, argc, argv);

    Log log("zerk-server");
    LogLevel level;
    // The exit codes tell failures apart: 2 for an option value refused here or further down, 1
    // for a link that could not be opened.
    if (!parseLogLevel(logLevel, level)) {
        log.error("[Room Server] --log-level '{}' is not one of debug, info, warning, error, off",
                  logLevel);
        return 2;
    }
    log.setLevel(level);
    config.regions = splitRegions(regions);
    if (config.regions.empty()) {
        log.error("[Room Server] --regions names no region");
        return 2;
    }
    Endpoint at;
    std::string error;
    if (!parseEndpoint(listen, at, &error)) {
        log.error("[Room Server] --listen: {}", error);
        return 2;
    }
    RedisAddress redis;
    if (!directoryUrl.empty() && !parseRedisAddress(directoryUrl, redis, &error)) {
        log.error("[Room Server] --directory {}", error);
        return 2;
    }
    sigset_t stopSignals = blockStopSignals();
    auto link = EnetServerLink::listen(at, config.maxClients + 16, &error);
    if (!link) {
        log.error("[Room Server] {}", error);
        return 1;
    }
    RoomServer server(*link, log, config);
    log.info("[Room Server] listening on {}:{} for regions {}", at.host, link->port(), regions);
    std::unique_ptr<RedisDirectory> directory;
    // This comes after listening because the default public address needs link->port(), the port
    // really bound. It comes before the loop, so the server has its directory before the first
    // client event is handled.
    if (!directoryUrl.empty()) {
        if (publicAddress.empty()) {
            if (at.host == "0.0.0.0" || at.host.empty()) {
                log.error("[Room Server] --directory needs --public-address when listening on "
                          "every interface");
                return 2;
            }
            publicAddress = fmt::format("{}:{}", at.host, link->port());
        }
        // Parsed for its form alone: reachable is not used again, and useDirectory gets the text.
        Endpoint reachable;
        if (!parseEndpoint(publicAddress, reachable, &error)) {
            log.error("[Room Server] --public-address: {}", error);
            return 2;
        }
        directory = std::make_unique<RedisDirectory>(redis, log);
        server.useDirectory(*directory, publicAddress);
    }

    using Clock = std::chrono::steady_clock;
    // Times are milliseconds since this point. A steady clock does not jump when the system time
    // is set, so the unsigned differences taken below cannot wrap around.
    const auto start = Clock::now();
    auto elapsedMs = [&] {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    };
    uint64_t lastSend = 0;
    uint64_t lastStats = 0;
    ServerStats before = server.stats();
    int signal = 0;
    bool draining = false;
    uint64_t drainUntil = 0;
    auto handle = [&](const LinkEvent& event) {
        switch (event.kind) {
        case LinkEvent::Kind::Connected:
            server.onConnected(event.peer, event.address);
            break;
        case LinkEvent::Kind::Disconnected:
            server.onDisconnected(event.peer);
            break;
        case LinkEvent::Kind::Received:
            server.onReceived(event.peer, event.channel, event.data);
            break;
        }
    };
    // Order of one pass: stop signal, end of a drain, incoming events, update, stats. Input comes
    // before the update, so what a client has just sent can be answered in the same pass.
    for (;;) {
        if (stopRequested(stopSignals, signal)) {
            // SIGINT, SIGTERM without a drain time, and a second SIGTERM during a drain leave the
            // loop at once. What remains is the first SIGTERM with a drain time, which starts the
            // drain and goes on serving.
            if (signal != SIGTERM || drainSeconds <= 0 || draining)
                break;
            draining = true;
            // With --drain-seconds 1.5, a signal taken at 20000 ms gives a limit of 21500 ms.
            drainUntil = elapsedMs() + static_cast<uint64_t>(drainSeconds * 1000);
            server.drain();
        }
        // Also reached in the pass that starts the drain, so a server without rooms stops right
        // away.
        if (draining && (server.stats().rooms == 0 || elapsedMs() >= drainUntil)) {
            log.info("[Room Server] drained: {}",
                     server.stats().rooms == 0 ? "the last room closed" : "the drain time ran out");
            break;
        }
        LinkEvent event;
        if (tickMs == 0) {
            // Send after each burst of input: lowest latency, one wake-up per burst.
            if (link->wait(event, 1)) {
                // The first event came from wait, so it is handled before poll fetches the next
                // one; a plain while loop on poll would overwrite it.
                do
                    handle(event);
                while (link->poll(event));
            }
        } else {
            // Sleep to the next tick, then take everything that came meanwhile and answer it in
            // one send: fewer wake-ups and fuller datagrams for up to a tick of latency.
            uint64_t next = lastSend + tickMs;
            // With a tick of 20 ms and the last send at 100, a pass that gets here at 107 sleeps
            // 13 ms and one at 125 does not sleep. The test also keeps the unsigned subtraction
            // from wrapping. Blocked signals do not cut the sleep short, so a stop is noticed
            // after it.
            uint64_t now = elapsedMs();
            if (now < next)
                std::this_thread::sleep_for(std::chrono::milliseconds(next - now));
            while (link->poll(event))
                handle(event);
        }
        uint64_t now = elapsedMs();
        // With a tick of 0 this holds on every pass, so update is given the time even when nothing
        // arrived.
        if (now - lastSend >= tickMs) {
            server.update(now);
            lastSend = now;
        }
        if (statsInterval > 0 && now - lastStats >= static_cast<uint64_t>(statsInterval * 1000)) {
            ServerStats s = server.stats();
            // Divides by the time that really passed, since a pass can come late: 5000 messages
            // over 2.5 s are shown as 2.0k a second even when the interval asked for was 2 s.
            double dt = static_cast<double>(now - lastStats) / 1000.0;
            log.info("[Room Server] {} clients, {} rooms, messages {}/s in {}/s out, bytes "
                     "{}/s in {}/s out, {}/s datagrams out",
                     s.clients, s.rooms, rate((s.messagesIn - before.messagesIn) / dt),
                     rate((s.messagesOut - before.messagesOut) / dt),
                     rate((s.bytesIn - before.bytesIn) / dt),
                     rate((s.bytesOut - before.bytesOut) / dt),
                     rate((s.datagramsOut - before.datagramsOut) / dt));
            before = s;
            lastStats = now;
        }
    }
    // signal is above 0 when the pass that left the loop took a signal, and -1 when the drain
    // ended on a later pass.
    log.info("[Room Server] stopping ({}): closing {} connections",
             signal > 0 ? strsignal(signal) : "drained", server.stats().clients);
    server.shutdown();
    // Give the disconnects a moment to reach the clients, bounded.
    auto deadline = elapsedMs() + 500;
    LinkEvent event;
    // Ends as soon as no client is counted, or after 500 ms when some peer does not answer.
    // Disconnects are passed on so that the server can take those clients off its count; messages
    // that still arrive are dropped.
    while (server.stats().clients > 0 && elapsedMs() < deadline) {
        if (link->wait(event, 10) && event.kind == LinkEvent::Kind::Disconnected)
            server.onDisconnected(event.peer);
    }
    log.info("[Room Server] stopped");
    return 0;
}
