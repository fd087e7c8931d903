/*
 * Drives whole rooms of clients through a shared harness and checks what each side sees: the cache
 * replayed to late joiners, the targeting of calls and events, pausing, state order under loss,
 * voice groups and a change of master. A test adds clients, opens a room, lets a client act and
 * then settles or steps the network, since effects reach the others only as frames run. Results
 * are read from the harness's records per client and from TestView handlers bound to the views.
 * Harness indices start at 0 and actor numbers at 1, so client 0 is actor 1 and the first master.
 */
#include "NetHarness.h"

#include <gtest/gtest.h>

using namespace Zerk::Net;
using namespace Zerk::Net::Testing;
using Zerk::LogCapture;

namespace {

// Binds a TestView to every view a client learns of, as the game binds its objects.
struct Binder : ClientListener {
    Client& client;
    // Owns the handlers, while the client gets raw pointers. A handler stays here after its view
    // is destroyed, so its records can still be read.
    std::map<int32_t, std::unique_ptr<TestView>> views;
    explicit Binder(Client& c) : client(c) { c.addCallbackTarget(this); }
    ~Binder() override { client.removeCallbackTarget(this); }
    void onInstantiate(const ViewInfo& v, const MessageInfo&) override {
        auto& view = views[v.id];
        view = std::make_unique<TestView>();
        client.bindView(v.id, view.get());
    }
    // at throws for an id that was never announced, where the map's own operator would insert an
    // empty pointer and then be dereferenced.
    TestView& operator[](int32_t id) { return *views.at(id); }
};

RaiseOptions cached(EventCaching caching, Receivers receivers = Receivers::Others) {
    RaiseOptions o;
    o.caching = caching;
    o.receivers = receivers;
    return o;
}

} // namespace

TEST(LateJoin, GetsTheCacheInOrderWithBufferedCallsAfterTheirView) {
    Harness h;
    Client& a = h.add("a");
    Client& b = h.add("b");
    h.room();
    Binder bindA(a);
    a.raiseEvent(199, Value("Map1"), cached(EventCaching::AddToRoomCacheGlobal));
    int32_t gun = a.netInstantiate("Gun", {1, 2, 3}, {}, 0, {Value(int32_t{7})});
    a.rpc(gun, "ReplaceWeapon", RpcTarget::AllBuffered, {Value(int32_t{1})});
    a.rpc(gun, "ReplaceWeapon", RpcTarget::AllBuffered, {Value(int32_t{2})});
    a.rpc(gun, "Fire", RpcTarget::Others, {Value(int32_t{3})}); // not buffered
    // A buffered call on a view that is then destroyed: the late joiner must see neither Grenade
    // nor its Fire. The settle before the destroy lets both reach the room first.
    int32_t gone = a.netInstantiate("Grenade", {}, {}, 0, {});
    a.rpc(gone, "Fire", RpcTarget::AllBuffered, {Value(int32_t{4})});
    b.raiseEvent(5, Value(), cached(EventCaching::AddToRoomCache));
    h.settle();
    a.netDestroy(gone);
    h.settle();
    EXPECT_EQ(bindA[gun].calls,
              (std::vector<std::string>{"ReplaceWeapon 1 from 1", "ReplaceWeapon 2 from 1"}))
        << "All runs on the sender at once";

    Client& late = h.add("late");
    Binder bindLate(late);
    late.joinRoom("r");
    h.settle();
    auto lines = h.r(2).lines;
    std::vector<std::string> afterJoin(std::find(lines.begin(), lines.end(), "joined"),
                                       lines.end());
    EXPECT_EQ(afterJoin, (std::vector<std::string>{"joined", "event 199 from 1", "instantiate Gun",
                                                   "event 5 from 2"}));
    ASSERT_EQ(h.r(2).instantiated.size(), 1u);
    EXPECT_EQ(h.r(2).instantiated[0].position, (Vec3{1, 2, 3}));
    EXPECT_EQ(h.r(2).instantiated[0].data, (ValueList{Value(int32_t{7})}));
    // bindLate attaches the handler inside onInstantiate, so these records show that the buffered
    // calls came after their view. Fire 3 is absent because it was not buffered.
    EXPECT_EQ(bindLate[gun].calls,
              (std::vector<std::string>{"ReplaceWeapon 1 from 1", "ReplaceWeapon 2 from 1"}));
}

