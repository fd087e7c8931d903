/*
 * Checks with two clients that a player's walking, sounds and death reach the other side. Keys,
 * spawn positions or direct calls start the action, stepping the room carries it across, and the
 * expectations look at client 1's copy and kill log and at both speakers.
 */
#include "RoomFixture.h"
#include "match/Zerk_IngameMain.h"

namespace Zerk::Testing {
namespace {

TEST_F(PlayerRoomTest, APlayerWalkingOnOneClientIsSeenWalkingOnTheOther) {
    Zerk_PlayerBehaviour& me = spawn({0, 0, 0});
    // Gives the copy time to settle before its position is taken as the starting point.
    room->step(20);
    const float start = theCopy().object().transform().position().z;
    keys().pressKey(Key::W);
    room->step(100);
    const float walked = me.object().transform().position().z;
    EXPECT_GT(walked, 8);
    // The copy follows (a little behind, interpolated).
    room->step(25);
    EXPECT_GT(theCopy().object().transform().position().z - start, 8);
    // W is still held, so both players are moving while they are compared; the tolerance covers
    // the copy's lag.
    EXPECT_NEAR(theCopy().object().transform().position().z, me.object().transform().position().z,
                1.5);
}

TEST_F(PlayerRoomTest, AJumpIsHeardOnEveryClientAndItsLandingToo) {
    spawn({0, 0, 0});
    room->step(20);
    keys().pressKey(Key::Space);
    room->step(3);
    // The key is up again before the landing, so it cannot ask for a second jump and upset the
    // exact counts.
    keys().releaseKey(Key::Space);
    // Client 1 learns of the landing over the network, so waiting for its speaker leaves both
    // clients ready to be checked.
    ASSERT_TRUE(room->stepUntil([&] { return speakers[1]->count("land") == 1; }, 200));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(speakers[i]->count("jump"), 1u) << "client " << i;
        EXPECT_EQ(speakers[i]->count("land"), 1u) << "client " << i;
    }
}

TEST_F(PlayerRoomTest, ASoundCallFromAnotherClientIsDropped) {
    spawn({0, 0, 0});
    room->step(5);
    // Sent by client 1 on a player that client 0 owns. The target is All, so both speakers have to
    // stay silent.
    must(theCopy().view(), "its view")
        .rpc("MovementPlaySound", Net::RpcTarget::All, {int32_t{1}, int32_t{0}, int32_t{0}});
    room->step(10);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(speakers[i]->count("jump"), 0u) << "client " << i;
}

TEST_F(PlayerRoomTest, AFatalFallKillsWithCauseMinusTwoAndTheVictimAsItsOwnKiller) {
    spawn({0, 40, 0});
    ASSERT_TRUE(room->stepUntil([&] { return !killLogs[1].kills.empty(); }, 300));
    const KillEvent& e = killLogs[1].kills[0];
    EXPECT_EQ(e.killer, room->actor(0));
    EXPECT_EQ(e.victim, room->actor(0));
    EXPECT_EQ(std::get<int>(e.cause), -2);
    room->step(5);
    EXPECT_EQ(copy(), nullptr);
}

TEST_F(PlayerRoomTest, FallingOffTheMapKillsWithCauseMinusOneAndASuicideWithMinusThree) {
    struct Case {
        glm::vec3 at;
        bool suicide;
        int cause;
    };
    for (const Case c : {Case{{150, 0, 0}, false, -1}, Case{{0, 0, 0}, true, -3}}) {
        SCOPED_TRACE(c.cause);
        // The wait below ends as soon as this log holds a kill, so one left from the first case
        // would end it at once.
        killLogs[1].kills.clear();
        Zerk_PlayerBehaviour& me = spawn(c.at);
        // A match controller that only holds the map's death height.
        SceneObject& match = room->runtime(0).createObject("Match");
        // Switched off before the component is added, so the controller does not start and only
        // its fields matter.
        match.setActive(false);
        auto& main = match.addComponent<Zerk_IngameMain>();
        main.mapDeathThreshold = -20;
        me.main = Ref<Zerk_IngameMain>(&main);
        if (c.suicide)
            me.Suicide();
        ASSERT_TRUE(room->stepUntil([&] { return !killLogs[1].kills.empty(); }, 300));
        EXPECT_EQ(std::get<int>(killLogs[1].kills[0].cause), c.cause);
        EXPECT_EQ(killLogs[1].kills[0].victim, room->actor(0));
        // Lets the dead player's removal reach client 1. A leftover copy would satisfy the wait in
        // the next spawn() too early.
        room->step(5);
    }
}

} // namespace
} // namespace Zerk::Testing
