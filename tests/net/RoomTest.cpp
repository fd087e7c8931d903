/*
 * Drives clients and a server through connections, the lobby, rooms, properties, the master role,
 * friends and network time. A test makes requests on a client, steps the harness until the answers
 * are in, then checks the client's state and what its recorder heard. Harness indexes count from 0
 * in the order of add, while actor numbers count from 1 in the order of joining, so client 1 is
 * often actor 2. The offline test works without the harness and steps its embedded server and
 * client by hand.
 */
#include "NetHarness.h"
#include "platform/net/LocalService.h"
#include "support/Must.h"

#include <gtest/gtest.h>

using namespace Zerk::Net;
using namespace Zerk::Net::Testing;

TEST(Connection, VersionsAndRegionsKeepClientsApart) {
    Harness h;
    Client& a = h.add("a", "eu", "1");
    Client& other = h.add("old", "eu", "0.9");
    Client& us = h.add("us", "us", "1");
    EXPECT_TRUE(a.isConnectedAndReady());
    EXPECT_TRUE(other.isConnectedAndReady());
    // The server serves only its configured regions.
    EXPECT_FALSE(us.isConnected());
    EXPECT_TRUE(h.r(2).has("disconnected: version or region refused"));
    EXPECT_FALSE(a.connectToRegion("eu")) << "already connected";

    // Both clients are in "eu" and differ only in version. The room exists, yet to the other
    // version it is simply not found.
    a.createRoom("r", {});
    h.settle();
    other.joinRoom("r");
    h.settle();
    EXPECT_TRUE(h.r(1).has("join failed: room not found"));
}

TEST(Connection, TheServerRefusesClientsAndRoomsOverItsLimits) {
    ServerConfig config;
    config.maxClients = 2;
    config.maxRooms = 1;
    Harness h(config);
    Client& a = h.add("a");
    Client& b = h.add("b");
    // Over maxClients the connection itself is refused, while over maxRooms only the create fails
    // and the client stays connected. Both report "server full".
    Client& c = h.add("c");
    EXPECT_FALSE(c.isConnected());
    EXPECT_TRUE(h.r(2).has("disconnected: server full"));
    a.createRoom("one", {});
    h.settle();
    b.createRoom("two", {});
    h.settle();
    EXPECT_EQ(h.r(1).lines.back(), "create failed: server full");
    // The only player leaves, which closes the room and frees the single slot that maxRooms
    // allows.
    a.leaveRoom();
    h.settle();
    b.createRoom("two", {});
    h.settle();
    EXPECT_TRUE(b.inRoom()) << "a closed room no longer counts";
}

TEST(Lobby, ListsRoomsAndPushesChangesWithoutThePassword) {
    Harness h;
    Client& host = h.add("host");
    Client& browser = h.add("browser");
    browser.joinLobby();
    h.settle();
    EXPECT_TRUE(browser.inLobby());

    RoomOptions o;
    o.maxPlayers = 4;
    // The password is also placed among the custom properties and listed for the lobby, so the
    // server has to mask it in both places where others could read it.
    o.customRoomProperties = {
        {"map", Value(int32_t{2})}, {"password", Value("hunter2")}, {"ping", Value(int32_t{1})}};
    o.customRoomPropertiesForLobby = {"map", "password"};
    o.password = "hunter2";
    host.createRoom("secret", o);
    h.settle();
    ASSERT_EQ(browser.roomList().count("secret"), 1u);
    const RoomInfo& info = browser.roomList().at("secret");
    EXPECT_TRUE(info.hasPassword);
    EXPECT_EQ(info.playerCount, 1);
    EXPECT_EQ(info.maxPlayers, 4);
    // The key survives and its value becomes "*", in the lobby list and in the host's own copy of
    // the room alike.
    EXPECT_EQ(*info.customProperties.find("password")->asString(), "*");
    EXPECT_EQ(info.customProperties.find("ping"), nullptr) << "not listed for the lobby";
    EXPECT_EQ(*host.room()->customProperties.find("password")->asString(), "*");

    // The first flag set to false closes the room.
    host.setRoomFlags(false, true);
    h.settle();
    EXPECT_EQ(browser.roomList().count("secret"), 0u) << "closed rooms leave the list";
    host.leaveRoom();
    h.settle();
    EXPECT_TRUE(h.r(1).roomUpdates.back().removedFromList);
    EXPECT_TRUE(h.r(0).has("connected")) << "back on the master server after leaving";
}

