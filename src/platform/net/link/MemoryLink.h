#pragma once

#include "platform/net/link/Link.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace Zerk::Net {

// How one direction of the in-memory network treats datagrams. Reliable traffic is delayed (and
// jittered) but, like the real link's reliable channel, never lost, duplicated or reordered;
// loss, duplication and reordering apply to the unreliable and voice channels.
struct LinkConditions {
    uint32_t delayMs = 0;
    uint32_t jitterMs = 0;
    double loss = 0;      // chance a datagram is dropped
    double duplicate = 0; // chance it is delivered twice
    double reorder = 0;   // chance it is held back past the datagrams sent after it
};

class MemoryNetwork;

// A client's end of a MemoryNetwork connection.
class MemoryClientLink final : public ClientLink {
public:
    MemoryClientLink(MemoryNetwork& network, PeerId id) : network_(network), id_(id) {}
    ~MemoryClientLink() override;

    bool poll(LinkEvent& event) override;
    void send(Channel channel, std::span<const uint8_t> datagram) override;
    void disconnect() override;
    void flush() override {}
    PeerId id() const { return id_; }

private:
    MemoryNetwork& network_;
    PeerId id_;
    bool open_ = true;
};

// A whole network in memory: one server end and any number of clients, driven by a clock the
// owner steps (advance()), seeded so a test run is repeatable. The embedded server of the
// offline game runs on one of these with no delay; tests add delay, jitter, loss and the rest.
class MemoryNetwork {
public:
    explicit MemoryNetwork(uint32_t seed = 1);

    ServerLink& server() { return server_; }
    // Opens a connection; both ends see Connected after the one-way delays.
    std::unique_ptr<MemoryClientLink> connect();

    void setToServer(const LinkConditions& c) { toServer_ = c; }
    void setToClient(const LinkConditions& c) { toClient_ = c; }

    void advance(uint64_t ms) { nowMs_ += ms; }
    uint64_t nowMs() const { return nowMs_; }
    size_t inFlight() const { return flight_.size(); }

private:
    friend class MemoryClientLink;

    class ServerEnd final : public ServerLink {
    public:
        explicit ServerEnd(MemoryNetwork& n) : network_(n) {}
        bool poll(LinkEvent& event) override;
        void send(PeerId peer, Channel channel, std::span<const uint8_t> datagram) override;
        void disconnect(PeerId peer) override;
        void flush() override {}

    private:
        MemoryNetwork& network_;
    };

    struct Datagram {
        uint64_t deliverAt;
        uint64_t order;
        bool toServer;
        LinkEvent event;
    };

    void post(bool toServer, LinkEvent event);
    void deliverDue();
    bool take(bool toServer, PeerId peer, LinkEvent& event);

    ServerEnd server_;
    std::mt19937 rng_;
    uint64_t nowMs_ = 0;
    uint64_t order_ = 0;
    PeerId nextPeer_ = 1;
    LinkConditions toServer_;
    LinkConditions toClient_;
    std::unordered_map<PeerId, uint64_t> lastReliable_[2]; // per direction: last reliable due time
    std::unordered_map<PeerId, bool> open_;                // connections the server still has
    std::vector<Datagram> flight_;
    std::deque<LinkEvent> serverInbox_;
    std::unordered_map<PeerId, std::deque<LinkEvent>> clientInbox_;
};

} // namespace Zerk::Net
