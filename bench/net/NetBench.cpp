// The room service's own cost, without sockets: the codec, and the server core relaying state in
// 10-client rooms through a link that only counts what it is given.
#include "platform/core/Log.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/wire/Codec.h"

#include <benchmark/benchmark.h>

using namespace Zerk;
using namespace Zerk::Net;

namespace {

// A list of five values: the head table, the integer 3, then one table for each of three slots
// with ids 10, 11 and 12. Tables and integer arrays nested in a list make the codec recurse
// instead of handling one flat value.
Value spawnData() {
    Table head{{"team", Value(int32_t{1})},
               {"bot", Value(false)},
               {"playerModelID", Value(int32_t{2})},
               {"playerModelCustomizations", Value(IntArray{0, 1, 2})}};
    ValueList data{Value(head), Value(int32_t{3})};
    for (int i = 0; i < 3; ++i)
        data.emplace_back(Table{{"slot", Value(int32_t{i})},
                                {"id", Value(int32_t{10 + i})},
                                {"attachments", Value(IntArray{0, 1, 0, 2})}});
    return Value(std::move(data));
}

void BM_EncodeSpawnData(benchmark::State& state) {
    Value v = spawnData();
    Bytes out;
    for (auto _ : state) {
        // Emptying the buffer instead of making a new one lets later passes reuse its storage, and
        // leaves exactly one encoding in it for the byte count after the loop.
        out.clear();
        ByteWriter w(out);
        encodeValue(w, v, Limits{}, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_EncodeSpawnData);

void BM_DecodeSpawnData(benchmark::State& state) {
    // Encoded once, outside the loop, so only decoding is timed.
    Bytes wire = encode(spawnData());
    for (auto _ : state) {
        // A fresh value per pass keeps earlier results out of the decode; its destruction falls
        // inside the timed loop too.
        Value v;
        decode(wire, v, Limits{}, nullptr);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_DecodeSpawnData);

// Takes the server's datagrams and counts them.
struct CountingLink final : ServerLink {
    uint64_t datagrams = 0;
    uint64_t bytes = 0;
    // Never yields an event: the benchmark hands its input straight to the server's onConnected
    // and onReceived.
    bool poll(LinkEvent&) override { return false; }
    void send(PeerId, Channel, std::span<const uint8_t> d) override {
        ++datagrams;
        bytes += d.size();
    }
    void disconnect(PeerId) override {}
    void flush() override {}
};

// Writes the fields in argument order. Each argument's C++ type picks the Value it becomes, which
// is why callers spell out types such as uint8_t{10} and std::string().
template <class... Fields>
Bytes message(ClientOp op, const Fields&... fields) {
    Bytes out;
    MessageWriter w(out, static_cast<uint8_t>(op));
    (w.field(Value(fields)), ...);
    return out;
}

// One state message from every member of every room per round; the server relays each to the
// other nine and flushes once a round, as it does once per burst of input.
void BM_RelayState(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    constexpr int kMembers = 10;
    Log log;
    log.setConsole(false);
    log.setLevel(LogLevel::Error);
    CountingLink link;
    ServerConfig config;
    // The loop sends as fast as it can, so the rate limits are raised far out of its reach;
    // otherwise they could cut into the traffic being measured.
    config.maxMessagesPerSecond = 1e12;
    config.messageBurst = 1e12;
    config.maxBytesPerSecond = 1e15;
    config.byteBurst = 1e15;
    RoomServer server(link, log, config);
    std::vector<Bytes> states;
    // Ids run from 1 without gaps and each member adds one state message, so the message of peer
    // id is states[id - 1].
    PeerId next = 1;
    for (int r = 0; r < rooms; ++r) {
        std::string room = "room-" + std::to_string(r);
        for (int m = 0; m < kMembers; ++m) {
            PeerId id = next++;
            server.onConnected(id);
            server.onReceived(id, Channel::Reliable,
                              message(ClientOp::Hello, std::string("1"), std::string("eu"),
                                      std::string("p"), std::string()));
            // Member 0 creates the room before the others join it by name.
            if (m == 0)
                server.onReceived(id, Channel::Reliable,
                                  message(ClientOp::CreateRoom, room, uint8_t{10}, true, true,
                                          Table{}, ValueList{}, std::string(), Table{},
                                          int32_t{-1}));
            else
                server.onReceived(id, Channel::Reliable,
                                  message(ClientOp::JoinRoom, room, std::string(), Table{}));
            // Each member's first granted view id: blocks of 64 in join order.
            int32_t view = kFirstAllocatedViewId + m * 64;
            server.onReceived(id, Channel::Reliable,
                              message(ClientOp::Instantiate, view, std::string("Player"), Vec3{},
                                      Quat{}, uint8_t{0}, ValueList{}, false));
            // Built during setup so that the timed loop pays for relaying, not for encoding the
            // input.
            states.push_back(message(ClientOp::State, view, int32_t{1}, Bytes(66, 0x5a)));
        }
    }
    uint64_t now = 0;
    server.update(now);
    // Drops the datagrams sent during setup from the count, so the ratio below covers the timed
    // rounds alone.
    link.datagrams = 0;
    for (auto _ : state) {
        for (PeerId id = 1; id < next; ++id)
            server.onReceived(id, Channel::Unreliable, states[id - 1]);
        // Server time is this counter, one step per round, not the wall clock.
        server.update(++now);
    }
    // Computed from the room layout, not counted: with 100 rooms, next ends at 1001, so a round
    // relays 1000 * 9 = 9000 messages.
    double relayed = static_cast<double>(state.iterations()) * (next - 1) * (kMembers - 1);
    state.counters["relayed/s"] = benchmark::Counter(relayed, benchmark::Counter::kIsRate);
    state.counters["msgs/datagram"] =
        relayed / static_cast<double>(std::max<uint64_t>(link.datagrams, 1));
}
BENCHMARK(BM_RelayState)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
