#include "platform/net/link/EnetLink.h"

#include <algorithm>
#include <charconv>

#include <enet/enet.h>
#include <enet/time.h>
#include <fmt/format.h>

namespace Zerk::Net {

namespace {

constexpr uint32_t kClosedByServer = 1;
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// How long a client that disconnects waits for its last reliable messages to be delivered.
constexpr uint32_t kDisconnectWaitMs = 2000;

// A live connection: the session timeout, and no throttling of unreliable traffic. ENet thins
// out unreliable packets whenever round trips vary (jitter, a busy CPU); state is unreliable
// and already sent at the game's send rate, so it goes out as sent.
void configurePeer(ENetPeer* peer) {
    enet_peer_timeout(peer, 0, kSessionTimeoutMs, kSessionTimeoutMs);
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

// ENet doubles a reliable command's retransmission timeout at every loss, without bound: at 20 %
// loss each way a command lost four times running would wait seconds for its next try (and the
// ordered channel behind it), and a single unlucky command would end a live connection once its
// wait passed the session timeout. Capped, a connection ends only when nothing is acknowledged
// for the whole session timeout.
void capRetransmission(ENetList& commands, enet_uint32 cap) {
    for (ENetListIterator it = enet_list_begin(&commands); it != enet_list_end(&commands);
         it = enet_list_next(it)) {
        auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
        command->roundTripTimeout = std::min(command->roundTripTimeout, cap);
    }
}

bool inHandshake(const ENetPeer* peer) {
    switch (peer->state) {
    case ENET_PEER_STATE_CONNECTING:
    case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
    case ENET_PEER_STATE_CONNECTION_PENDING:
    case ENET_PEER_STATE_CONNECTION_SUCCEEDED:
        return true;
    default:
        return false;
    }
}

// `handshake`: the connection counts as in its handshake whatever ENet's state says (a client
// whose hello has not been answered yet).
void capRetransmission(ENetPeer* peer, bool handshake = false) {
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE)
        return;
    const enet_uint32 cap = std::max<enet_uint32>(
        handshake || inHandshake(peer) ? kHandshakeRetransmitCapMs : kRetransmitCapMs,
        peer->roundTripTime + 4 * peer->roundTripTimeVariance);
    capRetransmission(peer->sentReliableCommands, cap);
    capRetransmission(peer->outgoingCommands, cap);
    // ENet looks at the sent commands again only at nextTimeout, which it set from the doubled
    // wait when it resent the first of them: the capped wait must bring that forward too, or a
    // resend would come only after twice the cap.
    for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
         it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
        auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
        const enet_uint32 due = command->sentTime + command->roundTripTimeout;
        if (ENET_TIME_LESS(due, peer->nextTimeout))
            peer->nextTimeout = due;
    }
}

// Every peer of the host, also those still in the handshake: the server's answer to a connect
// request is a reliable command like any other, and doubling its wait made a handshake through
// 20 % loss take seconds. The server takes a client's first messages only once that answer is
// acknowledged, and the client acknowledges each time the answer arrives: every lost try of it
// holds the hello back. The host's peers are thousands of slots, so the server caps them every
// few milliseconds rather than at every service call; a resend may come that much later.
constexpr enet_uint32 kServerCapEveryMs = 10;

void capRetransmission(ENetHost* host) {
    for (size_t i = 0; i < host->peerCount; ++i)
        capRetransmission(&host->peers[i]);
}

bool resolve(const Endpoint& e, ENetAddress& out, std::string* error) {
    if (enet_initialize() != 0) {
        if (error)
            *error = "the network layer could not start";
        return false;
    }
    if (enet_address_set_host_ip(&out, e.host.c_str()) != 0 &&
        enet_address_set_host(&out, e.host.c_str()) != 0) {
        if (error)
            *error = fmt::format("unknown host '{}'", e.host);
        return false;
    }
    out.port = e.port;
    return true;
}

ENetPacket* packet(Channel channel, std::span<const uint8_t> datagram) {
    enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    return enet_packet_create(datagram.data(), datagram.size(), flags);
}

void received(ENetEvent& e, PeerId peer, LinkEvent& out) {
    out.kind = LinkEvent::Kind::Received;
    out.peer = peer;
    out.channel = e.channelID < kChannelCount ? static_cast<Channel>(e.channelID) : Channel::Voice;
    out.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
    enet_packet_destroy(e.packet);
}

} // namespace

