/*
 * Checks which raised events the clients accept, from whom, and what an accepted one causes. A
 * test raises an event as one client, lets the room run, and reads log lines, player properties or
 * networked objects on the others. Requests for chat and votes go to the master, which answers
 * with a message to everyone or with an object it owns. Events from a sender without the right to
 * them must leave a log line and no other trace.
 */
#include "MatchFixture.h"
#include "contracts/NetworkKeys.h"
#include "match/MatchEvents.h"
#include "match/MatchObjectData.h"

namespace Zerk::Testing {
namespace {

// Three clients in a deathmatch; client 0 is the master client.
class EventDispatchTest : public MatchFixture {
protected:
    void SetUp() override {
        start(3);
        ASSERT_TRUE(room->stepUntil([&] { return allInTeamSelection(); }));
    }

    // Sends the event and runs ten steps, so callers can check the outcome on the receivers right
    // away. With the default receivers the sender gets its own event too, which is why the loops
    // below include it.
    void raise(int client, uint8_t code, const Net::Value& content,
               Net::Receivers to = Net::Receivers::All) {
        Net::RaiseOptions options;
        options.receivers = to;
        room->net(client).raiseEvent(code, content, options);
        room->step(10);
    }

    // Counts drops of this event code whoever sent it, as the searched text stops before the
    // player's number. The words after the code matter: a search for code 1 ending at the digit
    // would also find code 10.
    size_t dropped(int client, uint8_t code) {
        return room->logs(client).count(fmt::format("Dropped event {} from player", code));
    }
    int a(int client) { return room->actor(client); }
};

TEST_F(EventDispatchTest, EventsFromAClientThatMayNotSendThemAreDroppedWithOneLine) {
    // Client 2 claims client 1 died; only client 1's own client may say so.
    raise(2, EventCodes::kill, Net::Value(writeKillEvent({false, a(2), false, a(1), 1})));
    // Only the master may report a bot's death, restart the round or relay chat.
    raise(1, EventCodes::kill, Net::Value(writeKillEvent({false, a(1), true, 0, 1})));
    raise(1, EventCodes::startOfPlay, Net::Value());
    // The message names client 0's actor number although client 1 raises it.
    raise(1, EventCodes::chatMessage, Net::Value(writeChatMessage({"fake", 0, a(0)})));
    raise(1, EventCodes::chatRequest, Net::Value(writeChatRequest({1, "Bot X", 0})));
    raise(1, EventCodes::awardPoints, Net::Value(int32_t{1000}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Two kill events were refused, one from client 2 and one from client 1; the other codes
        // were raised once each.
        EXPECT_EQ(dropped(i, EventCodes::kill), 2u);
        EXPECT_EQ(dropped(i, EventCodes::startOfPlay), 1u);
        EXPECT_EQ(dropped(i, EventCodes::chatMessage), 1u);
        EXPECT_EQ(dropped(i, EventCodes::chatRequest), 1u);
        EXPECT_EQ(dropped(i, EventCodes::awardPoints), 1u);
        // property() gives -100 for a missing value, so 0 shows that the counter exists and was
        // left alone.
        EXPECT_EQ(property(i, a(1), PlayerKeys::deaths), 0);
        EXPECT_EQ(property(i, a(2), PlayerKeys::kills), 0);
        EXPECT_FALSE(room->logs(i).contains("[TestKillFeed]"));
        EXPECT_FALSE(room->logs(i).contains("[TestChat]"));
        EXPECT_FALSE(room->logs(i).contains("[TestPoints]"));
    }
}

TEST_F(EventDispatchTest, ChatRequestsAreRelayedByTheMasterToEveryPlayer) {
    // A team message in a mode without teams goes to everyone, as a message to everyone.
    raise(2, EventCodes::chatRequest, Net::Value(writeChatRequest({0, "hello", 1})),
          Net::Receivers::MasterClient);
    // The request reaches the master alone, so one line on each client can only come from the
    // relay, and a count of 1 rules out a second copy.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(room->logs(i).count(fmt::format("[TestChat] {} says \"hello\" (0)", a(2))), 1u);
}

TEST_F(EventDispatchTest, AVoteRequestMakesTheMasterStartOneVote) {
    Net::RaiseOptions toMaster;
    toMaster.receivers = Net::Receivers::MasterClient;
    room->net(2).raiseEvent(EventCodes::voteRequest, Net::Value(writeVoteRequest({0, a(1)})),
                            toMaster);
    ASSERT_TRUE(room->stepUntil([&] { return bool(main(1).currentVoting); }));
    auto data =
        readPlayerVoteData(main(1).currentVoting->getComponent<NetworkView>()->instantiationData());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->argument, a(1));
    EXPECT_EQ(data->starter, a(2));
    // The vote belongs to the master that created it, while its data names client 2, which asked
    // for it, as the starter.
    EXPECT_EQ(main(1).currentVoting->getComponent<NetworkView>()->info().owner, a(0));
    // A second request while the vote runs is dropped.
    room->net(1).raiseEvent(EventCodes::voteRequest, Net::Value(writeVoteRequest({1, 0})),
                            toMaster);
    room->step(10);
    EXPECT_EQ(room->runtime(0).findObjectsOfType<TestVote>().size(), 1u);
}

TEST_F(EventDispatchTest, TheMasterCreatesTheRoomObjectItAsksItselfFor) {
    // Key 0 names the object to create and key 1 gives the position that client 2 must see at the
    // end.
    Net::Table request{{uint8_t{0}, "VictoryScreen"},
                       {uint8_t{1}, Net::Vec3{1, 2, 3}},
                       {uint8_t{2}, Net::Quat{}},
                       {uint8_t{3}, uint8_t{0}},
                       {uint8_t{4}, Net::ValueList{int32_t{1}, int32_t{2}}}};
    raise(0, EventCodes::createRoomObject, Net::Value(request), Net::Receivers::MasterClient);
    ASSERT_TRUE(room->stepUntil([&] { return bool(main(2).currentVictoryScreen); }));
    EXPECT_EQ(main(2).currentVictoryScreen->transform().position(), glm::vec3(1, 2, 3));
}

TEST_F(EventDispatchTest, TheMastersStartOfPlayResetsTheStatisticsAndRespawns) {
    main(1).JoinTeam(0);
    ASSERT_TRUE(room->stepUntil([&] { return bool(main(1).myPlayer); }));
    room->net(1).setLocalPlayerProperties({{PlayerKeys::kills, int32_t{4}}});
    room->step(10);
    // Kept only to compare addresses; the entity behind it is replaced by the start of play and
    // must not be used afterwards.
    Zerk_PlayerBehaviourBase* before = main(1).myPlayer.get();
    raise(0, EventCodes::startOfPlay, Net::Value());
    EXPECT_EQ(property(0, a(1), PlayerKeys::kills), 0);
    EXPECT_EQ(property(0, a(1), PlayerKeys::team), 0); // kept
    ASSERT_TRUE(main(1).myPlayer);
    EXPECT_NE(main(1).myPlayer.get(), before);
    // Client 2 sees one entity, so the old one was removed there and not just joined by the new
    // one.
    EXPECT_EQ(room->runtime(2).findObjectsOfType<TestPlayer>().size(), 1u);
}

TEST_F(EventDispatchTest, TheMastersBotNoticesAndPointsReachTheChatAndPointsUI) {
    raise(0, EventCodes::chatRequest, Net::Value(writeChatRequest({1, "Bot A", 0})));
    raise(0, EventCodes::awardPoints, Net::Value(int32_t{50}));
    // An award must be positive: this one leaves a warning line on each client and no points line.
    raise(0, EventCodes::awardPoints, Net::Value(int32_t{-50}));
    // Raised by client 2, which is not the master: unlike an award, a hit marker is accepted from
    // it.
    raise(2, EventCodes::hitMarker, Net::Value());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(room->logs(i).count("[TestChat] bot joined Bot A"), 1u);
        EXPECT_EQ(room->logs(i).count("[TestPoints] +50"), 1u);
        EXPECT_EQ(room->logs(i).count("points award that is not a positive int"), 1u);
        EXPECT_EQ(room->logs(i).count("[TestHud] hit marker"), 1u);
    }
}

TEST_F(EventDispatchTest, AVoteRequestReachingAClientThatIsNotTheMasterIsDropped) {
    // Addressing client 1 by actor number gets the request past the usual master-only receiver, so
    // the receiving side has to refuse it.
    Net::RaiseOptions toOne;
    toOne.receivers = Net::Receivers::Actors;
    toOne.targetActors = {a(1)};
    room->net(2).raiseEvent(EventCodes::voteRequest, Net::Value(writeVoteRequest({0, a(0)})),
                            toOne);
    room->step(10);
    EXPECT_EQ(room->logs(1).count("Dropped a vote request"), 1u);
}

} // namespace
} // namespace Zerk::Testing
