/*
 * Checks that the server enforces its rules itself, by giving it bytes that did not pass through a
 * Client. A raw peer writes wire messages over its own link, joins a room beside ordinary clients,
 * and then breaks ownership, format or rate rules. The outcome is read in three places: what the
 * ordinary clients saw, what the server logged, and whether the raw peer was cut off. The peer
 * learns of a disconnect only when it is drained, so that follows the settle or step.
 */
#include "NetHarness.h"

#include <gtest/gtest.h>

using namespace Zerk::Net;
using namespace Zerk::Net::Testing;
using Zerk::LogCapture;

namespace {

// A hand-made client that sends whatever bytes a test wants, to check what the server lets
// through from a modified or hostile peer.
struct RawPeer {
    std::unique_ptr<MemoryClientLink> link;
    bool disconnected = false;

    explicit RawPeer(Harness& h) : link(h.net.connect()) {}

    // Wraps each argument in a Value and appends them in call order. Callers spell out types such
    // as int32_t{1} or uint8_t{2}, since the C++ type decides which kind of Value goes on the
    // wire.
    template <class... Fields>
    void send(ClientOp op, const Fields&... fields) {
        Bytes out;
        {
            MessageWriter w(out, static_cast<uint8_t>(op));
            (w.field(Value(fields)), ...);
        }
        link->send(Channel::Reliable, out);
    }
    void drain() {
        LinkEvent e;
        while (link->poll(e))
            if (e.kind == LinkEvent::Kind::Disconnected)
                disconnected = true;
    }
    void joinRoom(Harness& h, const std::string& room) {
        // The version has to match the other clients', because rooms are kept apart by version.
        send(ClientOp::Hello, std::string("1"), std::string("eu"), std::string("raw"),
             std::string());
        send(ClientOp::JoinRoom, room, std::string(), Table{});
        h.settle();
        drain();
    }
};

} // namespace

TEST(Trust, RawPeerCannotWriteOthersPropertiesOrDriveTheirViews) {
    Harness h;
    Client& a = h.add("a");
    Client& b = h.add("b");
    h.room();
    TestView mine;
    int32_t view = a.netInstantiate("Player", {}, {}, 0, {});
    a.bindView(view, &mine);
    h.settle();
    TestView bView;
    b.bindView(view, &bView);

    RawPeer raw(h);
    raw.joinRoom(h, "r");
    ASSERT_EQ(a.room()->playerCount(), 3);
    // Capturing starts after the join, so lines logged while the peer was connecting cannot
    // satisfy the checks below.
    LogCapture serverLog(h.serverLog);
    raw.send(ClientOp::SetProperties, int32_t{1}, Table{{"kills", Value(int32_t{99})}});
    raw.send(ClientOp::SetProperties, int32_t{0}, Table{{"map", Value(int32_t{99})}});
    raw.send(ClientOp::State, view, int32_t{1000000}, encode(Value(int32_t{-5})));
    raw.send(ClientOp::Destroy, view);
    raw.send(ClientOp::Instantiate, int32_t{50000}, std::string("Victory"), Vec3{}, Quat{},
             uint8_t{0}, ValueList{}, false);
    raw.send(ClientOp::RaiseEvent, uint8_t{2}, Value("fake chat"), uint8_t{1}, IntArray{},
             uint8_t{0}, uint8_t{0});
    h.settle();

    EXPECT_EQ(b.room()->findPlayer(1)->customProperties.find("kills"), nullptr);
    EXPECT_EQ(b.room()->customProperties.find("map"), nullptr);
    EXPECT_NE(b.findView(view), nullptr) << "only the owner destroys";
    // The owner's bound view sends states of its own, so the list may hold entries; the forged
    // value -5 is what must be absent.
    EXPECT_EQ(std::count(bView.states.begin(), bView.states.end(), -5), 0);
    EXPECT_FALSE(h.r(1).has("instantiate Victory"));
    // The relayed event names the true sender: the raw peer's own actor number.
    EXPECT_TRUE(h.r(1).has("event 2 from 3"));
    EXPECT_TRUE(serverLog.contains("a client writes only its own player's properties"));
    EXPECT_TRUE(serverLog.contains("only the master client writes room properties"));
    EXPECT_TRUE(serverLog.contains("refused destroy of view"));
    EXPECT_TRUE(serverLog.contains("not granted"));
}

TEST(Trust, MalformedTrafficIsDroppedThenDisconnected) {
    Harness h;
    h.add("a");
    h.room();
    RawPeer raw(h);
    raw.joinRoom(h, "r");
    LogCapture serverLog(h.serverLog);
    const Bytes garbage[] = {
        {3, 0, static_cast<uint8_t>(ClientOp::RaiseEvent), 99, 1}, // unknown value tag
        {200, 0, 1},                                               // frame past the end
        {1, 0, 250},                                               // unknown op
    };
    // Up to 4 rounds of 3 messages: the server has to give up on the peer within 12 bad ones.
    for (int round = 0; round < 4 && !raw.disconnected; ++round) {
        for (const Bytes& g : garbage)
            raw.link->send(Channel::Reliable, g);
        h.settle();
        raw.drain();
    }
    EXPECT_TRUE(raw.disconnected);
    EXPECT_TRUE(serverLog.contains("too many bad or excess messages"));
    EXPECT_EQ(h.c(0).room()->playerCount(), 1) << "announced as a leave";
    EXPECT_TRUE(h.c(0).inRoom()) << "the others carry on";
}

TEST(Trust, FloodIsDroppedAndASustainedFloodDisconnects) {
    ServerConfig config;
    config.maxMessagesPerSecond = 200;
    config.messageBurst = 200;
    Harness h(config);
    h.add("a");
    h.room();
    RawPeer raw(h);
    raw.joinRoom(h, "r");
    LogCapture serverLog(h.serverLog);
    int delivered = 0;
    struct Count : ClientListener {
        int& n;
        explicit Count(int& c) : n(c) {}
        void onEvent(uint8_t, const Value&, int32_t) override { ++n; }
    } count(delivered);
    h.c(0).addCallbackTarget(&count);
    // At 200 frames a second this runs for at most 15 seconds, and it stops as soon as the peer is
    // cut off.
    for (int frame = 0; frame < 200 * 15 && !raw.disconnected; ++frame) {
        for (int i = 0; i < 5; ++i) // 1000 a second, five times the budget
            raw.send(ClientOp::RaiseEvent, uint8_t{5}, Value(), uint8_t{0}, IntArray{}, uint8_t{0},
                     uint8_t{0});
        h.step();
        raw.drain();
    }
    // The listener is a local that dies before the harness, so the client must let go of it first.
    h.c(0).removeCallbackTarget(&count);
    EXPECT_TRUE(serverLog.contains("flooding: dropped"));
    EXPECT_TRUE(raw.disconnected);
    // At 200 a second, 2400 events take about 12 seconds; unthrottled, 3000 frames of 5 would
    // bring 15000.
    EXPECT_LT(delivered, 200 * 12) << "the excess never reached the room";
}
