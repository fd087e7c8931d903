#pragma once

#include "platform/net/link/Link.h"

#include <cstdint>
#include <memory>

namespace Zerk {

// Payload bytes this client sent and received at the link boundary (without UDP and IP headers).
struct LinkTotals {
    uint64_t up = 0;
    uint64_t down = 0;
};

// A client link that counts what passes through it into `totals`, which outlive it.
class CountingLink final : public Net::ClientLink {
public:
    CountingLink(std::unique_ptr<Net::ClientLink> inner, LinkTotals& totals)
        : inner_(std::move(inner)), totals_(totals) {}

    bool poll(Net::LinkEvent& event) override {
        const bool got = inner_->poll(event);
        if (got && event.kind == Net::LinkEvent::Kind::Received)
            totals_.down += event.data.size();
        return got;
    }
    void send(Net::Channel channel, std::span<const uint8_t> datagram) override {
        totals_.up += datagram.size();
        inner_->send(channel, datagram);
    }
    void disconnect() override { inner_->disconnect(); }
    void flush() override { inner_->flush(); }

private:
    std::unique_ptr<Net::ClientLink> inner_;
    LinkTotals& totals_;
};

} // namespace Zerk