TEST(Rooms, JoinFailuresCarryTheirCode) {
    Harness h;
    Client& host = h.add("host");
    RoomOptions full;
    // The host fills the single place itself, so the next one to join finds the room full.
    full.maxPlayers = 1;
    host.createRoom("full", full);
    h.settle();
    // Each room gets a host of its own that stays inside, since a room closes when its last player
    // leaves.
    Client& host2 = h.add("host2");
    RoomOptions locked;
    locked.password = "pw";
    host2.createRoom("locked", locked);
    h.settle();
    Client& host3 = h.add("host3");
    host3.createRoom("closed", {});
    h.settle();
    host3.setRoomFlags(false, true);
    h.settle();

    struct Case {
        std::string room, password, expected;
    };
    const Case cases[] = {
        {"full", "", "join failed: room full"},
        {"locked", "", "join failed: wrong password"},
        {"locked", "nope", "join failed: wrong password"},
        {"closed", "", "join failed: room closed"},
        {"missing", "", "join failed: room not found"},
    };
    Client& guest = h.add("guest");
    for (const Case& c : cases) {
        // The call returns true because the request went out; the refusal arrives later as a
        // callback, once the frames have run.
        ASSERT_TRUE(guest.joinRoom(c.room, c.password));
        h.settle();
        EXPECT_EQ(h.r(3).lines.back(), c.expected) << c.room;
        EXPECT_FALSE(guest.inRoom());
    }
    // A full room still holds its name.
    guest.createRoom("full", {});
    h.settle();
    EXPECT_EQ(h.r(3).lines.back(), "create failed: room name taken");
    // The failures above leave the client free to try again. This depends on the default config:
    // with too few freePasswordGuesses, the wrong tries on "locked" could hold back the right one
    // too.
    guest.joinRoom("locked", "pw");
    h.settle();
    EXPECT_TRUE(guest.inRoom());
}

TEST(Rooms, JoinRandomFiltersOnListedPropertiesAndSize) {
    Harness h;
    Client& a = h.add("a");
    RoomOptions dm;
    dm.maxPlayers = 8;
    dm.customRoomProperties = {{"gameMode", Value(int32_t{0})}, {"lobby", Value(false)}};
    dm.customRoomPropertiesForLobby = {"gameMode", "lobby"};
    a.createRoom("dm", dm);
    h.settle();
    Client& b = h.add("b");
    // A copy of the first room's options with only gameMode changed, so that nothing else can
    // decide the match.
    RoomOptions tdm = dm;
    tdm.customRoomProperties.set("gameMode", Value(int32_t{1}));
    b.createRoom("tdm", tdm);
    h.settle();

    Client& seeker = h.add("seeker");
    seeker.joinRandomRoom({{"gameMode", Value(int32_t{2})}});
    h.settle();
    EXPECT_EQ(h.r(2).lines.back(), "random failed: no matching room");
    // Both rooms have 8 places, so the size fits either one and gameMode 1 picks "tdm".
    seeker.joinRandomRoom({{"gameMode", Value(int32_t{1})}}, 8);
    h.settle();
    ASSERT_TRUE(seeker.inRoom());
    EXPECT_EQ(seeker.room()->name, "tdm");
}

TEST(Rooms, ActorNumbersAreNeverReusedAndPlayersStayOrdered) {
    Harness h;
    h.add("a");
    h.add("b");
    h.add("c");
    h.room();
    // The three hold actors 1, 2 and 3. Client 1 gives up 2 and comes back as 4, at the end of the
    // list, which leaves 1, 3, 4 on every client.
    h.c(1).leaveRoom();
    h.settle();
    h.c(1).joinRoom("r");
    h.settle();
    EXPECT_EQ(h.c(1).localActorNumber(), 4);
    for (size_t i = 0; i < 3; ++i) {
        std::vector<int32_t> order;
        for (const Player* p : h.c(i).room()->playerList())
            order.push_back(p->actorNumber);
        EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 4})) << "client " << i;
    }
    // Looks up by actor number, not by position: actor 1 is client 0.
    EXPECT_EQ(h.c(1).room()->findPlayer(1)->nickname, "a");
    EXPECT_TRUE(h.c(1).localPlayer()->isLocal);
}