// The room's cache is the master's: a member caches and removes only its own events, which go
// when it leaves; the room's entries outlive the master that cached them and are replayed as
// from the master of now.
TEST(Cache, TheRoomsEntriesAreTheMastersAndAMembersOwnLeaveWithIt) {
    Harness h;
    h.add("a");
    h.add("b");
    h.add("c");
    RoomOptions scenes;
    scenes.cacheResetEventCode = 199;
    h.room("r", scenes);
    Client& a = h.c(0);
    Client& b = h.c(1);
    LogCapture serverLog(h.serverLog);
    a.raiseEvent(199, Value("Old"), cached(EventCaching::AddToRoomCacheGlobal));
    a.raiseEvent(6, Value(), cached(EventCaching::AddToRoomCacheGlobal));
    b.raiseEvent(199, Value("Yard"), cached(EventCaching::AddToRoomCacheGlobal));
    // Asks for b's own cache, yet is refused like Yard and event 7, which makes the three log
    // lines counted below: 199 is the room's reset code and b is not the master.
    b.raiseEvent(199, Value("Menu"), cached(EventCaching::AddToRoomCache));
    b.raiseEvent(7, Value(), cached(EventCaching::AddToRoomCacheGlobal));
    b.raiseEvent(5, Value(), cached(EventCaching::AddToRoomCache));
    b.raiseEvent(199, Value(), cached(EventCaching::RemoveFromRoomCache));
    h.settle();
    EXPECT_EQ(serverLog.count("only the master caches for the whole room"), 3u);
    EXPECT_TRUE(serverLog.contains("removes only its own cached events 199"));
    EXPECT_TRUE(h.r(2).with("event 199 from 2").empty()) << "a refused event is relayed to nobody";
    // The master clears every cached 199, then caches its own.
    a.raiseEvent(199, Value(), cached(EventCaching::RemoveFromRoomCache, Receivers::All));
    a.raiseEvent(199, Value("New"), cached(EventCaching::AddToRoomCacheGlobal, Receivers::All));
    h.settle();
    // Old went to Others and so did not come back to its sender. The single 199 that a records is
    // New, although the removal before it was addressed to All as well.
    EXPECT_EQ(h.r(0).with("event 199 from 1").size(), 1u) << "the removal is delivered to nobody";
    b.leaveRoom();
    // With a and b gone, c is the master. It is actor 3, which is the sender expected on the
    // replayed entries.
    a.leaveRoom();
    h.settle();

    Client& late = h.add("late");
    late.joinRoom("r");
    h.settle();
    std::vector<std::tuple<int, std::string, int32_t>> seen;
    for (const auto& [code, content, sender] : h.r(3).events)
        seen.emplace_back(code, content.asString() ? *content.asString() : "", sender);
    // The reset drops no cached event of another code: 6 was cached before New and is still
    // replayed ahead of it.
    EXPECT_EQ(seen,
              (std::vector<std::tuple<int, std::string, int32_t>>{{6, "", 3}, {199, "New", 3}}))
        << "the room's entries outlive their sender, as from the master of now; b's left with b";
}

TEST(Cache, ARoomCacheIsBoundedInBytes) {
    ServerConfig config;
    // Four payloads of 500 bytes would fill the 2000 exactly and leave nothing for what is stored
    // beside them, so three are expected to fit and the rest are turned away.
    config.maxCachedBytesPerRoom = 2000;
    Harness h(config);
    h.add("a");
    h.room();
    Zerk::LogCapture serverLog(h.serverLog);
    for (int i = 0; i < 10; ++i)
        h.c(0).raiseEvent(9, Value(Bytes(500, 1)), cached(EventCaching::AddToRoomCacheGlobal));
    h.settle();
    Client& late = h.add("late");
    late.joinRoom("r");
    h.settle();
    EXPECT_EQ(h.r(1).with("event 9").size(), 3u) << "what fits is kept, in order";
    EXPECT_TRUE(serverLog.contains("cache full"));
}

