// zerk-loadgen: rooms of real clients (the game's client API over UDP) against a zerk-server.
// Every client drives one view: S bytes of state at the send rate plus one reliable event a
// second, each stamped with its send time. Receivers, in the same process and on the same clock,
// measure one-way relay latency and count every (event, receiver) delivery, so `reliable_lost`
// counts missing deliveries. Runs for --seconds, drains, prints progress to stderr and one JSON
// object as its last line on stdout.
#include "platform/core/Log.h"
#include "platform/net/client/Client.h"
#include "platform/net/link/EnetLink.h"

// GCC 12 at -O2 sees a null string inside CLI11's split() (CLI/StringTools.hpp, emplace_back of
// an empty string) where there is none: that one diagnostic is off for CLI11's code alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <poll.h>
#include <unistd.h>

using namespace Zerk;
using namespace Zerk::Net;
using Clock = std::chrono::steady_clock;

namespace {

// Shared by Writer, which raises events under this code, and Bot::onEvent, which ignores any other
// code.
constexpr uint8_t kLoadEvent = 1;
constexpr int kBucketUs = 10;
constexpr int kBuckets = 200000; // up to 2 s

struct Options {
    std::vector<Endpoint> servers; // first contacts, taken in turn by the clients
    std::vector<int> serverPids;
    int rooms = 10;
    int clientsPerRoom = 10;
    int rate = 40;
    int stateBytes = 64;
    double seconds = 10;
    int threads = 8;
};

// Latency histogram (10 us buckets) and delivery counters of one thread.
struct Tally {
    std::vector<uint32_t> buckets = std::vector<uint32_t>(kBuckets + 1, 0);
    uint64_t samples = 0;
    int64_t maxUs = 0;
    uint64_t reliableSent = 0; // (event, receiver) pairs
    uint64_t reliableLost = 0; // of those, the pairs whose receiver never got the event
    uint64_t up = 0;
    uint64_t down = 0;
    uint64_t wireUp = 0; // with ENet, UDP and IP headers
    uint64_t wireDown = 0;

    void add(int64_t us) {
        us = std::max<int64_t>(0, us);
        ++buckets[static_cast<size_t>(std::min<int64_t>(us / kBucketUs, kBuckets))];
        ++samples;
        maxUs = std::max(maxUs, us);
    }
    void merge(const Tally& o) {
        for (size_t i = 0; i < buckets.size(); ++i)
            buckets[i] += o.buckets[i];
        samples += o.samples;
        maxUs = std::max(maxUs, o.maxUs);
        reliableSent += o.reliableSent;
        reliableLost += o.reliableLost;
        up += o.up;
        down += o.down;
        wireUp += o.wireUp;
        wireDown += o.wireDown;
    }
    double percentileMs(double p) const {
        uint64_t want = static_cast<uint64_t>(p * static_cast<double>(samples));
        uint64_t seen = 0;
        for (size_t i = 0; i < buckets.size(); ++i) {
            seen += buckets[i];
            if (seen > want)
                return static_cast<double>(i * kBucketUs + kBucketUs / 2) / 1000.0;
        }
        return static_cast<double>(maxUs) / 1000.0;
    }
};

// Every bot gets the same epoch from main and the clock is steady, so a stamp written on one
// thread can be subtracted from a reading on another.
int64_t sinceUs(Clock::time_point epoch) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch).count();
}

// Puts the send time in the first eight bytes and pads the rest with filler, so 64 bytes are 8 of
// stamp and 56 of padding. A smaller size is raised to eight. The time is copied in host byte
// order, which works because the reader is in the same process.
Bytes stamp(int64_t us, size_t size) {
    Bytes b(std::max<size_t>(size, sizeof us), 0xA5);
    std::memcpy(b.data(), &us, sizeof us);
    return b;
}

// A load event: its send time, then the sending seat and the seat's event number.
Bytes eventStamp(int64_t us, int32_t seat, uint32_t seq) {
    Bytes b = stamp(us, 16);
    std::memcpy(b.data() + 8, &seat, sizeof seat);
    std::memcpy(b.data() + 12, &seq, sizeof seq);
    return b;
}

// A payload under eight bytes yields 0, which a caller would take as sent at the epoch; stamp
// never makes one that short.
int64_t readStamp(const Bytes& b) {
    int64_t us = 0;
    if (b.size() >= sizeof us)
        std::memcpy(&us, b.data(), sizeof us);
    return us;
}

