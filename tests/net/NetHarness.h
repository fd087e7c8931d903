/*
 * Runs a room server and its clients in one process over an in-memory network, so tests control
 * time and need no sockets. A step moves the clock, lets the server take in and answer traffic,
 * then services the clients that are not frozen. What a client reports lands in its Recorder, and
 * RPCs and states for a bound view land in a TestView. Tests add their clients first and then call
 * room, which needs client 0 to exist.
 */
#pragma once

#include "platform/core/Log.h"
#include "platform/net/client/Client.h"
#include "platform/net/link/MemoryLink.h"
#include "platform/net/server/RoomServer.h"

#include <memory>
#include <string>
#include <vector>

namespace Zerk::Net::Testing {

// Writes every callback a client gets as one line, so tests can assert on order.
struct Recorder : ClientListener {
    // Grows for the recorder's whole life and is not cleared here, so has also matches a line from
    // long before the step under test.
    std::vector<std::string> lines;
    // Updates pile up in arrival order, removals included, and push no line.
    std::vector<RoomInfo> roomUpdates;
    std::vector<FriendInfo> friends;
    std::vector<std::tuple<uint8_t, Value, int32_t>> events;
    std::vector<ViewInfo> instantiated;
    // Not owned and null until set; without it the leave lines carry no note about the master.
    const Client* client = nullptr;

    void onConnectedToMaster() override { lines.push_back("connected"); }
    void onDisconnected(DisconnectCause c) override {
        lines.push_back(std::string("disconnected: ") + toString(c));
    }
    void onJoinedLobby() override { lines.push_back("lobby"); }
    void onRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
        roomUpdates.insert(roomUpdates.end(), rooms.begin(), rooms.end());
    }
    void onCreatedRoom() override { lines.push_back("created"); }
    void onCreateRoomFailed(ErrorCode c, const std::string&) override {
        lines.push_back(std::string("create failed: ") + toString(c));
    }
    void onJoinedRoom() override { lines.push_back("joined"); }
    void onJoinRoomFailed(ErrorCode c, const std::string&) override {
        lines.push_back(std::string("join failed: ") + toString(c));
    }
    void onJoinRandomFailed(ErrorCode c, const std::string&) override {
        lines.push_back(std::string("random failed: ") + toString(c));
    }
    void onLeftRoom(DisconnectCause c) override {
        lines.push_back(std::string("left room: ") + toString(c));
    }
    void onPlayerEnteredRoom(const Player& p) override {
        lines.push_back("entered " + std::to_string(p.actorNumber));
    }
    // Asks the client during the callback, so the suffix shows whether the master role had already
    // moved when the leave was reported.
    void onPlayerLeftRoom(const Player& p) override {
        lines.push_back("player left " + std::to_string(p.actorNumber) +
                        (client && client->isMasterClient() ? " (I am master)" : ""));
    }
    void onMasterClientSwitched(const Player& p) override {
        lines.push_back("master " + std::to_string(p.actorNumber));
    }
    void onPlayerPropertiesUpdate(const Player& p, const Table&) override {
        lines.push_back("player props " + std::to_string(p.actorNumber));
    }
    void onRoomPropertiesUpdate(const Table&) override { lines.push_back("room props"); }
    void onEvent(uint8_t code, const Value& content, int32_t sender) override {
        events.emplace_back(code, content, sender);
        lines.push_back("event " + std::to_string(code) + " from " + std::to_string(sender));
    }
    void onInstantiate(const ViewInfo& v, const MessageInfo&) override {
        instantiated.push_back(v);
        lines.push_back("instantiate " + v.prefab);
    }
    void onViewDestroyed(int32_t id, const MessageInfo&) override {
        lines.push_back("destroyed " + std::to_string(id));
    }
    // Keeps the latest answer only, and pushes no line.
    void onFriendListUpdate(const std::vector<FriendInfo>& f) override { friends = f; }
    void onVoiceFrame(int32_t sender, uint8_t group, const Bytes&) override {
        lines.push_back("voice from " + std::to_string(sender) + " group " + std::to_string(group));
    }

    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Lines that start with `prefix`, in order.
    std::vector<std::string> with(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }
};

// A view handler that records calls and states and writes a counter as its state.
struct TestView : ViewHandler {
    std::vector<std::string> calls;
    std::vector<int32_t> states;
    int32_t value = 0;

