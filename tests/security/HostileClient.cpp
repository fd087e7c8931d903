#include "HostileClient.h"

#include <thread>

namespace Zerk::Testing {

using namespace Net;
using Clock = std::chrono::steady_clock;

bool HostileClient::connect(uint16_t port) {
    std::string error;
    link_ = EnetClientLink::connect({"127.0.0.1", port}, 3000, &error);
    return link_ && waitFor([&] { return up_ || down_; }) && up_;
}

void HostileClient::sendRaw(Channel channel, const Bytes& datagram) {
    if (!link_)
        return;
    link_->send(channel, datagram);
    link_->flush();
}

bool HostileClient::hello(const std::string& nickname, const std::string& version,
                          const std::string& region) {
    send(ClientOp::Hello, version, region, nickname, nickname);
    return waitFor([&] { return welcomed || down_; }) && welcomed;
}

bool HostileClient::joinRoom(const std::string& room, const std::string& password) {
    const int failed = failures;
    send(ClientOp::JoinRoom, room, password, Table{});
    return waitFor([&] { return inRoom || failures > failed || down_; }) && inRoom;
}

bool HostileClient::createRoom(const std::string& room, const std::string& password) {
    const int failed = failures;
    send(ClientOp::CreateRoom, room, uint8_t{0}, true, true, Table{}, ValueList{}, password,
         Table{}, int32_t{199});
    return waitFor([&] { return inRoom || failures > failed || down_; }) && inRoom;
}

void HostileClient::pump(std::chrono::milliseconds ms) {
    const auto deadline = Clock::now() + ms;
    do {
        LinkEvent e;
        while (link_ && link_->poll(e)) {
            if (e.kind == LinkEvent::Kind::Connected)
                up_ = true;
            if (e.kind == LinkEvent::Kind::Disconnected)
                down_ = true;
            if (e.kind != LinkEvent::Kind::Received)
                continue;
            received.append(e.data.begin(), e.data.end());
            FrameIterator frames(e.data);
            uint8_t op;
            std::span<const uint8_t> fields;
            while (frames.next(op, fields))
                onMessage(op, fields);
        }
        if (Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (Clock::now() < deadline);
}

bool HostileClient::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done() && Clock::now() < deadline)
        pump(std::chrono::milliseconds(2));
    return done();
}

int32_t HostileClient::nextViewId() {
    for (const auto& [first, end] : viewBlocks) {
        if (nextId_ < first)
            nextId_ = first;
        if (nextId_ < end)
            return nextId_++;
    }
    return 0;
}

int32_t HostileClient::viewOwnedByOther() const {
    for (const auto& [id, owner] : viewOwners)
        if (owner != 0 && owner != actor)
            return id;
    return 0;
}

void HostileClient::onMessage(uint8_t rawOp, std::span<const uint8_t> fields) {
    MessageReader in(fields, serverMessageLimits(kDefaultLimits));
    switch (static_cast<ServerOp>(rawOp)) {
    case ServerOp::Welcome:
        welcomed = true;
        return;
    case ServerOp::Refused:
        refusedCause = in.u8();
        refusedWhy = in.str();
        return;
    case ServerOp::OperationFailed:
        in.u8();
        lastFailure = in.u8();
        ++failures;
        return;
    case ServerOp::JoinedRoom: {
        in.b();
        in.str();
        in.u8();
        in.b();
        in.b();
        roomProps = in.table();
        in.b();
        actor = in.i32();
        master = in.i32();
        players.clear();
        for (const Value& p : in.list())
            if (const ValueList* entry = p.asList(); entry && !entry->empty())
                if (const int32_t* a = (*entry)[0].asInt())
                    players.insert(*a);
        inRoom = true;
        return;
    }
    case ServerOp::PlayerEntered:
        players.insert(in.i32());
        return;
    case ServerOp::PlayerLeft:
        players.erase(in.i32());
        return;
    case ServerOp::LeftRoom:
        inRoom = false;
        return;
    case ServerOp::MasterChanged:
        master = in.i32();
        return;
    case ServerOp::ViewIds: {
        int32_t first = in.i32();
        int32_t count = in.i32();
        viewBlocks.emplace_back(first, first + count);
        return;
    }
    case ServerOp::Instantiate: {
        int32_t id = in.i32();
        std::string prefab = in.str();
        in.vec3();
        in.quat();
        in.u8();
        in.list();
        in.b();
        viewOwners[id] = in.i32();
        viewPrefabs[id] = prefab;
        return;
    }
    case ServerOp::Destroy:
        viewOwners.erase(in.i32());
        return;
    case ServerOp::Event: {
        Event e;
        e.code = in.u8();
        e.content = in.value();
        e.sender = in.i32();
        events.push_back(std::move(e));
        return;
    }
    case ServerOp::FriendList:
        lastFriends = in.list();
        ++friendsAnswers;
        return;
    default:
        return;
    }
}

} // namespace Zerk::Testing
