// lossy-proxy: a UDP relay between clients and one server that delays, jitters and drops each
// datagram independently in each direction, from a seed, so process tests can play over a bad
// connection where the kernel's network emulation is not available. Every client address gets
// its own socket towards the server, so the server sees one peer per client as it would without
// the relay. It serves and forwards on loopback only, prints its address once it listens, and a
// line of counts every --stats-interval seconds and when it stops (SIGINT, SIGTERM).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// At this cap flowFor turns a new client address away, and its datagrams vanish without a draw or
// a count until an idle flow frees a slot.
constexpr size_t kMaxFlows = 64;
constexpr int64_t kFlowIdleUs = 30'000'000;
// Above the largest UDP payload IPv4 can carry (65507 bytes), so a read does not truncate a
// datagram.
constexpr size_t kMaxDatagram = 65536;

// What one direction of the wire does to a datagram.
struct Impairment {
    double loss = 0;     // probability, 0..1
    double delayMs = 0;  // one way
    double jitterMs = 0; // the delay varies uniformly within +- this
};

// One direction's settings, generator and counters. Both counters move when the fate is drawn, not
// when the datagram leaves, so one still waiting in the queue already counts as forwarded.
struct Direction {
    Impairment wire;
    std::mt19937_64 random;
    uint64_t forwarded = 0;
    uint64_t dropped = 0;
    // The delay this datagram gets, or a negative value when it is lost.
    int64_t draw() {
        // The draw lies in [0, 1), so a loss of 0 drops nothing and a loss of 1 drops everything.
        // With 0.2, a draw of 0.13 loses the datagram and 0.2 keeps it.
        if (std::uniform_real_distribution<double>(0, 1)(random) < wire.loss) {
            ++dropped;
            return -1;
        }
        ++forwarded;
        // A lost datagram, or a wire without jitter, takes no second number from the generator, so
        // turning jitter on also changes which later datagrams the same seed loses.
        const double jitter =
            wire.jitterMs > 0
                ? std::uniform_real_distribution<double>(-wire.jitterMs, wire.jitterMs)(random)
                : 0.0;
        // Milliseconds become microseconds: 150 with a jitter of -12.5 gives 137500. The floor at
        // 0 matters when jitter exceeds the delay: 10 with -20 would come out negative, which the
        // caller reads as lost.
        return static_cast<int64_t>(std::max(0.0, wire.delayMs + jitter) * 1000.0);
    }
};

// A plain record that does not close its socket: whoever removes a flow from the map must close
// `upstream` first.
struct Flow {
    sockaddr_in client{};
    int upstream = -1; // connected to the server
    int64_t lastUs = 0;
};

// A datagram waiting for its time. It holds its own bytes because the read buffer is reused, and a
// flow key rather than a pointer because the flow may be gone by then.
struct Due {
    int64_t atUs = 0;
    uint64_t order = 0; // datagrams due at the same microsecond leave in arrival order
    uint64_t flow = 0;
    bool toServer = false;
    std::vector<uint8_t> data;
    bool operator>(const Due& o) const { return atUs != o.atUs ? atUs > o.atUs : order > o.order; }
};

int64_t nowUs(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// Accepts HOST:PORT with a numeric IPv4 host or "localhost"; no name lookup is done. On failure
// `error` is set and `out` may be partly filled. Port 0 passes, which lets the listener ask for a
// free one.
bool parseLoopback(const std::string& text, sockaddr_in& out, std::string& error) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) {
        error = "'" + text + "' is not HOST:PORT";
        return false;
    }
    out = {};
    out.sin_family = AF_INET;
    const std::string host = text.substr(0, colon);
    if (inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &out.sin_addr) != 1) {
        error = "'" + host + "' is not an IPv4 address";
        return false;
    }
    if ((ntohl(out.sin_addr.s_addr) >> 24) != 127) {
        error = "'" + host + "' is not on loopback (127.0.0.0/8): the relay is for tests only";
        return false;
    }
    char* end = nullptr;
    const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    // Rejects an empty port (nothing parsed) and trailing text such as "80x". A number too big for
    // long saturates in strtol and fails the range check.
    if (end == text.c_str() + colon + 1 || *end != '\0' || port < 0 || port > 65535) {
        error = "'" + text + "' has no valid port";
        return false;
    }
    out.sin_port = htons(static_cast<uint16_t>(port));
    return true;
}