    // The handlers capture `this` and write to the object built here, so a TestView has to stay in
    // place while it is bound.
    TestView() {
        for (const char* name : {"Hit", "Fire", "ReplaceWeapon"}) {
            std::string n = name;
            rpcs.add(n, {ValueType::Int}, [this, n](const ValueList& a, const MessageInfo& i) {
                calls.push_back(n + " " + std::to_string(held(a[0].asInt())) + " from " +
                                std::to_string(i.sender));
            });
        }
        // A second "Hit", told apart by its argument type: an int gives "Hit 5 from 1", a string
        // gives "Hit named head".
        rpcs.add("Hit", {ValueType::String}, [this](const ValueList& a, const MessageInfo&) {
            calls.push_back("Hit named " + held(a[0].asString()));
        });
    }
    void onSerialize(Stream& s, const MessageInfo&) override {
        if (s.isWriting())
            s.send(Value(value));
        else
            states.push_back(s.receive<int32_t>(-1));
    }
};

// One room server and any number of clients over one in-memory network, stepped together on a
// fixed clock: 5 ms a frame.
class Harness {
public:
    // net and serverLog are declared before server, so both exist when it is built from them.
    // Setting NET_DEBUG to anything, even an empty string, turns the console output on.
    explicit Harness(ServerConfig config = {})
        : server(net.server(), serverLog, std::move(config)) {
        serverLog.setConsole(getenv("NET_DEBUG") != nullptr);
    }

    // The pointers keep client and recorder at fixed addresses while the members vector grows, so
    // references from add stay good. The log comes first because the client uses it and must be
    // destroyed before it.
    struct Member {
        std::unique_ptr<Log> log;
        std::unique_ptr<Client> client;
        std::unique_ptr<Recorder> recorder;
        // Not serviced: a client whose process stopped (or whose network went dark).
        bool frozen = false;
    };

    // Returns after 100 ms of network time, whether or not the server accepted the client; a
    // refused one keeps its index and its recorder.
    Client& add(const std::string& nickname, const std::string& region = "eu",
                const std::string& version = "1") {
        Member m;
        m.log = std::make_unique<Log>(nickname);
        m.log->setConsole(getenv("NET_DEBUG") != nullptr);
        ServiceSettings settings;
        settings.appVersion = version;
        // The connector ignores the address it is given, since there is one network and one
        // server.
        m.client = std::make_unique<Client>(
            *m.log, [this](const std::string&) { return net.connect(); }, settings);
        m.recorder = std::make_unique<Recorder>();
        m.recorder->client = m.client.get();
        m.client->setLocalNickname(nickname);
        // 1000 ms / 200 = 5 ms, one frame, so sending does not lag behind the steps.
        m.client->setSendRate(200);
        // Registered before connecting, so that the recorder misses no callback of the connection
        // itself.
        m.client->addCallbackTarget(m.recorder.get());
        m.client->connectToRegion(region);
        members.push_back(std::move(m));
        settle();
        return *members.back().client;
    }

    Client& c(size_t i) { return *members.at(i).client; }
    Recorder& r(size_t i) { return *members.at(i).recorder; }

    // The clients run last, so what they send in one frame reaches the server in the next one at
    // the earliest.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            net.advance(5);
            server.pump();
            server.update(net.nowMs());
            for (auto& m : members)
                if (!m.frozen)
                    m.client->service(net.nowMs());
        }
    }
    // 20 frames of 5 ms are 100 ms on the network's clock, time for a request and its answer on a
    // link with little delay.
    void settle() { step(20); }

    // Creates room `name` with client 0 and lets clients 1.. join it.
    void room(const std::string& name = "r", RoomOptions options = {}) {
        c(0).createRoom(name, options);
        settle();
        // One join at a time, so actor numbers follow the indexes: client 0 is actor 1, client 1
        // is actor 2.
        for (size_t i = 1; i < members.size(); ++i) {
            c(i).joinRoom(name, options.password);
            settle();
        }
    }

    // Members are destroyed in reverse order, so the clients go first, then the server, and the
    // network they use goes last.
    MemoryNetwork net;
    Log serverLog{"server"};
    RoomServer server;
    std::vector<Member> members;
};

} // namespace Zerk::Net::Testing