TEST(Cache, AResetEventDropsObjectsCachedBeforeIt) {
    Harness h;
    h.add("a");
    RoomOptions o;
    o.cacheResetEventCode = 199;
    h.room("r", o);
    Client& a = h.c(0);
    // The order is the point: the room object is cached before the reset event and the player
    // after it, so Player alone is left for the late joiner.
    a.netInstantiateRoomObject("BotManager", {}, {}, 0, {});
    a.raiseEvent(199, Value("Map2"), cached(EventCaching::AddToRoomCacheGlobal));
    a.netInstantiate("Player", {}, {}, 0, {});
    h.settle();
    Client& late = h.add("late");
    late.joinRoom("r");
    h.settle();
    EXPECT_EQ(h.r(1).with("instantiate"), (std::vector<std::string>{"instantiate Player"}));
}

TEST(Rpc, TargetsReachTheRightClients) {
    // actor is a number in the room, counted from 1, and is filled in for RpcTarget::Player, while
    // receivers are harness indices from 0. Actor 3 is therefore client 2.
    struct Case {
        RpcTarget target;
        int32_t actor;
        std::vector<int> receivers; // client indices that run the call
    };
    const Case cases[] = {
        {RpcTarget::All, 0, {0, 1, 2}},    {RpcTarget::Others, 0, {1, 2}},
        {RpcTarget::MasterClient, 0, {0}}, {RpcTarget::Player, 3, {2}},
        {RpcTarget::Player, 1, {0}},       {RpcTarget::OthersBuffered, 0, {1, 2}},
    };
    // A new harness per case keeps the calls of an earlier target out of the counts.
    for (const Case& c : cases) {
        Harness h;
        h.add("a");
        h.add("b");
        h.add("c");
        h.room();
        std::vector<std::unique_ptr<Binder>> binders;
        for (size_t i = 0; i < 3; ++i)
            binders.push_back(std::make_unique<Binder>(h.c(i)));
        // The view belongs to client 1 while client 0 sends, so the expected receivers show that
        // Others is worked out from the sender and not from the view's owner.
        int32_t view = h.c(1).netInstantiate("Player", {}, {}, 0, {});
        h.settle();
        // Sent by client 0 (actor 1, the master) on actor 2's view.
        ASSERT_TRUE(h.c(0).rpc(view, "Hit", c.target, {Value(int32_t{5})}, c.actor));
        h.settle();
        for (int i = 0; i < 3; ++i) {
            bool expected =
                std::find(c.receivers.begin(), c.receivers.end(), i) != c.receivers.end();
            auto& calls = (*binders[i])[view].calls;
            EXPECT_EQ(calls.size(), expected ? 1u : 0u)
                << "target " << static_cast<int>(c.target) << " client " << i;
            if (expected && !calls.empty()) {
                EXPECT_EQ(calls[0], "Hit 5 from 1");
            }
        }
    }
}

TEST(Rpc, ReceiversAreChosenBySignature) {
    Harness h;
    h.add("a");
    h.add("b");
    h.room();
    Binder bind(h.c(1));
    int32_t view = h.c(0).netInstantiate("Player", {}, {}, 0, {});
    h.settle();
    LogCapture captured(*h.members[1].log);
    h.c(0).rpc(view, "Hit", RpcTarget::Others, {Value("fall")});
    h.c(0).rpc(view, "Hit", RpcTarget::Others, {Value(int32_t{3})});
    // The handler has no Hit that takes a float, and the value is not converted for the integer
    // one: the call is logged and skipped while the two before it run.
    h.c(0).rpc(view, "Hit", RpcTarget::Others, {Value(1.5f)});
    h.settle();
    EXPECT_EQ(bind[view].calls, (std::vector<std::string>{"Hit named fall", "Hit 3 from 1"}));
    EXPECT_TRUE(captured.contains("no receiver 'Hit(float)'"));
}