std::string name(const sockaddr_in& a) {
    char host[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(a.sin_port));
}

// Non-blocking is essential: the read loops run until a call returns -1, and a blocking socket
// would stall the whole relay there. The large buffers absorb bursts between steps; the kernel may
// grant less than is asked.
int openSocket() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        const int bytes = 4 * 1024 * 1024;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    }
    return fd;
}

// A single-threaded relay driven by repeated calls to step(). Reads put surviving datagrams into a
// queue ordered by due time, and sends empty it. It owns the upstream sockets, while the listener
// stays the caller's to close.
class Relay {
public:
    Relay(int listener, sockaddr_in server, Impairment up, Impairment down, uint64_t seed)
        : listener_(listener), server_(server) {
        up_.wire = up;
        down_.wire = down;
        // Two streams from one seed: what happens on one direction does not shift the other.
        std::seed_seq upSeed{seed, uint64_t{1}};
        std::seed_seq downSeed{seed, uint64_t{2}};
        up_.random.seed(upSeed);
        down_.random.seed(downSeed);
    }

    ~Relay() {
        for (auto& [key, flow] : flows_)
            close(flow.upstream);
    }

    // Waits up to the next due datagram (or `idleMs`), then reads and sends what is due.
    void step(int idleMs) {
        int64_t now = nowUs(start_);
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        // Parallel to `fds` but one behind, as entry 0 is the listener: fds[i] belongs to keys[i -
        // 1]. Flows are erased only at the end of a step, so these keys remain valid while the
        // sockets are read.
        std::vector<uint64_t> keys;
        for (auto& [key, flow] : flows_) {
            fds.push_back({flow.upstream, POLLIN, 0});
            keys.push_back(key);
        }
        int timeoutMs = idleMs;
        // Rounded up to whole milliseconds: 1500 us left waits 2 ms, and 400 us waits 1 ms instead
        // of spinning on a timeout of 0. An overdue datagram gives a negative value, clamped to 0.
        if (!due_.empty())
            timeoutMs = static_cast<int>(
                std::clamp<int64_t>((due_.top().atUs - now + 999) / 1000, 0, idleMs));
        if (poll(fds.data(), fds.size(), timeoutMs) > 0) {
            // The poll may have slept, so the clock is read again; delays would otherwise be
            // counted from before the datagrams arrived.
            now = nowUs(start_);
            if (fds[0].revents & POLLIN)
                fromClients(now);
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & POLLIN)
                    fromServer(keys[i - 1], now);
        }
        // A fresh time lets a datagram with no delay leave in the step that read it. Idle flows go
        // last, after this step's reads have renewed their times.
        sendDue(nowUs(start_));
        dropIdleFlows(nowUs(start_));
    }

    // HandshakeTest parses this wording to find the drop counts, so the phrases must stay in step
    // with it. The client figure is the flows open now, not all those seen.
    std::string counts() const {
        return "to the server " + std::to_string(up_.forwarded) + " forwarded, " +
               std::to_string(up_.dropped) + " dropped; to the clients " +
               std::to_string(down_.forwarded) + " forwarded, " + std::to_string(down_.dropped) +
               " dropped; " + std::to_string(flows_.size()) + " clients";
    }

    int64_t elapsedUs() const { return nowUs(start_); }

