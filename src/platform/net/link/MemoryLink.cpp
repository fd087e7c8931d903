/*
 * Carries link events between one server end and its clients without sockets, on a clock that
 * moves only through advance(). Sends, connects and disconnects go through post(), which fixes a
 * due time and parks the event in flight_; a poll on either end runs deliverDue() to move what is
 * due into the inboxes, then takes one event. With no delay or jitter set, an event can be polled
 * without stepping the clock. Clients hold a reference to the network and use it in their
 * destructors, so it must outlive them.
 */
#include "platform/net/link/MemoryLink.h"

#include <algorithm>

namespace Zerk::Net {

MemoryClientLink::~MemoryClientLink() {
    disconnect();
}

bool MemoryClientLink::poll(LinkEvent& event) {
    return network_.take(false, id_, event);
}

void MemoryClientLink::send(Channel channel, std::span<const uint8_t> datagram) {
    if (!open_)
        return;
    LinkEvent e;
    e.kind = LinkEvent::Kind::Received;
    e.peer = id_;
    e.channel = channel;
    e.data.assign(datagram.begin(), datagram.end());
    network_.post(true, std::move(e));
}

void MemoryClientLink::disconnect() {
    if (!open_)
        return;
    open_ = false;
    LinkEvent e;
    e.kind = LinkEvent::Kind::Disconnected;
    e.peer = id_;
    e.cause = DisconnectCause::ClientDisconnect;
    network_.post(true, std::move(e));
    // Events still unread go with the inbox, and the client is handed no Disconnected for its own
    // call.
    network_.clientInbox_.erase(id_);
}

MemoryNetwork::MemoryNetwork(uint32_t seed) : server_(*this), rng_(seed) {}

std::unique_ptr<MemoryClientLink> MemoryNetwork::connect() {
    PeerId id = nextPeer_++;
    open_[id] = true;
    LinkEvent toServer;
    toServer.kind = LinkEvent::Kind::Connected;
    toServer.peer = id;
    post(true, toServer);
    // The client learns the connection is up once the server's answer is back.
    LinkEvent toClient = toServer;
    uint64_t savedNow = nowMs_;
    // Shifting the clock makes the answer leave when the request arrives: with 30 ms to the
    // server, 40 ms back and no jitter, the server's event is due at 30 and the client's at 70.
    nowMs_ += toServer_.delayMs;
    post(false, toClient);
    nowMs_ = savedNow;
    return std::make_unique<MemoryClientLink>(*this, id);
}

void MemoryNetwork::post(bool toServer, LinkEvent event) {
    const LinkConditions& c = toServer ? toServer_ : toClient_;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    bool reliable = event.kind != LinkEvent::Kind::Received || event.channel == Channel::Reliable;
    uint64_t jitter = c.jitterMs ? std::uniform_int_distribution<uint32_t>(0, c.jitterMs)(rng_) : 0;
    uint64_t due = nowMs_ + c.delayMs + jitter;
    int copies = 1;
    if (reliable) {
        // Jitter must not let a reliable event overtake the one before it: if the last is due at
        // 50 and this one works out at 45, it moves to 50 and order_ breaks the tie.
        uint64_t& last = lastReliable_[toServer ? 0 : 1][event.peer];
        due = std::max(due, last);
        last = due;
    } else {
        if (c.loss > 0 && chance(rng_) < c.loss)
            return;
        if (c.duplicate > 0 && chance(rng_) < c.duplicate)
            copies = 2;
        // With 30 ms delay and 10 ms jitter this adds 60, so a held datagram takes at least 90 ms
        // where others take at most 40. The fixed 20 keeps the effect when both settings are zero.
        if (c.reorder > 0 && chance(rng_) < c.reorder)
            due += c.delayMs + c.jitterMs + 20;
    }
    for (int i = 0; i < copies; ++i)
        flight_.push_back(Datagram{due + static_cast<uint64_t>(i), order_++, toServer, event});
}

void MemoryNetwork::deliverDue() {
    if (flight_.empty())
        return;
    std::vector<Datagram> due;
    std::erase_if(flight_, [&](Datagram& d) {
        if (d.deliverAt > nowMs_)
            return false;
        due.push_back(std::move(d));
        return true;
    });
    std::sort(due.begin(), due.end(), [](const Datagram& a, const Datagram& b) {
        return a.deliverAt != b.deliverAt ? a.deliverAt < b.deliverAt : a.order < b.order;
    });
    for (auto& d : due) {
        PeerId peer = d.event.peer;
        if (d.toServer) {
            // After a close by either side, late datagrams are dropped, and so is the client's own
            // Disconnected if the server closed first; the server thus sees one Disconnected per
            // connection.
            if (!open_[peer])
                continue;
            if (d.event.kind == LinkEvent::Kind::Disconnected)
                open_[peer] = false;
            serverInbox_.push_back(std::move(d.event));
        } else {
            auto it = clientInbox_.find(peer);
            // Only Connected opens an inbox; any other event that finds none is dropped.
            if (d.event.kind == LinkEvent::Kind::Connected && it == clientInbox_.end())
                it = clientInbox_.emplace(peer, std::deque<LinkEvent>{}).first;
            if (it != clientInbox_.end())
                it->second.push_back(std::move(d.event));
        }
    }
}

bool MemoryNetwork::take(bool toServer, PeerId peer, LinkEvent& event) {
    deliverDue();
    std::deque<LinkEvent>* inbox = &serverInbox_;
    if (!toServer) {
        auto it = clientInbox_.find(peer);
        if (it == clientInbox_.end())
            return false;
        inbox = &it->second;
    }
    if (inbox->empty())
        return false;
    event = std::move(inbox->front());
    inbox->pop_front();
    return true;
}

bool MemoryNetwork::ServerEnd::poll(LinkEvent& event) {
    return network_.take(true, 0, event);
}

void MemoryNetwork::ServerEnd::send(PeerId peer, Channel channel,
                                    std::span<const uint8_t> datagram) {
    if (!network_.open_[peer])
        return;
    LinkEvent e;
    e.kind = LinkEvent::Kind::Received;
    e.peer = peer;
    e.channel = channel;
    e.data.assign(datagram.begin(), datagram.end());
    network_.post(false, std::move(e));
}

void MemoryNetwork::ServerEnd::disconnect(PeerId peer) {
    if (!network_.open_[peer])
        return;
    network_.open_[peer] = false;
    LinkEvent e;
    e.kind = LinkEvent::Kind::Disconnected;
    e.peer = peer;
    e.cause = DisconnectCause::ServerShutdown;
    network_.post(false, e);
    // The server's own end sees the connection go as well, as a real link reports it.
    network_.serverInbox_.push_back(e);
}

} // namespace Zerk::Net
