/*
 * Checks how one kill event turns into deaths, kills, points, bot records, game mode calls and
 * feed lines. A test raises the event as the victim's client, or as the master when the victim is
 * a bot, because other senders are refused. After ten steps it compares the player properties and
 * the logs of several clients, which shows both the result and which client did the work.
 */
#include "MatchFixture.h"
#include "contracts/NetworkKeys.h"
#include "match/MatchEvents.h"

namespace Zerk::Testing {
namespace {

// Three clients in a deathmatch with bots; client 0 is the master client and holds the bot
// manager's records (bots 0 and 1).
class KillEventTest : public MatchFixture {
protected:
    void SetUp() override {
        start(3, {.bots = true});
        // The bot manager reference is filled in by TestBotManager::onCreate on each client, so
        // waiting for it keeps bot() from using an empty reference.
        ASSERT_TRUE(room->stepUntil([&] {
            return allInTeamSelection() && main(1).currentBotManager && main(2).currentBotManager;
        }));
        room->step(3);
    }

    // Calls giveLives for the killer and victim before the event goes out. Content that can't be
    // decoded skips that step but is still sent, which the malformed event test relies on.
    void raise(int client, const Net::Value& content) {
        if (auto e = readKillEvent(content))
            room->giveLives(e->killerBot, e->killer, e->victimBot, e->victim);
        Net::RaiseOptions all;
        all.receivers = Net::Receivers::All;
        room->net(client).raiseEvent(EventCodes::kill, content, all);
        // Long enough for the event and the property changes it causes to reach everyone.
        room->step(10);
    }
    void raiseKill(int client, KillEvent e) { raise(client, Net::Value(writeKillEvent(e))); }

    size_t feedLines(int client) { return room->logs(client).count("[TestKillFeed]"); }
    Zerk_Bot& bot(int client, int id) { return *main(client).currentBotManager->GetBotWithID(id); }
    int a(int client) { return room->actor(client); }
};

TEST_F(KillEventTest, AKillCountsTheVictimsDeathAndTheKillersKillOnTheirOwnClients) {
    raiseKill(1, {false, a(0), false, a(1), 7});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(property(i, a(1), PlayerKeys::deaths), 1);
        EXPECT_EQ(property(i, a(0), PlayerKeys::kills), 1);
        EXPECT_EQ(property(i, a(1), PlayerKeys::kills), 0);
        EXPECT_EQ(feedLines(i), 1u);
    }
    // The points and the game mode's kill call belong to the killer's client: client 0 logs them
    // and the victim, client 1, logs no points.
    EXPECT_EQ(room->logs(0).count("[TestPoints] +100"), 1u);
    EXPECT_EQ(room->logs(0).count("[TestMode] LocalPlayerScoredKill"), 1u);
    EXPECT_EQ(room->logs(1).count("[TestPoints]"), 0u);
    // Only the master tells the game mode.
    EXPECT_TRUE(
        room->logs(0).contains(fmt::format("[TestMode] PlayerDied false {} false {}", a(0), a(1))));
    EXPECT_FALSE(room->logs(1).contains("[TestMode] PlayerDied"));
    EXPECT_TRUE(room->logs(2).contains(
        fmt::format("[TestKillFeed] false {} false {} cause 7", a(0), a(1))));
}

TEST_F(KillEventTest, ASuicideAddsADeathOnly) {
    // Killer and victim are the same player here, so the death counts but brings no kill, no
    // points and no call to the game mode for a scored kill.
    raiseKill(1, {false, a(1), false, a(1), -3});
    EXPECT_EQ(property(0, a(1), PlayerKeys::deaths), 1);
    EXPECT_EQ(property(0, a(1), PlayerKeys::kills), 0);
    EXPECT_EQ(room->logs(1).count("[TestPoints]"), 0u);
    EXPECT_EQ(room->logs(1).count("[TestMode] LocalPlayerScoredKill"), 0u);
}

TEST_F(KillEventTest, BotBookkeepingHappensOnlyOnTheMaster) {
    raiseKill(0, {false, a(2), true, 0, 3}); // client 2 kills bot 0
    raiseKill(0, {true, 1, true, 1, -2});    // bot 1 falls to its death
    raiseKill(1, {true, 0, false, a(1), 3}); // bot 0 kills client 1
    // Bot 0 has one death from the first event and one kill from the third. Bot 1 has the death
    // from its fall, which gives it no kill.
    EXPECT_EQ(bot(0, 0).deaths, 1);
    EXPECT_EQ(bot(0, 0).kills, 1);
    EXPECT_EQ(bot(0, 1).deaths, 1);
    EXPECT_EQ(bot(0, 1).kills, 0);
    // These clients hold their own copies of the two bot records, created with zero counters, and
    // nothing may count on them.
    for (int i : {1, 2}) {
        EXPECT_EQ(bot(i, 0).deaths, 0);
        EXPECT_EQ(bot(i, 0).kills, 0);
    }
    EXPECT_EQ(property(0, a(2), PlayerKeys::kills), 1);
    EXPECT_EQ(property(0, a(1), PlayerKeys::deaths), 1);
    EXPECT_EQ(feedLines(2), 3u);
}

TEST_F(KillEventTest, AnUnknownBotStillReachesTheGameModeAndTheFeed) {
    // The only bots are 0 and 1, so neither 9 nor 8 has a record to update.
    raiseKill(0, {true, 9, true, 8, 1});
    EXPECT_TRUE(room->logs(0).contains("[TestMode] PlayerDied true 9 true 8"));
    EXPECT_EQ(feedLines(1), 1u);
}

TEST_F(KillEventTest, ACauseOfAnotherTypeShowsNoFeedLineButCounts) {
    Net::Table t = writeKillEvent({false, a(0), false, a(1), {}});
    // Key 4 holds the cause. The feed takes an int or a string, so a float leaves it nothing to
    // show, while the death and the kill still count.
    t.set(uint8_t{4}, 2.5f);
    raise(1, Net::Value(t));
    EXPECT_EQ(property(0, a(1), PlayerKeys::deaths), 1);
    EXPECT_EQ(property(1, a(0), PlayerKeys::kills), 1);
    EXPECT_EQ(feedLines(0), 0u);

    raiseKill(1, {false, a(0), false, a(1), std::string("Drowned")});
    EXPECT_TRUE(room->logs(2).contains("cause \"Drowned\""));
}

TEST_F(KillEventTest, AMalformedKillEventIsDroppedWhole) {
    Net::Table t = writeKillEvent({false, a(0), false, a(1), 1});
    // A wrong type in key 1, an id, makes the whole event unreadable, unlike a wrong cause: no
    // death is counted and no line is shown.
    t.set(uint8_t{1}, "not an id");
    raise(1, Net::Value(t));
    EXPECT_EQ(property(0, a(1), PlayerKeys::deaths), 0);
    EXPECT_EQ(feedLines(0), 0u);
    EXPECT_EQ(room->logs(0).count("Dropped event 0"), 1u);
}

} // namespace
} // namespace Zerk::Testing
