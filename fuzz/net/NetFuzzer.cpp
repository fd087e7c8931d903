// Feeds arbitrary bytes to everything of the room service that reads from the wire: the value
// decoder (whose output must encode back to the same bytes; compared as bytes, since a NaN is
// never equal to itself), the server core as a datagram from a client
// that is in a room, and a client as a datagram from its server. The first byte picks the reader.
#include "platform/core/Log.h"
#include "platform/net/client/Client.h"
#include "platform/net/link/MemoryLink.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/wire/Codec.h"

#include <cstdlib>

using namespace Zerk;
using namespace Zerk::Net;

namespace {

void decodeAndRoundTrip(std::span<const uint8_t> data) {
    Value v;
    if (!decode(data, v, Limits{}, nullptr))
        return;
    Bytes again = encode(v);
    Value back;
    if (again.empty() || !decode(again, back, Limits{}, nullptr) || encode(back) != again)
        std::abort();
}

template <class... Fields>
Bytes message(ClientOp op, const Fields&... fields) {
    Bytes out;
    MessageWriter w(out, static_cast<uint8_t>(op));
    (w.field(Value(fields)), ...);
    return out;
}

void feedServer(std::span<const uint8_t> data) {
    Log log;
    log.setConsole(false);
    MemoryNetwork net;
    RoomServer server(net.server(), log);
    Client host(log, [&](const std::string&) { return net.connect(); });
    host.connectToRegion("eu");
    auto step = [&] {
        net.advance(5);
        server.pump();
        server.update(net.nowMs());
        host.service(net.nowMs());
    };
    for (int i = 0; i < 10; ++i)
        step();
    host.createRoom("r", {});
    for (int i = 0; i < 10; ++i)
        step();
    host.netInstantiate("Player", {}, {}, 0, {});
    auto raw = net.connect();
    step();
    Bytes join = message(ClientOp::Hello, std::string("1"), std::string("eu"), std::string("f"),
                         std::string());
    Bytes j2 = message(ClientOp::JoinRoom, std::string("r"), std::string(), Table{});
    join.insert(join.end(), j2.begin(), j2.end());
    raw->send(Channel::Reliable, join);
    for (int i = 0; i < 5; ++i)
        step();
    raw->send(static_cast<Channel>(data.empty() ? 0 : data[0] % kChannelCount), data);
    for (int i = 0; i < 5; ++i)
        step();
}

void feedClient(std::span<const uint8_t> data) {
    Log log;
    log.setConsole(false);
    MemoryNetwork net;
    RoomServer server(net.server(), log);
    Client client(log, [&](const std::string&) { return net.connect(); });
    client.connectToRegion("eu");
    for (int i = 0; i < 10; ++i) {
        net.advance(5);
        server.pump();
        server.update(net.nowMs());
        client.service(net.nowMs());
    }
    client.createRoom("r", {});
    for (int i = 0; i < 10; ++i) {
        net.advance(5);
        server.pump();
        server.update(net.nowMs());
        client.service(net.nowMs());
    }
    // The client's first peer id is 1: post the bytes as if the server had sent them.
    net.server().send(1, Channel::Reliable, data);
    net.advance(5);
    client.service(net.nowMs());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::span<const uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        decodeAndRoundTrip(rest);
        break;
    case 1:
        feedServer(rest);
        break;
    case 2:
        feedClient(rest);
        break;
    }
    return 0;
}
