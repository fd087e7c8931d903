#pragma once

#include "platform/net/link/Link.h"

#include <cstdint>
#include <memory>

namespace Zerk {

// Payload bytes this client sent and received at the link boundary, and what went over the wire
// with the transport's, UDP and IP headers (zero offline).
struct LinkTotals {
    uint64_t up = 0;
    uint64_t down = 0;
    uint64_t wireUp = 0;
    uint64_t wireDown = 0;
};

// A client link that counts what passes through it into `totals`, which outlive it.
class CountingLink final : public Net::ClientLink {
public:
    CountingLink(std::unique_ptr<Net::ClientLink> inner, LinkTotals& totals)
        : inner_(std::move(inner)), totals_(totals), wireUpBefore_(totals.wireUp),
          wireDownBefore_(totals.wireDown) {}

    bool poll(Net::LinkEvent& event) override {
        const bool got = inner_->poll(event);
        if (got && event.kind == Net::LinkEvent::Kind::Received)
            totals_.down += event.data.size();
        countWire();
        return got;
    }
    void send(Net::Channel channel, std::span<const uint8_t> datagram) override {
        totals_.up += datagram.size();
        inner_->send(channel, datagram);
    }
    void disconnect() override {
        inner_->disconnect();
        countWire();
    }
    void flush() override {
        inner_->flush();
        countWire();
    }
    Net::WireTotals wire() const override { return inner_->wire(); }

private:
    // A reconnection makes a new link: its totals add to those of the links before it.
    void countWire() {
        const Net::WireTotals w = inner_->wire();
        totals_.wireUp = wireUpBefore_ + w.bytesSent;
        totals_.wireDown = wireDownBefore_ + w.bytesReceived;
    }

    std::unique_ptr<Net::ClientLink> inner_;
    LinkTotals& totals_;
    uint64_t wireUpBefore_;
    uint64_t wireDownBefore_;
};

} // namespace Zerk