TEST(Properties, WritesMergeByKeyAndReachEveryoneTheWriterIncluded) {
    Harness h;
    Client& a = h.add("a");
    Client& b = h.add("b");
    // Set while in no room, so there is nobody to tell yet. This write adds no "player props"
    // line, and the count further down expects only the two later ones.
    a.setLocalPlayerProperties({{"team", Value(int32_t{2})}, {"kills", Value(int32_t{0})}});
    RoomOptions o;
    o.customRoomProperties = {{"map", Value(int32_t{0})}, {"gameMode", Value(int32_t{1})}};
    h.room("r", o);
    EXPECT_EQ(*b.room()->findPlayer(1)->customProperties.find("team")->asInt(), 2)
        << "properties set before joining travel with the join";

    // Two increments inside one round trip both count.
    for (int i = 0; i < 2; ++i) {
        // Reads the client's own copy, which must already hold the previous write although no
        // frame has run: 0 gives 1, then 1 gives 2. If the copy changed only on the server's
        // answer, both passes would write 1.
        const Value& kills = Zerk::Testing::must(
            Zerk::Testing::must(a.localPlayer(), "A's player").customProperties.find("kills"),
            "A's kills");
        const int32_t count = Zerk::Testing::must(kills.asInt(), "kills as a number");
        a.setLocalPlayerProperties({{"kills", Value(count + 1)}});
    }
    a.setRoomProperties({{"map", Value(int32_t{3})}});
    h.settle();
    // The writer and the other member must end up with the same tables.
    for (Client* c : {&a, &b}) {
        const Table& props = c->room()->findPlayer(1)->customProperties;
        EXPECT_EQ(*props.find("kills")->asInt(), 2);
        EXPECT_EQ(*props.find("team")->asInt(), 2) << "untouched keys stay";
        EXPECT_EQ(*c->room()->customProperties.find("map")->asInt(), 3);
        EXPECT_EQ(*c->room()->customProperties.find("gameMode")->asInt(), 1);
    }
    EXPECT_EQ(h.r(0).with("player props 1").size(), 2u) << "the writer hears its own writes";
    EXPECT_EQ(h.r(0).with("room props").size(), 1u);

    EXPECT_FALSE(b.setRoomProperties({{"map", Value(int32_t{9})}})) << "only the master writes";
}

TEST(Master, SwitchesBeforeTheLeaveAndMovesRoomObjects) {
    Harness h;
    Client& a = h.add("a");
    Client& b = h.add("b");
    Client& c = h.add("c");
    h.room();
    int32_t roomObject = a.netInstantiateRoomObject("BotManager", {}, {}, 0, {});
    int32_t own = a.netInstantiate("Player", {}, {}, 0, {});
    // Only the master may create room objects. For anyone else the call returns 0, which is no
    // view id.
    EXPECT_EQ(b.netInstantiateRoomObject("BotManager", {}, {}, 0, {}), 0);
    h.settle();
    ASSERT_NE(b.findView(roomObject), nullptr);
    // The view is known to each member but belongs to the master, so seeing it does not make it
    // one's own.
    EXPECT_FALSE(b.isMine(roomObject));

    a.leaveRoom();
    h.settle();
    EXPECT_TRUE(b.isMasterClient());
    EXPECT_TRUE(b.isMine(roomObject)) << "room objects follow the master";
    EXPECT_EQ(b.findView(own), nullptr) << "a leaver's own objects go with it";
    EXPECT_EQ(c.findView(own), nullptr);
    // Master first, then the leaver's objects, then the leave, with the new master in place.
    const auto& lines = h.r(1).lines;
    // Finds the first matching line. The iterators compare by position and hold only until the
    // next step, as a new line can move the vector's storage.
    auto at = [&](const std::string& l) {
        return std::find(lines.begin(), lines.end(), l);
    };
    EXPECT_LT(at("master 2"), at("destroyed " + std::to_string(own)));
    EXPECT_LT(at("destroyed " + std::to_string(own)), at("player left 1 (I am master)"));

    // Hand-over, then a kick, which the kicked client sees as leaving the room.
    b.setMasterClient(3);
    h.settle();
    EXPECT_TRUE(c.isMasterClient());
    // b gave the role away just above, so its request is turned down at the call.
    EXPECT_FALSE(b.closeConnection(3)) << "only the master kicks";
    // Actor 2 is b. A kick ends its stay in the room and is reported as leaving it, not as a
    // disconnect.
    c.closeConnection(2);
    h.settle();
    EXPECT_FALSE(b.inRoom());
    EXPECT_TRUE(h.r(1).has("left room: kicked"));
    EXPECT_TRUE(h.r(2).has("player left 2 (I am master)"));
}