// Counts the payload bytes a client sends and receives at the link boundary.
class CountingLink final : public ClientLink {
public:
    CountingLink(std::unique_ptr<EnetClientLink> inner, Tally& tally,
                 const std::atomic<bool>& counting)
        : inner_(std::move(inner)), tally_(tally), counting_(counting) {}
    int socket() const { return inner_->socket(); }
    bool poll(LinkEvent& e) override {
        bool got = inner_->poll(e);
        if (got && e.kind == LinkEvent::Kind::Received && counting_)
            tally_.down += e.data.size();
        countWire();
        return got;
    }
    void send(Channel c, std::span<const uint8_t> d) override {
        if (counting_)
            tally_.up += d.size();
        inner_->send(c, d);
    }
    void disconnect() override { inner_->disconnect(); }
    void flush() override {
        inner_->flush();
        countWire();
    }

private:
    // Adds what went over the wire since the last look, while the measurement runs.
    void countWire() {
        const WireTotals w = inner_->wire();
        if (counting_) {
            tally_.wireUp += w.bytesSent - seen_.bytesSent;
            tally_.wireDown += w.bytesReceived - seen_.bytesReceived;
        }
        seen_ = w;
    }

    WireTotals seen_;
    std::unique_ptr<EnetClientLink> inner_;
    Tally& tally_;
    const std::atomic<bool>& counting_;
};

// One simulated player: its client, its own view (writer) and the views of the others (readers).
class Bot final : public ClientListener {
public:
    Bot(const Options& o, int room, int seat, Tally& tally, Clock::time_point epoch,
        const std::atomic<bool>& measuring, const std::atomic<bool>& sending)
        : log_(fmt::format("load-{}-{}", room, seat)),
          client_(log_,
                  [this, &o, room, seat](const std::string&) {
                      // Seats of one room start on different servers: the directory brings them
                      // together on the one holding the room.
                      size_t first = static_cast<size_t>(room * o.clientsPerRoom + seat);
                      return open(o.servers[first % o.servers.size()]);
                  }),
          options_(o), room_(room), seat_(seat), tally_(tally), epoch_(epoch),
          measuring_(measuring), sending_(sending), writer_(*this) {
        log_.setLevel(LogLevel::Error);
        log_.setConsole(false);
        client_.setLocalNickname(log_.name());
        client_.setSendRate(o.rate);
        client_.setSerializationRate(o.rate);
        client_.addCallbackTarget(this);
        client_.setRedirector([this](const std::string& address) -> std::unique_ptr<ClientLink> {
            Endpoint at;
            std::string error;
            return parseEndpoint(address, at, &error) ? open(at) : nullptr;
        });
    }

    Client& client() { return client_; }
    std::string roomName() const { return fmt::format("load-{}", room_); }
    bool ready() const { return client_.isConnectedAndReady(); }
    bool seated() const {
        return client_.inRoom() && client_.room()->playerCount() == options_.clientsPerRoom;
    }
    // onInstantiate adds one reader for each foreign view id, so in a room of ten a bot is done
    // when it holds nine.
    bool viewsSeen() const {
        return static_cast<int>(readers_.size()) == options_.clientsPerRoom - 1;
    }
    void spawn() {
        view_ = client_.netInstantiate("LoadPlayer", {}, {}, 0, {});
        client_.bindView(view_, &writer_);
    }
    int socket() const { return socket_; }
    // The client is given its time in milliseconds since the shared epoch, here and in send.
    void receive() { client_.dispatch(static_cast<uint64_t>(sinceUs(epoch_) / 1000)); }
    void send() { client_.sendOutgoing(static_cast<uint64_t>(sinceUs(epoch_) / 1000)); }