// A call sent unreliably (an effect whose loss changes nothing) is lost with its datagram; a
// reliable one never is, nor a buffered one, which is kept whatever was asked.
TEST(Rpc, AnUnreliableCallIsLostWithItsDatagramAReliableOrBufferedOneNever) {
    Harness h;
    h.add("a");
    h.add("b");
    h.room();
    Binder bind(h.c(1));
    int32_t view = h.c(0).netInstantiate("Player", {}, {}, 0, {});
    h.settle();
    // A loss of 1.0 makes the fate of the unreliable call certain. Hit 2 still arrives under it,
    // so the setting does not stop reliable traffic.
    h.net.setToClient({0, 0, 1.0});
    ASSERT_TRUE(h.c(0).rpc(view, "Hit", RpcTarget::Others, {Value(int32_t{1})}, 0, false));
    ASSERT_TRUE(h.c(0).rpc(view, "Hit", RpcTarget::Others, {Value(int32_t{2})}));
    ASSERT_TRUE(h.c(0).rpc(view, "Hit", RpcTarget::OthersBuffered, {Value(int32_t{3})}, 0, false));
    h.settle();
    h.net.setToClient({});
    EXPECT_EQ(bind[view].calls, (std::vector<std::string>{"Hit 2 from 1", "Hit 3 from 1"}));
    // Without loss it arrives as any call.
    ASSERT_TRUE(h.c(0).rpc(view, "Hit", RpcTarget::Others, {Value(int32_t{4})}, 0, false));
    h.settle();
    EXPECT_EQ(bind[view].calls.back(), "Hit 4 from 1");
}

TEST(Events, ReceiversAndTheStampedSender) {
    struct Case {
        Receivers receivers;
        IntArray actors;
        std::vector<int> expected;
    };
    // Client 1 sends, so Others means clients 0 and 2. In the last row the actor list takes
    // precedence over Others, and naming actor 3 twice still delivers once.
    const Case cases[] = {
        {Receivers::Others, {}, {0, 2}},
        {Receivers::All, {}, {0, 1, 2}},
        {Receivers::MasterClient, {}, {0}},
        {Receivers::Others, {3, 3}, {2}},
    };
    for (const Case& c : cases) {
        Harness h;
        h.add("a");
        h.add("b");
        h.add("c");
        h.room();
        RaiseOptions o;
        o.receivers = c.receivers;
        o.targetActors = c.actors;
        h.c(1).raiseEvent(0, Value(Table{{uint8_t{1}, Value(int32_t{1})}}), o);
        h.settle();
        for (int i = 0; i < 3; ++i) {
            bool expected = std::find(c.expected.begin(), c.expected.end(), i) != c.expected.end();
            EXPECT_EQ(h.r(i).with("event 0 from 2").size(), expected ? 1u : 0u)
                << "receivers " << static_cast<int>(c.receivers) << " client " << i;
        }
    }
}

TEST(Pause, TakesEffectInsideABatchAndHoldsEverything) {
    Harness h;
    h.add("a");
    h.add("b");
    h.room();
    Client& a = h.c(0);
    Client& b = h.c(1);
    // Pauses from within the callback for 199, while the event, the object and the properties sent
    // after it are still to be handled from the same datagram.
    struct Pauser : ClientListener {
        Client& c;
        explicit Pauser(Client& client) : c(client) {}
        void onEvent(uint8_t code, const Value&, int32_t) override {
            if (code == 199)
                c.setMessageQueueRunning(false);
        }
    } pauser(b);
    b.addCallbackTarget(&pauser);
    RaiseOptions o;
    a.raiseEvent(199, Value("Map"), o);
    a.raiseEvent(3, Value(), o);
    a.netInstantiate("Player", {}, {}, 0, {});
    a.setLocalPlayerProperties({{"team", Value(int32_t{1})}});
    h.settle(); // all of it reaches b in one datagram
    EXPECT_EQ(h.r(1).lines.back(), "event 199 from 1");
    // The hold covers the room's own data as well as the callbacks, so a paused client does not
    // see the new property early.
    EXPECT_EQ(b.room()->findPlayer(1)->customProperties.find("team"), nullptr);
    h.settle();
    EXPECT_EQ(h.r(1).lines.back(), "event 199 from 1") << "held while paused";
    b.setMessageQueueRunning(true);
    h.step();
    auto lines = h.r(1).lines;
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"event 3 from 1", "instantiate Player", "player props 1"}));
}