// A master that goes quiet stalls the room: the server hands the role on after about a second of
// its silence alone. A quiet player that is not the master keeps its place, and the old master,
// back, hears of the switch and drives nothing of the room any more.
TEST(Master, ASilentMasterHandsTheRoleOnAfterAboutASecond) {
    Harness h;
    Client& a = h.add("a");
    Client& b = h.add("b");
    Client& c = h.add("c");
    h.room();
    const int32_t roomObject = a.netInstantiateRoomObject("BotManager", {}, {}, 0, {});
    h.settle();

    h.members[2].frozen = true; // quiet, but not the master: nothing changes
    // 400 frames are 2000 ms, twice the silence that costs a master its role.
    h.step(400);
    EXPECT_TRUE(a.isMasterClient());
    EXPECT_TRUE(h.r(1).with("master").empty());
    h.members[2].frozen = false;
    h.settle();
    EXPECT_EQ(b.room()->playerCount(), 3);

    // The server's own stall (a busy machine): what everyone sent meanwhile waits in its queue,
    // and when it wakes the master's next datagram comes after another member's. That is no
    // silence of the master.
    for (int ms = 0; ms < 2000; ms += 5) {
        // Moves the network and the clients but neither pumps nor updates the server, so two
        // seconds of traffic collect in front of it.
        h.net.advance(5);
        for (auto& m : h.members)
            m.client->service(h.net.nowMs());
    }
    // With a frozen, b's datagram is what arrives while the server catches up. The 20 frames add
    // only 100 ms of true silence, so the role would move only if the server counted its own two
    // seconds against the master.
    h.members[0].frozen = true;
    b.raiseEvent(1, Value(int32_t{1}), RaiseOptions{});
    h.step(20);
    h.members[0].frozen = false;
    h.settle();
    EXPECT_TRUE(a.isMasterClient()) << "the server's stall handed the role on";

    h.members[0].frozen = true;
    // Each step adds 5 ms. The bound of 3000 ends the loop even if the role never moves, and the
    // check after it then fails.
    int waitedMs = 0;
    while (!b.isMasterClient() && waitedMs < 3000) {
        h.step();
        waitedMs += 5;
    }
    // A second after the last thing heard from it (a ping at most 200 ms before it froze).
    EXPECT_TRUE(b.isMasterClient());
    // If the last ping left 200 ms before the freeze, 1000 - 200 = 800 ms remain; if it left just
    // before, about 1000. The upper bound leaves another 200 ms for the server to act and the news
    // to arrive.
    EXPECT_GE(waitedMs, 800);
    EXPECT_LE(waitedMs, 1200);
    EXPECT_TRUE(b.isMine(roomObject));
    h.settle();
    EXPECT_TRUE(h.r(2).has("master 2"));
    EXPECT_EQ(c.room()->playerCount(), 3) << "the silent master is still in the room";

    h.members[0].frozen = false;
    // The old master learns of the switch only now that it is serviced again. Until then its own
    // state still named it master.
    h.settle();
    EXPECT_TRUE(h.r(0).has("master 2"));
    EXPECT_FALSE(a.isMasterClient());
    EXPECT_FALSE(a.isMine(roomObject));
    // Refused at the call, since the client now knows that it is not the master.
    EXPECT_FALSE(a.setRoomProperties({{"map", Value(int32_t{3})}}));
    EXPECT_TRUE(b.isMasterClient()) << "the role does not go back";
}