    void onInstantiate(const ViewInfo& v, const MessageInfo&) override {
        if (v.owner == client_.localActorNumber())
            return;
        auto& reader = readers_[v.id];
        reader = std::make_unique<Reader>(*this);
        client_.bindView(v.id, reader.get());
    }
    // A room opened on another server reaches this one's list with the directory's next read
    // (up to a second): a join by name that came first is tried again.
    void onJoinRoomFailed(ErrorCode, const std::string&) override { joinFailed_ = true; }
    void retryJoin() {
        if (std::exchange(joinFailed_, false))
            client_.joinRoom(roomName());
    }
    void onEvent(uint8_t code, const Value& content, int32_t) override {
        const Bytes* b = content.asBytes();
        if (code != kLoadEvent || !b || b->size() < 16)
            return;
        int32_t seat = 0;
        uint32_t seq = 0;
        std::memcpy(&seat, b->data() + 8, sizeof seat);
        std::memcpy(&seq, b->data() + 12, sizeof seq);
        received_.insert({seat, seq});
        if (measuring_)
            tally_.add(sinceUs(epoch_) - readStamp(*b));
    }
    int seat() const { return seat_; }
    // The events this client sent while the measurement ran (their numbers).
    const std::vector<uint32_t>& measuredEvents() const { return measuredEvents_; }
    bool got(int fromSeat, uint32_t seq) const { return received_.contains({fromSeat, seq}); }

private:
    std::unique_ptr<ClientLink> open(const Endpoint& at) {
        std::string error;
        auto link = EnetClientLink::connect(at, 5000, &error);
        if (!link)
            return nullptr;
        auto counted = std::make_unique<CountingLink>(std::move(link), tally_, measuring_);
        socket_ = counted->socket();
        return counted;
    }

    struct Writer final : ViewHandler {
        Bot& bot;
        int64_t lastEventUs = 0;
        explicit Writer(Bot& b) : bot(b) {}
        // Runs right before the client's send tick, so the event leaves in the same batch.
        void onSerialize(Stream& s, const MessageInfo&) override {
            if (!s.isWriting())
                return;
            int64_t now = sinceUs(bot.epoch_);
            s.send(Value(stamp(now, static_cast<size_t>(bot.options_.stateBytes))));
            if (bot.sending_ && now - lastEventUs >= 1000000) {
                lastEventUs = now;
                RaiseOptions o;
                const uint32_t seq = bot.nextEvent_++;
                if (bot.client_.raiseEvent(kLoadEvent, Value(eventStamp(now, bot.seat_, seq)), o) &&
                    bot.measuring_)
                    bot.measuredEvents_.push_back(seq);
            }
        }
    };
    struct Reader final : ViewHandler {
        Bot& bot;
        explicit Reader(Bot& b) : bot(b) {}
        void onSerialize(Stream& s, const MessageInfo&) override {
            Bytes b = s.receive<Bytes>();
            // State and event delays go into the same histogram, so the reported percentiles cover
            // both. A stream that failed to yield bytes gives no sample.
            if (!s.failed() && bot.measuring_)
                bot.tally_.add(sinceUs(bot.epoch_) - readStamp(b));
        }
    };

    Log log_;
    Client client_;
    const Options& options_;
    int room_;
    int seat_;
    Tally& tally_;
    Clock::time_point epoch_;
    const std::atomic<bool>& measuring_;
    const std::atomic<bool>& sending_;
    Writer writer_;
    int32_t view_ = 0;
    int socket_ = -1;
    std::map<int32_t, std::unique_ptr<Reader>> readers_;
    uint32_t nextEvent_ = 0;
    bool joinFailed_ = false;
    std::vector<uint32_t> measuredEvents_;
    std::set<std::pair<int, uint32_t>> received_;
};

// Every (event, receiver) pair of the events sent while measuring: sent, and lost when that
// receiver never got it. A room's clients all live on one worker thread, in seat order.
void countDeliveries(const std::vector<std::unique_ptr<Bot>>& bots, int clientsPerRoom,
                     Tally& tally) {
    for (size_t first = 0; first < bots.size(); first += static_cast<size_t>(clientsPerRoom))
        for (int s = 0; s < clientsPerRoom; ++s) {
            const Bot& sender = *bots[first + static_cast<size_t>(s)];
            for (uint32_t seq : sender.measuredEvents())
                for (int r = 0; r < clientsPerRoom; ++r) {
                    if (r == s)
                        continue;
                    ++tally.reliableSent;
                    if (!bots[first + static_cast<size_t>(r)]->got(sender.seat(), seq))
                        ++tally.reliableLost;
                }
        }
}

// main moves the run through these phases and the workers follow, acting once on each change. Done
// ends the worker loop.
enum class Phase { Connect, Create, Join, Spawn, Run, Done };

// CPU seconds (user + system) the process has used so far; -1 when unreadable.
double processCpuSeconds(int pid) {
    std::ifstream in(fmt::format("/proc/{}/stat", pid));
    std::string stat; // one line
    std::getline(in, stat);
    auto close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14)
            utime = std::stod(f);
        if (i == 15)
            stime = std::stod(f);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Shared by the driver and the worker threads; each field has a single writer or is atomic.
