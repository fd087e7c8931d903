#include "MatchFixture.h"
#include "contracts/NetworkKeys.h"

namespace Zerk::Testing {
namespace {

// The match state the master client drives: timer, stage and start flag reach the others by the
// controller's state serialization.
class MatchStateTest : public MatchFixture {
protected:
    void SetUp() override {
        start(3);
        ASSERT_TRUE(room->stepUntil([&] { return allInTeamSelection(); }));
    }
};

TEST_F(MatchStateTest, OnlyTheMastersTimerCountsDownTheOthersFollowSerialization) {
    ASSERT_TRUE(main(0).hasGameModeStarted); // no players needed: started at start-up
    const float before = main(0).timer();
    room->step(10);
    EXPECT_NEAR(main(0).timer(), before - 10 * 0.02f, 1e-4);
    EXPECT_NEAR(main(1).timer(), main(0).timer(), 0.15f);

    // With nothing arriving, a client that is not the master keeps its timer.
    room->net(1).setMessageQueueRunning(false);
    const float held = main(1).timer();
    room->step(20);
    EXPECT_EQ(main(1).timer(), held);
    room->net(1).setMessageQueueRunning(true);
    room->step(5);
    EXPECT_NEAR(main(1).timer(), main(0).timer(), 0.15f);
}

TEST_F(MatchStateTest, TheNewMasterContinuesFromTheLastSerializedTimerAndStage) {
    // The pre-game runs out: stage 1 with the room's duration (300 s).
    ASSERT_TRUE(room->stepUntil([&] {
        return main(1).gameModeStage() == MatchStage::Playing &&
               main(2).gameModeStage() == MatchStage::Playing;
    }));
    room->step(25);
    const float lastSeen = main(1).timer();
    ASSERT_LT(lastSeen, 300.0f);
    room->net(0).leaveRoom();
    ASSERT_TRUE(room->stepUntil([&] { return room->net(1).isMasterClient(); }));
    EXPECT_TRUE(room->logs(1).contains("We are the new Master Client"));
    room->step(50);
    EXPECT_EQ(main(1).gameModeStage(), MatchStage::Playing);
    EXPECT_LT(main(1).timer(), lastSeen - 0.9f);
    EXPECT_GT(main(1).timer(), lastSeen - 1.2f);
    // The remaining client follows the new master.
    EXPECT_NEAR(main(2).timer(), main(1).timer(), 0.15f);
    EXPECT_EQ(main(2).gameModeStage(), MatchStage::Playing);
}

TEST_F(MatchStateTest, TheStageFallingBackToZeroRunsTheStartUpAgainOnEveryClient) {
    for (int i = 0; i < 3; ++i)
        main(i).JoinTeam(i % 2);
    ASSERT_TRUE(room->stepUntil([&] { return !allInTeamSelection() && bool(main(2).myPlayer); }));
    main(0).setGameModeStage(MatchStage::Playing);
    room->step(10);
    main(0).setGameModeStage(MatchStage::PreGame);
    ASSERT_TRUE(room->stepUntil([&] { return allInTeamSelection(); }));
    room->step(10);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(room->logs(i).count("[TestMode] GamemodeSetup"), 2u);
        EXPECT_EQ(main(i).assignedTeamID, 2);
        EXPECT_EQ(property(0, room->actor(i), PlayerKeys::team), 2);
    }
}

TEST_F(MatchStateTest, AClientJoiningDuringTheVictoryScreenDoesNotSeeTeamSelection) {
    // Client 2 leaves before the match ends and comes back afterwards, so it meets the victory
    // screen as an object already in the room.
    room->net(2).leaveRoom();
    room->step(5);
    main(0).EndGame(Zerk_Player{false, room->actor(1)});
    ASSERT_TRUE(room->stepUntil([&] { return bool(main(1).currentVictoryScreen); }));

    ASSERT_TRUE(room->join(2, "room", "Greybox"));
    ASSERT_TRUE(room->stepUntil([&] { return main(2).currentGameModeBehaviour != nullptr; }));
    room->step(5);
    EXPECT_TRUE(main(2).currentVictoryScreen);
    EXPECT_FALSE(room->ui(2).isActive("ts_root"));
}

using MatchBeginTest = MatchFixture;

TEST_F(MatchBeginTest, TheMasterBeginsTheModeOnceEnoughPlayersAreThere) {
    // playerNeeded is an index into the mode's table, not a head count: entry 1 stands for two
    // players.
    start(2, {.playerNeeded = 1}, "Greybox", 1); // two players needed, one in the room
    room->step(5);
    auto& hud = room->ui(0).widget<TestHud>("hud");
    EXPECT_FALSE(main(0).hasGameModeStarted);
    EXPECT_TRUE(hud.waiting);
    ASSERT_TRUE(room->join(1, "room", "Greybox"));
    ASSERT_TRUE(room->stepUntil([&] { return main(0).hasGameModeStarted; }));
    EXPECT_TRUE(hud.waiting); // still waiting in the frame in which the mode begins
    room->step();
    EXPECT_FALSE(hud.waiting);
    room->step(10);
    // Only the master calls the mode's begin method; client 1 learns of the start through the
    // flag.
    EXPECT_EQ(room->logs(0).count("[TestMode] GameModeBeginMiddle"), 1u);
    EXPECT_EQ(room->logs(1).count("[TestMode] GameModeBeginMiddle"), 0u);
    EXPECT_TRUE(main(1).hasGameModeStarted);
}

TEST_F(MatchStateTest, AStateWithoutTheMatchSectionIsDroppedWhole) {
    // Ranges and finiteness of the section itself are checked by the decoder (net tests).
    const float timer = main(1).timer();
    Net::Stream stream = Net::Stream::reader(Net::ValueList{1.5f, int32_t{2}, true});
    main(1).OnNetworkSerialize(stream, {});
    EXPECT_EQ(main(1).timer(), timer);
    EXPECT_EQ(main(1).gameModeStage(), MatchStage::PreGame);
    EXPECT_EQ(room->logs(1).count("Dropped a match state without its timer and stage"), 1u);
}

TEST_F(MatchStateTest, EndGameOnAClientThatIsNotTheMasterDoesNothing) {
    main(1).EndGame(1);
    // Covers the overload with scores too, since each needs the master check.
    main(1).EndGame(0, 3, 4);
    room->step(10);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(main(i).currentVictoryScreen);
}

} // namespace
} // namespace Zerk::Testing