private:
    // Address and port fill separate bits, so distinct clients get distinct keys. Both stay in
    // network byte order, which is fine for a value that is just compared.
    static uint64_t key(const sockaddr_in& a) {
        return (uint64_t{a.sin_addr.s_addr} << 16) | a.sin_port;
    }

    void fromClients(int64_t now) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t n;
        while ((n = recvfrom(listener_, buffer_.data(), buffer_.size(), 0,
                             reinterpret_cast<sockaddr*>(&from), &length)) >= 0) {
            if (flowFor(from, now))
                schedule(up_, now, key(from), true, static_cast<size_t>(n));
            // recvfrom overwrites the length with the size of the address it stored, so it is
            // restored before the next call.
            length = sizeof from;
        }
    }

    void fromServer(uint64_t flowKey, int64_t now) {
        Flow& flow = flows_.at(flowKey);
        ssize_t n;
        // Zero is a valid result, an empty datagram, and is relayed too; a negative one ends the
        // loop.
        while ((n = recv(flow.upstream, buffer_.data(), buffer_.size(), 0)) >= 0) {
            flow.lastUs = now;
            schedule(down_, now, flowKey, false, static_cast<size_t>(n));
        }
    }

    Flow* flowFor(const sockaddr_in& client, int64_t now) {
        auto it = flows_.find(key(client));
        if (it == flows_.end()) {
            if (flows_.size() >= kMaxFlows)
                return nullptr;
            // Connecting the socket fixes the server as its peer: send() needs no address, and
            // datagrams from elsewhere are filtered out by the kernel.
            const int fd = openSocket();
            if (fd < 0 ||
                connect(fd, reinterpret_cast<const sockaddr*>(&server_), sizeof server_) != 0) {
                if (fd >= 0)
                    close(fd);
                return nullptr;
            }
            it = flows_.emplace(key(client), Flow{client, fd, now}).first;
            std::printf("[Proxy] client %s\n", name(client).c_str());
            std::fflush(stdout);
        }
        // Renewed before the loss draw, so a client whose datagrams are all being lost still
        // counts as active.
        it->second.lastUs = now;
        return &it->second;
    }

    void schedule(Direction& d, int64_t now, uint64_t flow, bool toServer, size_t bytes) {
        const int64_t delay = d.draw();
        if (delay < 0)
            return;
        due_.push(Due{now + delay, order_++, flow, toServer,
                      std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + bytes)});
    }

    // What is due to or from a client whose flow was dropped meanwhile is dropped with it.
    void sendDue(int64_t now) {
        while (!due_.empty() && due_.top().atUs <= now) {
            // A reference into the queue, valid until the pop below; nothing may be pushed in
            // between.
            const Due& d = due_.top();
            if (auto it = flows_.find(d.flow); it != flows_.end()) {
                if (d.toServer)
                    send(it->second.upstream, d.data.data(), d.data.size(), 0);
                else
                    sendto(listener_, d.data.data(), d.data.size(), 0,
                           reinterpret_cast<const sockaddr*>(&it->second.client),
                           sizeof it->second.client);
            }
            due_.pop();
        }
    }

    // A client gone quiet frees its slot.
    void dropIdleFlows(int64_t now) {
        for (auto it = flows_.begin(); it != flows_.end();) {
            if (now - it->second.lastUs > kFlowIdleUs) {
                close(it->second.upstream);
                it = flows_.erase(it);
            } else {
                ++it;
            }
        }
    }

    Clock::time_point start_ = Clock::now();
    int listener_;
    sockaddr_in server_;
    Direction up_;
    Direction down_;
    std::map<uint64_t, Flow> flows_;
    // std::greater turns the queue into a min-heap, with the earliest due datagram on top. Jitter
    // can therefore make a later arrival overtake an earlier one.
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due_;
    uint64_t order_ = 0;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kMaxDatagram);
};