TEST(State, SequencedUnderLossAndReorderWithAReliableLastState) {
    Harness h;
    h.add("a");
    h.add("b");
    h.room();
    Client& a = h.c(0);
    Binder bind(h.c(1));
    TestView writer;
    a.setSerializationRate(200); // one state a frame
    int32_t view = a.netInstantiate("Player", {}, {}, 0, {});
    h.settle();
    a.bindView(view, &writer);
    h.net.setToClient({10, 15, 0.2, 0.2, 0.3});
    // Rising values make order visible in the reader's list: an older state applied late would
    // break the sorting checked below.
    for (int i = 1; i <= 200; ++i) {
        writer.value = i;
        h.step();
    }
    // No frame runs between this value and the destroy, so 1000 reaches the reader only if the
    // destroy takes a last state along.
    writer.value = 1000;
    a.netDestroy(view);
    // Stays valid after the destroy, because Binder keeps the TestView when its view goes.
    auto& states = bind[view].states;
    h.step(); // the last state goes out with the destroy; the reader's copy is gone after it
    h.net.setToClient({});
    std::vector<int32_t> seenBeforeDestroy;
    // Copies the reader's states at the moment the destroy is reported. The list read after
    // settling could not tell whether 1000 came before the destroy or after it.
    struct Watch : ClientListener {
        Binder& b;
        int32_t id;
        std::vector<int32_t>& out;
        Watch(Binder& bb, int32_t i, std::vector<int32_t>& o) : b(bb), id(i), out(o) {}
        void onViewDestroyed(int32_t v, const MessageInfo&) override {
            if (v == id)
                out = b[id].states;
        }
    } watch(bind, view, seenBeforeDestroy);
    h.c(1).addCallbackTarget(&watch);
    h.settle();
    h.c(1).removeCallbackTarget(&watch);
    ASSERT_GT(states.size(), 50u) << "most states arrive despite the loss";
    EXPECT_LT(states.size(), 200u) << "some were lost";
    // Sorted with no equal neighbours means strictly rising, which rules out older and repeated
    // states alike.
    EXPECT_TRUE(std::is_sorted(states.begin(), states.end()) &&
                std::adjacent_find(states.begin(), states.end()) == states.end())
        << "a late or repeated state never overwrites a newer one";
    ASSERT_FALSE(seenBeforeDestroy.empty());
    EXPECT_EQ(seenBeforeDestroy.back(), 1000) << "the final state arrives before the destroy";
}

TEST(Groups, VoiceReachesOnlySubscribers) {
    Harness h;
    h.add("a");
    h.add("b");
    h.add("c");
    h.room();
    h.c(1).setInterestGroups({}, {1});
    h.c(2).setInterestGroups({}, {2});
    h.settle();
    h.c(0).sendVoice(1, Bytes{1, 2, 3});
    // Group 0 reaches both listeners though neither subscribed to it, while group 1 reaches client
    // 1 alone. The sender hears neither.
    h.c(0).sendVoice(0, Bytes{4});
    h.settle();
    EXPECT_EQ(h.r(1).with("voice"),
              (std::vector<std::string>{"voice from 1 group 1", "voice from 1 group 0"}));
    EXPECT_EQ(h.r(2).with("voice"), (std::vector<std::string>{"voice from 1 group 0"}));
    EXPECT_TRUE(h.r(0).with("voice").empty());
}

TEST(State, ANewMasterWritesRoomObjectsAndIgnoresTheOldMastersLateStates) {
    Harness h;
    h.add("a");
    h.add("b");
    h.add("c");
    RoomOptions scenes;
    scenes.cacheResetEventCode = 199;
    h.room("r", scenes);
    Client& a = h.c(0);
    TestView onA, onB, onC;
    int32_t bots = a.netInstantiateRoomObject("BotManager", {}, {}, 0, {});
    h.settle();
    a.bindView(bots, &onA);
    h.c(1).bindView(bots, &onB);
    h.c(2).bindView(bots, &onC);
    onA.value = 7;
    h.settle();
    ASSERT_FALSE(onB.states.empty());
    // The old master's last states are still on their way when it leaves.
    h.net.setToClient({30, 0, 0, 0, 0});
    h.step(2);
    a.leaveRoom();
    h.step(1);
    h.net.setToClient({});
    // Differs from the old master's 7, so the value that client 2 ends on shows who wrote it.
    onB.value = 8;
    // Counted before the following frames run, so a growth of the list would mean that b had read
    // a state for a view it now owns.
    size_t before = onB.states.size();
    h.step(60);
    EXPECT_TRUE(h.c(1).isMine(bots));
    EXPECT_EQ(onB.states.size(), before) << "the new master reads no state of its own view";
    ASSERT_FALSE(onC.states.empty());
    EXPECT_EQ(onC.states.back(), 8) << "the new master writes the room object's state";
}
