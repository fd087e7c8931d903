#pragma once

#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/Value.h"

#include <cstdint>
#include <span>

namespace Zerk::Net {

using PeerId = uint32_t;

struct LinkEvent {
    enum class Kind { Connected, Disconnected, Received };
    Kind kind = Kind::Received;
    PeerId peer = 0;
    Channel channel = Channel::Reliable;
    Bytes data;
    DisconnectCause cause = DisconnectCause::None;
    // Connected: the peer's IPv4 address (network order) where the link has one; 0 in memory.
    uint32_t address = 0;
};

// The server's side of a transport: many peers, datagrams on channels. The room server never
// sees a socket; the same core runs over the in-memory link and over UDP.
class ServerLink {
public:
    virtual ~ServerLink() = default;
    // Takes the next event; false when there is none right now.
    virtual bool poll(LinkEvent& event) = 0;
    virtual void send(PeerId peer, Channel channel, std::span<const uint8_t> datagram) = 0;
    // Closes the connection after what was sent before it has been delivered.
    virtual void disconnect(PeerId peer) = 0;
    virtual void flush() = 0;
};

// A client's side: one connection to the server. The Connected event arrives once the
// connection is up; Disconnected once it is gone (with the cause).
// What a link put on the wire and took off it so far: datagrams and bytes with every header
// (the transport's own, UDP and IP), its acknowledgements and pings included.
struct WireTotals {
    uint64_t datagramsSent = 0;
    uint64_t datagramsReceived = 0;
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
};

class ClientLink {
public:
    virtual ~ClientLink() = default;
    virtual bool poll(LinkEvent& event) = 0;
    virtual void send(Channel channel, std::span<const uint8_t> datagram) = 0;
    virtual void disconnect() = 0;
    virtual void flush() = 0;
    // Zero for a link with no wire (in memory).
    virtual WireTotals wire() const { return {}; }
};

// The round trip to a server, measured once by a connection handshake (one request, one answer)
// and closed as soon as it is answered: no session, no hello, nothing for the server to keep.
class RoundTripProbe {
public:
    virtual ~RoundTripProbe() = default;
    // Services the probe: the round trip in milliseconds once answered (at least 1), -1 once it
    // failed or timed out, 0 while it waits. The answer is timed when it is seen, so call it
    // every frame.
    virtual int poll() = 0;
};

// Collects the framed messages due to one destination and hands them to the link in as few
// datagrams as fit the payload size: a relay is bound by datagrams, not bytes.
class Outbox {
public:
    template <class SendFn>
    void append(Channel channel, std::span<const uint8_t> message, SendFn&& send) {
        Bytes& pending = pending_[static_cast<int>(channel)];
        if (!pending.empty() && pending.size() + message.size() > kDatagramPayload) {
            send(channel, std::span<const uint8_t>(pending));
            pending.clear();
        }
        pending.insert(pending.end(), message.begin(), message.end());
    }

    template <class SendFn>
    void flush(SendFn&& send) {
        for (int c = 0; c < kChannelCount; ++c) {
            if (!pending_[c].empty()) {
                send(static_cast<Channel>(c), std::span<const uint8_t>(pending_[c]));
                pending_[c].clear();
            }
        }
    }

    bool empty() const { return pending_[0].empty() && pending_[1].empty() && pending_[2].empty(); }

private:
    Bytes pending_[kChannelCount];
};

} // namespace Zerk::Net