bool checkImpairment(const Impairment& i, const char* which, std::string& error) {
    if (i.loss < 0 || i.loss > 1 || i.delayMs < 0 || i.jitterMs < 0 || i.delayMs > 10000 ||
        i.jitterMs > 10000) {
        error = std::string("--") + which +
                ": loss is a probability 0..1, delay and jitter are 0..10000 ms";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"lossy-proxy: a UDP relay that delays, jitters and drops datagrams (loopback)"};
    std::string listen = "127.0.0.1:0";
    std::string to;
    Impairment both;
    // Optional, so that an explicit 0 differs from an option not given: --loss 0.2 --up-loss 0
    // leaves the way to the server lossless and the way back at 0.2.
    std::optional<double> upLoss, downLoss, upDelay, downDelay, upJitter, downJitter;
    uint64_t seed = 1;
    double statsInterval = 0;
    app.add_option("--listen", listen, "where clients send (HOST:PORT, port 0 picks one)")
        ->capture_default_str();
    app.add_option("--to", to, "the server (HOST:PORT)")->required();
    app.add_option("--loss", both.loss, "probability a datagram is lost, each way");
    app.add_option("--delay", both.delayMs, "one-way delay in milliseconds, each way");
    app.add_option("--jitter", both.jitterMs, "the delay varies within +- this many ms");
    app.add_option("--up-loss", upLoss, "loss towards the server (overrides --loss)");
    app.add_option("--down-loss", downLoss, "loss towards the clients (overrides --loss)");
    app.add_option("--up-delay", upDelay, "delay towards the server (overrides --delay)");
    app.add_option("--down-delay", downDelay, "delay towards the clients (overrides --delay)");
    app.add_option("--up-jitter", upJitter, "jitter towards the server (overrides --jitter)");
    app.add_option("--down-jitter", downJitter, "jitter towards the clients");
    app.add_option("--seed", seed, "seed of the loss and jitter draws")->capture_default_str();
    app.add_option("--stats-interval", statsInterval, "seconds between count lines; 0: none");
    CLI11_PARSE(app, argc, argv);

    Impairment up{upLoss.value_or(both.loss), upDelay.value_or(both.delayMs),
                  upJitter.value_or(both.jitterMs)};
    Impairment down{downLoss.value_or(both.loss), downDelay.value_or(both.delayMs),
                    downJitter.value_or(both.jitterMs)};
    sockaddr_in at{};
    sockaddr_in server{};
    std::string error;
    if (!parseLoopback(listen, at, error) || !parseLoopback(to, server, error) ||
        !checkImpairment(up, "up", error) || !checkImpairment(down, "down", error)) {
        std::fprintf(stderr, "[Proxy] %s\n", error.c_str());
        return 2;
    }
    const int listener = openSocket();
    socklen_t length = sizeof at;
    // getsockname writes the bound address back into `at`, so with port 0 the line printed below
    // carries the port the kernel picked.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
        std::fprintf(stderr, "[Proxy] cannot listen on %s\n", listen.c_str());
        return 1;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Blocked signals stay pending until sigtimedwait collects them in the loop. Unblocked, their
    // default action would end the process before the final counts are printed.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    Relay relay(listener, server, up, down, seed);
    std::printf("[Proxy] listening on %s for %s: towards the server %.0f%% loss, %.0f +- %.0f ms; "
                "towards the clients %.0f%% loss, %.0f +- %.0f ms; seed %llu\n",
                name(at).c_str(), name(server).c_str(), up.loss * 100, up.delayMs, up.jitterMs,
                down.loss * 100, down.delayMs, down.jitterMs,
                static_cast<unsigned long long>(seed));
    // Output to a pipe is fully buffered, so without the flush a process waiting for this address
    // would not see it.
    std::fflush(stdout);
    int64_t lastStats = 0;
    timespec zero{0, 0};
    while (sigtimedwait(&stop, nullptr, &zero) <= 0) {
        // The 50 ms cap bounds how long a stop signal waits, since a blocked signal does not wake
        // the poll.
        relay.step(50);
        const int64_t now = relay.elapsedUs();
        if (statsInterval > 0 && now - lastStats >= static_cast<int64_t>(statsInterval * 1e6)) {
            std::printf("[Proxy] %s\n", relay.counts().c_str());
            std::fflush(stdout);
            lastStats = now;
        }
    }
    // Datagrams still queued here are discarded, though the counts include them as forwarded.
    std::printf("[Proxy] stopped: %s\n", relay.counts().c_str());
    close(listener);
    return 0;
}