struct Run {
    std::atomic<int> phase{static_cast<int>(Phase::Connect)};
    std::atomic<bool> measuring{false};
    std::atomic<bool> sending{true};
    // The sum over all workers for the current phase; they add differences to it and main sets it
    // back to 0 before each phase it waits for.
    std::atomic<int> readyCount{0};
    std::atomic<bool> failed{false};
};

void worker(const Options& o, Run& run, std::vector<int> rooms, Tally& tally,
            Clock::time_point epoch) {
    std::vector<std::unique_ptr<Bot>> bots;
    for (int r : rooms)
        for (int s = 0; s < o.clientsPerRoom; ++s)
            bots.push_back(
                std::make_unique<Bot>(o, r, s, tally, epoch, run.measuring, run.sending));
    for (auto& b : bots)
        if (!b->client().connectToRegion("eu"))
            run.failed = true;
    int reported = -1;
    uint64_t sweeps = 0;
    Phase acted = Phase::Connect;
    std::vector<pollfd> fds(bots.size());
    // Waits on every socket at once and reads only those with data: an idle client costs no
    // system call, so the generator stays far lighter than the server it loads.
    auto pump = [&] {
        for (size_t i = 0; i < bots.size(); ++i)
            fds[i] = pollfd{bots[i]->socket(), POLLIN, 0};
        poll(fds.data(), fds.size(), 1);
        for (size_t i = 0; i < bots.size(); ++i)
            if (fds[i].revents != 0 || fds[i].fd < 0)
                bots[i]->receive();
        for (auto& b : bots)
            b->send();
    };
    while (run.phase != static_cast<int>(Phase::Done)) {
        pump();
        auto phase = static_cast<Phase>(run.phase.load());
        if (phase != acted) {
            acted = phase;
            reported = -1;
            for (auto& b : bots) {
                bool host = b->client().localNickname().ends_with("-0");
                if (phase == Phase::Create && host)
                    b->client().createRoom(b->roomName(), RoomOptions{});
                if (phase == Phase::Join && !host)
                    b->client().joinRoom(b->roomName());
                if (phase == Phase::Spawn)
                    b->spawn();
            }
        }
        if (phase == Phase::Join && (++sweeps % 250) == 0)
            for (auto& b : bots)
                b->retryJoin();
        int ready = 0;
        for (auto& b : bots) {
            bool done = phase == Phase::Connect ? b->ready()
                        : phase == Phase::Create
                            ? (!b->client().localNickname().ends_with("-0") || b->client().inRoom())
                        : phase == Phase::Join  ? b->seated()
                        : phase == Phase::Spawn ? b->viewsSeen()
                                                : true;
            ready += done ? 1 : 0;
        }
        if (ready != reported) {
            run.readyCount += ready - std::max(reported, 0);
            reported = ready;
        }
    }
    countDeliveries(bots, o.clientsPerRoom, tally);
    for (auto& b : bots)
        b->client().disconnect();
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"zerk-loadgen: load for zerk-server"};
    Options o;
    std::string server = "127.0.0.1:27500";
    app.add_option("--server", server,
                   "zerk-server address (HOST:PORT), or several comma-separated: each client "
                   "starts at the next, and servers sharing a directory send it on to its room")
        ->capture_default_str();
    app.add_option("--rooms", o.rooms, "rooms")->capture_default_str()->check(CLI::Range(1, 4000));
    app.add_option("--clients-per-room", o.clientsPerRoom, "clients in each room")
        ->capture_default_str()
        ->check(CLI::Range(2, 255));
    app.add_option("--rate", o.rate, "state sends per second per client")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    app.add_option("--state-bytes", o.stateBytes, "bytes of state per send")
        ->capture_default_str()
        ->check(CLI::Range(8, 4096));
    app.add_option("--seconds", o.seconds, "measured seconds")
        ->capture_default_str()
        ->check(CLI::Range(1.0, 3600.0));
    app.add_option("--server-pid", o.serverPids, "server processes, for their CPU time");
    app.add_option("--threads", o.threads, "client threads")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    CLI11_PARSE(app, argc, argv);
    std::string error;
    std::stringstream list(server);
    for (std::string one; std::getline(list, one, ',');) {
        Endpoint at;
        if (!parseEndpoint(one, at, &error)) {
            fmt::print(stderr, "[Loadgen] --server: {}\n", error);
            return 2;
        }
        o.servers.push_back(at);
    }
    if (o.servers.empty()) {
        fmt::print(stderr, "[Loadgen] --server names no server\n");
        return 2;
    }
    auto serverCpu = [&] {
        std::vector<double> each;
        for (int pid : o.serverPids)
            each.push_back(processCpuSeconds(pid));
        return each;
    };

    const int total = o.rooms * o.clientsPerRoom;
    const auto epoch = Clock::now();
    Run run;
    int threads = std::min(o.threads, o.rooms);
    std::vector<Tally> tallies(static_cast<size_t>(threads));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        std::vector<int> rooms;
        for (int r = t; r < o.rooms; r += threads)
            rooms.push_back(r);
        pool.emplace_back(worker, std::cref(o), std::ref(run), rooms,
                          std::ref(tallies[static_cast<size_t>(t)]), epoch);
    }

    auto waitFor = [&](Phase phase, const char* what, double limitS) {
        run.readyCount = 0;
        run.phase = static_cast<int>(phase);
        auto deadline = Clock::now() + std::chrono::duration<double>(limitS);
        while (run.readyCount < total && Clock::now() < deadline && !run.failed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bool ok = run.readyCount >= total;
        fmt::print(stderr, "[Loadgen] {}: {}/{} clients\n", what, run.readyCount.load(), total);
        return ok;
    };
    bool ok = waitFor(Phase::Connect, "connected", 60) &&
              waitFor(Phase::Create, "rooms created", 30) &&
              waitFor(Phase::Join, "rooms filled", 60) && waitFor(Phase::Spawn, "views seen", 30);
    std::vector<double> cpuStart = serverCpu();
    if (ok) {
        run.phase = static_cast<int>(Phase::Run);
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // let the rates settle
        run.measuring = true;
        auto start = Clock::now();
        for (int s = 1; std::chrono::duration<double>(Clock::now() - start).count() < o.seconds;
             ++s) {
            std::this_thread::sleep_until(start + std::chrono::seconds(s));
            fmt::print(stderr, "[Loadgen] {} s of {:.0f}\n", s, o.seconds);
        }
        run.sending = false; // no new events; state keeps flowing while the last ones land
        std::this_thread::sleep_for(std::chrono::seconds(2));
        run.measuring = false;
    }
    std::vector<double> cpuEnd = serverCpu();
    run.phase = static_cast<int>(Phase::Done);
    for (auto& t : pool)
        t.join();

    Tally all;
    for (const auto& t : tallies)
        all.merge(t);
    double measured = o.seconds + 2;
    double perClient = static_cast<double>(total) * measured;
    std::string json = fmt::format(
        "{{\"ok\": {}, \"clients\": {}, \"rooms\": {}, \"rate\": {}, \"state_bytes\": {}, "
        "\"seconds\": {}, \"reliable_sent\": {}, \"reliable_lost\": {}, \"samples\": {}, "
        "\"p50_ms\": {:.3f}, \"p99_ms\": {:.3f}, \"max_ms\": {:.3f}, "
        "\"up_bytes_per_client_s\": {:.0f}, \"down_bytes_per_client_s\": {:.0f}, "
        "\"wire_up_bytes_per_client_s\": {:.0f}, \"wire_down_bytes_per_client_s\": {:.0f}",
        ok ? "true" : "false", total, o.rooms, o.rate, o.stateBytes, o.seconds, all.reliableSent,
        all.reliableLost, all.samples, all.percentileMs(0.50), all.percentileMs(0.99),
        static_cast<double>(all.maxUs) / 1000.0, static_cast<double>(all.up) / perClient,
        static_cast<double>(all.down) / perClient, static_cast<double>(all.wireUp) / perClient,
        static_cast<double>(all.wireDown) / perClient);
    if (!o.serverPids.empty()) {
        std::string each;
        double sum = 0;
        for (size_t i = 0; i < cpuEnd.size(); ++i) {
            each += fmt::format("{}{:.2f}", i ? ", " : "", cpuEnd[i] - cpuStart[i]);
            sum += cpuEnd[i] - cpuStart[i];
        }
        json += fmt::format(", \"servers\": {}, \"server_cpu_s\": {:.2f}, "
                            "\"server_cpu_s_each\": [{}]",
                            o.servers.size(), sum, each);
    }
    fmt::print("{}}}\n", json);
    return ok ? 0 : 1;
}