bool parseEndpoint(const std::string& text, Endpoint& out, std::string* error) {
    auto colon = text.rfind(':');
    std::string host = colon == std::string::npos ? text : text.substr(0, colon);
    if (host.empty()) {
        if (error)
            *error = fmt::format("'{}' names no host", text);
        return false;
    }
    uint16_t port = out.port;
    if (colon != std::string::npos) {
        const char* first = text.data() + colon + 1;
        const char* last = text.data() + text.size();
        unsigned value = 0;
        auto [end, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || end != last || first == last || value > 65535) {
            if (error)
                *error = fmt::format("'{}' has no valid port (0-65535)", text);
            return false;
        }
        port = static_cast<uint16_t>(value);
    }
    out.host = host;
    out.port = port;
    return true;
}

// ---- server -------------------------------------------------------------------------------------

EnetServerLink::EnetServerLink(ENetHost* host) : host_(host) {
    ENetAddress bound;
    if (enet_socket_get_address(host_->socket, &bound) == 0)
        port_ = bound.port;
}

std::unique_ptr<EnetServerLink> EnetServerLink::listen(const Endpoint& at, size_t maxPeers,
                                                       std::string* error) {
    ENetAddress address;
    if (!resolve(at, address, error))
        return nullptr;
    size_t peers = std::min<size_t>(maxPeers, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    ENetHost* host = enet_host_create(&address, peers, kChannelCount, 0, 0);
    if (!host) {
        if (error)
            *error = fmt::format("cannot listen on {}:{} (in use, or not an address here)", at.host,
                                 at.port);
        return nullptr;
    }
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    return std::unique_ptr<EnetServerLink>(new EnetServerLink(host));
}

EnetServerLink::~EnetServerLink() {
    for (auto& [id, peer] : peers_)
        enet_peer_disconnect_now(peer, kClosedByServer);
    enet_host_destroy(host_);
}

bool EnetServerLink::poll(LinkEvent& event) {
    return service(event, 0);
}

bool EnetServerLink::wait(LinkEvent& event, uint32_t timeoutMs) {
    return service(event, timeoutMs);
}

bool EnetServerLink::service(LinkEvent& out, uint32_t timeoutMs) {
    ENetEvent e;
    // enet_host_check_events first: it hands out what an earlier service already read.
    int got = enet_host_check_events(host_, &e);
    if (got == 0) {
        const enet_uint32 now = enet_time_get();
        if (ENET_TIME_DIFFERENCE(now, lastCapMs_) >= kServerCapEveryMs) {
            capRetransmission(host_);
            lastCapMs_ = now;
        }
        got = enet_host_service(host_, &e, timeoutMs);
    }
    if (got <= 0)
        return false;
    switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        PeerId id = nextPeer_++;
        e.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        peers_[id] = e.peer;
        configurePeer(e.peer);
        out = LinkEvent{LinkEvent::Kind::Connected, id, Channel::Reliable, {}, {}};
        out.address = e.peer->address.host;
        return true;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
        PeerId id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(e.peer->data));
        peers_.erase(id);
        out = LinkEvent{LinkEvent::Kind::Disconnected,
                        id,
                        Channel::Reliable,
                        {},
                        e.data == 0 ? DisconnectCause::Timeout : DisconnectCause::ClientDisconnect};
        return id != 0;
    }
    case ENET_EVENT_TYPE_RECEIVE:
        received(e, static_cast<PeerId>(reinterpret_cast<uintptr_t>(e.peer->data)), out);
        return true;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
    return false;
}

void EnetServerLink::send(PeerId peer, Channel channel, std::span<const uint8_t> datagram) {
    auto it = peers_.find(peer);
    if (it == peers_.end())
        return;
    ENetPacket* p = packet(channel, datagram);
    if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), p) != 0)
        enet_packet_destroy(p);
}

void EnetServerLink::disconnect(PeerId peer) {
    auto it = peers_.find(peer);
    if (it != peers_.end())
        enet_peer_disconnect_later(it->second, kClosedByServer);
}

void EnetServerLink::flush() {
    enet_host_flush(host_);
}

// ---- client -------------------------------------------------------------------------------------

namespace {

// A host of one peer, connecting to `to`: the handshake goes out as the host is serviced.
bool openConnection(const Endpoint& to, uint32_t timeoutMs, ENetHost*& host, ENetPeer*& peer,
                    std::string* error) {
    ENetAddress address;
    if (!resolve(to, address, error))
        return false;
    host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!host) {
        if (error)
            *error = "cannot open a UDP socket";
        return false;
    }
    peer = enet_host_connect(host, &address, kChannelCount, 0);
    if (!peer) {
        enet_host_destroy(host);
        if (error)
            *error = "no connection slot";
        return false;
    }
    enet_peer_timeout(peer, 0, timeoutMs, timeoutMs);
    return true;
}

} // namespace

