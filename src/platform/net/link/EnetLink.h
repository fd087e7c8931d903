#pragma once

#include "platform/net/link/Link.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct _ENetHost;
struct _ENetPeer;

namespace Zerk::Net {

struct Endpoint {
    std::string host = "127.0.0.1";
    uint16_t port = 27500;
};

// Chosen for play on mobile networks, where a few seconds without any datagram (a tunnel, a
// hand-over between cells) and a fifth of datagrams lost are common: a connection ends only after
// kSessionTimeoutMs in which nothing sent was acknowledged, and a reliable datagram is sent again
// at least every kRetransmitCapMs (or the round trip timeout, where that is longer) while it is
// not acknowledged. Unreliable traffic (state) is never throttled by the transport.
// In the handshake (a few tiny datagrams, up to the server's first message) the cap is
// kHandshakeRetransmitCapMs.
inline constexpr uint32_t kSessionTimeoutMs = 10000;
inline constexpr uint32_t kRetransmitCapMs = 1000;
inline constexpr uint32_t kHandshakeRetransmitCapMs = 500;

// "HOST:PORT" (or "HOST", keeping the default port). False, with the reason, for anything else.
bool parseEndpoint(const std::string& text, Endpoint& out, std::string* error);

// The server's end over UDP. Channels map one to one: reliable-ordered, unreliable-sequenced,
// voice (unreliable-sequenced on its own channel, so voice never holds back state).
class EnetServerLink final : public ServerLink {
public:
    // Binds the address; port 0 picks a free one (see port()). Null, with the reason, on failure.
    static std::unique_ptr<EnetServerLink> listen(const Endpoint& at, size_t maxPeers,
                                                  std::string* error);
    ~EnetServerLink() override;

    bool poll(LinkEvent& event) override;
    // Like poll, but waits up to `timeoutMs` for the first event.
    bool wait(LinkEvent& event, uint32_t timeoutMs);
    void send(PeerId peer, Channel channel, std::span<const uint8_t> datagram) override;
    void disconnect(PeerId peer) override;
    void flush() override;
    uint16_t port() const { return port_; }

private:
    explicit EnetServerLink(_ENetHost* host);
    bool service(LinkEvent& event, uint32_t timeoutMs);

    _ENetHost* host_;
    uint16_t port_ = 0;
    PeerId nextPeer_ = 1;
    uint32_t lastCapMs_ = 0;
    std::unordered_map<PeerId, _ENetPeer*> peers_;
};

// A client's connection over UDP. Connected arrives once the handshake is done; a server that
// does not answer within `timeoutMs` gives Disconnected(ConnectFailed). From then on the session
// timeout applies: Disconnected(Timeout) once nothing was acknowledged for kSessionTimeoutMs.
class EnetClientLink final : public ClientLink {
public:
    static std::unique_ptr<EnetClientLink> connect(const Endpoint& to, uint32_t timeoutMs,
                                                   std::string* error);
    ~EnetClientLink() override;

    bool poll(LinkEvent& event) override;
    void send(Channel channel, std::span<const uint8_t> datagram) override;
    // Delivers what is still queued, then tells the server; waits up to two seconds for that.
    void disconnect() override;
    void flush() override;
    // ENet's datagram totals, with 28 bytes of UDP and IPv4 header added to each datagram.
    WireTotals wire() const override;
    // The UDP socket, for a caller that waits on many connections at once.
    int socket() const;

private:
    EnetClientLink(_ENetHost* host, _ENetPeer* peer) : host_(host), peer_(peer) {}

    _ENetHost* host_;
    _ENetPeer* peer_;
    bool connected_ = false;
    bool heard_ = false; // a message came from the server: the handshake's answer, at the least
    bool closed_ = false;
};

class EnetProbe final : public RoundTripProbe {
public:
    static std::unique_ptr<EnetProbe> start(const Endpoint& to, uint32_t timeoutMs,
                                            std::string* error);
    ~EnetProbe() override;
    int poll() override;

private:
    EnetProbe(_ENetHost* host, _ENetPeer* peer);

    _ENetHost* host_;
    _ENetPeer* peer_;
    std::chrono::steady_clock::time_point started_;
    int result_ = 0;
};

} // namespace Zerk::Net
