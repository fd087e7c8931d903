// What one client may cost the others: objects, its share of the cache, relays it causes,
// connection slots and password guesses.
#include "NetHarness.h"

#include <gtest/gtest.h>

using namespace Zerk::Net;
using namespace Zerk::Net::Testing;
using Zerk::LogCapture;

namespace {

size_t eventsWithCode(Recorder& r, uint8_t code) {
    size_t n = 0;
    for (const auto& e : r.events)
        n += std::get<0>(e) == code;
    return n;
}

} // namespace

TEST(Limits, APlayersObjectsAndCachedEventsStopAtItsShare) {
    ServerConfig config;
    config.maxObjectsPerPlayer = 3;
    config.maxCachedPerPlayer = 2;
    Harness h(config);
    h.add("a");
    h.add("b");
    h.room();
    LogCapture serverLog(h.serverLog);
    for (int i = 0; i < 5; ++i)
        h.c(1).netInstantiate("Player", {}, {}, 0, {});
    RaiseOptions cached;
    cached.caching = EventCaching::AddToRoomCache;
    for (int i = 0; i < 4; ++i)
        h.c(1).raiseEvent(5, Value(int32_t{i}), cached);
    h.settle();
    EXPECT_EQ(h.r(0).instantiated.size(), 3u);
    EXPECT_EQ(serverLog.count("this player already holds 3 networked objects"), 2u);
    EXPECT_EQ(eventsWithCode(h.r(0), 5), 4u) << "over its share an event is still relayed";
    EXPECT_EQ(serverLog.count("not cached: this player already holds 2 cached messages"), 2u);

    h.add("late").joinRoom("r");
    h.settle();
    EXPECT_EQ(h.r(2).instantiated.size(), 3u);
    EXPECT_EQ(eventsWithCode(h.r(2), 5), 2u);
}

// The master passing a member's request on to each player spends the member's budget: a member
// that floods requests is struck, the master never.
TEST(Limits, ARelayOnAMembersBehalfIsPaidByThatMember) {
    ServerConfig config;
    config.maxMessagesPerSecond = 100;
    config.messageBurst = 100;
    Harness h(config);
    h.add("a");
    h.add("b");
    h.add("c");
    h.room();
    LogCapture serverLog(h.serverLog);
    const int32_t b = h.c(1).localActorNumber();
    RaiseOptions relay;
    relay.targetActors = {h.c(2).localActorNumber()};
    relay.onBehalfOf = b;
    for (int frame = 0; frame < 400; ++frame) { // two seconds at 200 relays a second
        h.c(0).raiseEvent(2, Value(), relay);
        h.step();
    }
    EXPECT_TRUE(serverLog.contains("('b'): flooding")) << "the member pays";
    EXPECT_FALSE(serverLog.contains("('a'): flooding")) << "the master does not";
    EXPECT_LT(eventsWithCode(h.r(2), 2), 300u);

    // Only the master relays: a member that names another pays for itself.
    relay.onBehalfOf = h.c(0).localActorNumber();
    for (int i = 0; i < 50; ++i)
        h.c(2).raiseEvent(2, Value(), relay);
    h.settle();
    EXPECT_FALSE(serverLog.contains("('a'): flooding"));
}

TEST(Limits, AConnectionThatNeverSaysHelloLosesItsSlot) {
    ServerConfig config;
    config.helloTimeoutMs = 500;
    Harness h(config);
    LogCapture serverLog(h.serverLog);
    auto silent = h.net.connect();
    h.step(80); // 400 ms
    EXPECT_EQ(h.server.stats().clients, 1u);
    h.step(250); // past the timeout and the next once-a-second check
    EXPECT_TRUE(serverLog.contains("no hello within 500 ms"));
    EXPECT_EQ(h.server.stats().clients, 0u);
}

// Past the free guesses an address waits, doubling, before any password of it is checked, the
// right one included; each wrong password is a strike.
TEST(Limits, WrongPasswordsAreStruckAndBackedOff) {
    ServerConfig config;
    config.freePasswordGuesses = 2;
    config.passwordBackoffMs = 400;
    Harness h(config);
    h.add("owner");
    RoomOptions locked;
    locked.password = "right";
    h.room("vault", locked);
    LogCapture serverLog(h.serverLog);
    Client& guesser = h.add("guesser");
    for (const char* guess : {"a", "b", "c", "d"}) {
        guesser.joinRoom("vault", guess);
        h.settle();
    }
    EXPECT_EQ(serverLog.count("wrong password for room 'vault'"), 3u);
    EXPECT_TRUE(serverLog.contains("(3 from 0.0.0.0; no password checked for 400 ms)"));
    EXPECT_TRUE(serverLog.contains("before its address may guess again"));
    EXPECT_TRUE(serverLog.contains("strike 4 of 10"));
    guesser.joinRoom("vault", "right");
    h.settle();
    EXPECT_FALSE(guesser.inRoom()) << "the right password waits out the back-off too";
    h.step(200); // a second
    guesser.joinRoom("vault", "right");
    h.settle();
    EXPECT_TRUE(guesser.inRoom());
}

TEST(Limits, TheFriendsLookUpNamesOnlyRoomsAnyoneMayEnter) {
    Harness h;
    h.add("open");
    h.add("locked");
    Client& asker = h.add("asker");
    h.c(0).createRoom("plaza", {});
    RoomOptions locked;
    locked.password = "pw";
    h.c(1).createRoom("vault", locked);
    h.settle();
    asker.findFriends({"open", "locked"});
    h.settle();
    ASSERT_EQ(h.r(2).friends.size(), 2u);
    EXPECT_EQ(h.r(2).friends[0].roomName, "plaza");
    EXPECT_TRUE(h.r(2).friends[1].isOnline);
    EXPECT_EQ(h.r(2).friends[1].roomName, "");
}