TEST(Friends, ReportsOnlineAndRoom) {
    Harness h;
    Client& a = h.add("alice");
    h.add("bob");
    h.c(1).createRoom("bobs", {});
    h.settle();
    // The answers come in the order of the names asked for: index 0 is bob, index 1 is carol, who
    // never connected and is reported as offline.
    a.findFriends({"bob", "carol"});
    h.settle();
    ASSERT_EQ(h.r(0).friends.size(), 2u);
    EXPECT_TRUE(h.r(0).friends[0].isOnline);
    EXPECT_TRUE(h.r(0).friends[0].isInRoom);
    EXPECT_EQ(h.r(0).friends[0].roomName, "bobs");
    EXPECT_FALSE(h.r(0).friends[1].isOnline);
    // False while connected; after the client's own disconnect it turns true.
    EXPECT_FALSE(h.c(1).disconnectedHere());
    h.c(1).disconnect();
    h.settle();
    EXPECT_TRUE(h.c(1).disconnectedHere()) << "bob left on his own";
    a.findFriends({"bob"});
    h.settle();
    // The recorder replaces its list with each answer, so one entry means that this is the new
    // one.
    ASSERT_EQ(h.r(0).friends.size(), 1u);
    EXPECT_FALSE(h.r(0).friends[0].isOnline) << "gone once disconnected";
}

TEST(Time, NetworkTimeAgreesAcrossClientsAndNeverGoesBack) {
    Harness h;
    // The first number is the delay in milliseconds, set for each direction on its own.
    h.net.setToServer({20, 0, 0, 0, 0});
    h.net.setToClient({20, 0, 0, 0, 0});
    Client& a = h.add("a");
    // 500 ms pass before b connects, so the two clients build their estimates from different
    // moments.
    h.step(100);
    Client& b = h.add("b");
    h.step(300);
    // 20 + 20 = 40 ms of travel, and about one 5 ms frame of waiting to send makes 45.
    EXPECT_NEAR(a.ping(), 45, 10) << "two 20 ms legs plus the send ticks";
    EXPECT_NEAR(a.networkTime(), b.networkTime(), 0.015);
    // The server is updated with this same clock, so it is the true time. 0.015 s allows an error
    // of three frames.
    EXPECT_NEAR(a.networkTime(), static_cast<double>(h.net.nowMs()) / 1000.0, 0.015);
    double before = a.networkTime();
    h.net.setToClient({0, 0, 0, 0, 0}); // a faster answer moves the estimate back; time holds
    h.step(400);
    EXPECT_GE(a.networkTime(), before);
}

TEST(Offline, TheEmbeddedServerRunsAWholeRoomForOneClient) {
    Zerk::Log log("offline");
    log.setConsole(false);
    LocalService service(log);
    Client client(log, service.connector());
    Recorder rec;
    rec.client = &client;
    client.addCallbackTarget(&rec);
    uint64_t now = 0;
    // 16 ms a frame is close to 60 frames a second. The server runs before the client in each
    // frame, and five frames give 80 ms for a request and its answer.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            now += 16;
            service.update(now);
            client.service(now);
        }
    };
    // The embedded server takes whatever region it is given, while the harness's server refuses
    // one it does not serve.
    ASSERT_TRUE(client.connectToRegion("any stored region"));
    frames(5);
    ASSERT_TRUE(client.createRoom("", {}));
    frames(5);
    ASSERT_TRUE(client.inRoom());
    EXPECT_TRUE(client.isMasterClient());
    const Room* joined = client.room();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->name, "room-1") << "a generated name";
    // The only player is the master, so it may create room objects and gets a view id other than
    // 0.
    EXPECT_NE(client.netInstantiateRoomObject("BotManager", {}, {}, 0, {}), 0);
    RaiseOptions all;
    // Includes the sender, who is the only one here to hear the event.
    all.receivers = Receivers::All;
    client.raiseEvent(3, Value(), all);
    client.setRoomProperties({{"bots", Value(true)}});
    frames(5);
    EXPECT_TRUE(rec.has("event 3 from 1"));
    // Fetches the room again instead of using `joined`, because frames have run since that pointer
    // was taken.
    const Value* bots = client.room() ? client.room()->customProperties.find("bots") : nullptr;
    ASSERT_NE(bots, nullptr);
    // Tests asBool before reading through it, so a value of another type fails the check instead
    // of being dereferenced.
    EXPECT_EQ(bots->asBool() && *bots->asBool(), true);
}