std::unique_ptr<EnetClientLink> EnetClientLink::connect(const Endpoint& to, uint32_t timeoutMs,
                                                        std::string* error) {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    if (!openConnection(to, timeoutMs, host, peer, error))
        return nullptr;
    return std::unique_ptr<EnetClientLink>(new EnetClientLink(host, peer));
}

EnetProbe::EnetProbe(ENetHost* host, ENetPeer* peer)
    : host_(host), peer_(peer), started_(std::chrono::steady_clock::now()) {}

std::unique_ptr<EnetProbe> EnetProbe::start(const Endpoint& to, uint32_t timeoutMs,
                                            std::string* error) {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    if (!openConnection(to, timeoutMs, host, peer, error))
        return nullptr;
    enet_host_flush(host); // sent before the clock starts: the probe times the answer
    return std::unique_ptr<EnetProbe>(new EnetProbe(host, peer));
}

EnetProbe::~EnetProbe() {
    // Still waiting: the server forgets the half-open connection by its own timeout.
    if (result_ == 0)
        enet_peer_reset(peer_);
    enet_host_destroy(host_);
}

int EnetProbe::poll() {
    ENetEvent e;
    while (result_ == 0 && enet_host_service(host_, &e, 0) > 0) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - started_)
                          .count();
            result_ = static_cast<int>(std::max<int64_t>(1, ms));
            // Told at once, so the server frees the slot without waiting for a hello.
            enet_peer_disconnect_now(peer_, 0);
        } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
            result_ = -1;
        } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(e.packet);
        }
    }
    return result_;
}

EnetClientLink::~EnetClientLink() {
    disconnect();
    enet_host_destroy(host_);
}

bool EnetClientLink::poll(LinkEvent& out) {
    if (closed_)
        return false;
    ENetEvent e;
    int got = enet_host_check_events(host_, &e);
    if (got == 0) {
        capRetransmission(peer_, !heard_);
        got = enet_host_service(host_, &e, 0);
    }
    if (got <= 0)
        return false;
    switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT:
        // The connect timeout was for the handshake; from here on the session's apply.
        configurePeer(peer_);
        connected_ = true;
        out = LinkEvent{LinkEvent::Kind::Connected, 0, Channel::Reliable, {}, {}};
        return true;
    case ENET_EVENT_TYPE_DISCONNECT: {
        DisconnectCause cause = !connected_                 ? DisconnectCause::ConnectFailed
                                : e.data == kClosedByServer ? DisconnectCause::ServerShutdown
                                                            : DisconnectCause::Timeout;
        closed_ = true;
        out = LinkEvent{LinkEvent::Kind::Disconnected, 0, Channel::Reliable, {}, cause};
        return true;
    }
    case ENET_EVENT_TYPE_RECEIVE:
        heard_ = true;
        received(e, 0, out);
        return true;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
    return false;
}

void EnetClientLink::send(Channel channel, std::span<const uint8_t> datagram) {
    if (closed_ || !connected_)
        return;
    ENetPacket* p = packet(channel, datagram);
    if (enet_peer_send(peer_, static_cast<enet_uint8>(channel), p) != 0)
        enet_packet_destroy(p);
}

void EnetClientLink::disconnect() {
    if (closed_)
        return;
    closed_ = true;
    if (!connected_) {
        enet_peer_reset(peer_);
        return;
    }
    // After what is still queued or unacknowledged: a plain disconnect drops it, and the last
    // messages of a leaver (its leave, a victory it announced) would be lost on a lossy wire.
    enet_peer_disconnect_later(peer_, 0);
    // A bounded wait for that and the acknowledgement, so the server hears of it at once.
    ENetEvent e;
    for (uint32_t waited = 0; waited < kDisconnectWaitMs && enet_host_service(host_, &e, 10) >= 0;
         waited += 10) {
        capRetransmission(peer_);
        if (e.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(e.packet);
        if (e.type == ENET_EVENT_TYPE_DISCONNECT)
            return;
    }
    enet_peer_reset(peer_);
}

void EnetClientLink::flush() {
    enet_host_flush(host_);
}

WireTotals EnetClientLink::wire() const {
    constexpr uint64_t kUdpIpHeader = 8 + 20;
    WireTotals w;
    w.datagramsSent = host_->totalSentPackets;
    w.datagramsReceived = host_->totalReceivedPackets;
    w.bytesSent = host_->totalSentData + kUdpIpHeader * w.datagramsSent;
    w.bytesReceived = host_->totalReceivedData + kUdpIpHeader * w.datagramsReceived;
    return w;
}

int EnetClientLink::socket() const {
    return static_cast<int>(host_->socket);
}

} // namespace Zerk::Net
