/*
 * Plays the step from team selection into the match with one to three clients. Choosing a team
 * sets the assigned team and the player's team property and spawns an entity that the other
 * clients see with the same spawn data, while a refused choice leaves the player on the selection
 * screen with a fading message. Because properties and entities take frames to travel, the tests
 * wait for them on the other clients before they rely on team sizes.
 */
#include "MatchFixture.h"
#include "contracts/NetworkKeys.h"
#include "match/MatchEvents.h"
#include "platform/ui/Graphic.h"
#include "support/Must.h"

namespace Zerk::Testing {
namespace {

class TeamSelectionTest : public MatchFixture {
protected:
    // Team Deathmatch (the stand-in refuses the team that already has more players).
    void startTeamMatch(int clients) {
        start(clients, {.gameMode = 1});
        ASSERT_TRUE(room->stepUntil([&] { return allInTeamSelection(); }));
    }

    // Finds one client's own copy of the entity that the given actor owns. The result is null
    // until that copy has arrived, so callers wait for it before they use it.
    TestPlayer* playerOf(int client, int owner) {
        for (TestPlayer* p : room->runtime(client).findObjectsOfType<TestPlayer>())
            if (const auto* view = p->getComponent<NetworkView>();
                view && view->info().owner == owner)
                return p;
        return nullptr;
    }
};

TEST_F(TeamSelectionTest, JoiningSpawnsTheLocalPlayerOnEveryClientWithTheSpawnData) {
    startTeamMatch(3);
    ASSERT_TRUE(room->press(1, "ts_teamTwo"));
    const int owner = room->actor(1);
    // The entity can exist before its spawn data has been read, so both are awaited on all three
    // clients.
    ASSERT_TRUE(room->stepUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (const TestPlayer* p = playerOf(i, owner); !p || !p->spawn)
                return false;
        return true;
    }));
    EXPECT_FALSE(room->ui(1).isActive("ts_root"));
    EXPECT_EQ(main(1).pauseMenuState, Zerk_IngameMain::PauseMenuState::main);
    EXPECT_EQ(main(1).myPlayer.get(), playerOf(1, owner));
    EXPECT_TRUE(must(playerOf(1, owner), "the player").tookControl);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SpawnData& s = *playerOf(i, owner)->spawn;
        EXPECT_EQ(s.team, 1);
        EXPECT_FALSE(s.bot);
        EXPECT_EQ(s.playerModelCustomizations, (std::vector<int>{2, 3})); // team-two side
        ASSERT_EQ(s.weapons.size(), 1u);
        EXPECT_EQ(s.weapons[0].attachments, std::vector<int>{1});
        EXPECT_EQ(property(i, owner, PlayerKeys::team), 1);
        // Spawned at the mode's spawn point.
        EXPECT_EQ(playerOf(i, owner)->transform().position(), glm::vec3(-15, 0, -15));
    }
    // The pause menu's change-team button now kills the player instead.
    EXPECT_EQ(room->ui(1).text("pm_changeTeam"), "Suicide");
}

TEST_F(TeamSelectionTest, ATeamAboveFiveIsTeamTwo) {
    startTeamMatch(1);
    main(0).JoinTeam(5);
    room->step();
    EXPECT_EQ(main(0).assignedTeamID, 1);
    EXPECT_EQ(property(0, room->actor(0), PlayerKeys::team), 1);
}

TEST_F(TeamSelectionTest, ARefusedTeamShowsTheMessageThatFadesOverTheRefusalTime) {
    startTeamMatch(2);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    ASSERT_TRUE(
        room->stepUntil([&] { return property(1, room->actor(0), PlayerKeys::team) == 0; }));

    ASSERT_TRUE(room->press(1, "ts_teamOne"));
    // 2 means no team, so the refusal has changed nothing.
    EXPECT_EQ(main(1).assignedTeamID, 2);
    EXPECT_TRUE(room->ui(1).isActive("ts_root"));
    EXPECT_EQ(room->ui(1).text("ts_cantJoinTeamText"), "Could not join team");

    auto& text = room->ui(1).widget<Text>("ts_cantJoinTeamText");
    room->step();
    EXPECT_TRUE(text.enabled());
    // The alpha starts at 3 and doubles as the timer in seconds. A frame lasts 0.02 s, so the
    // first one leaves 2.98.
    EXPECT_NEAR(text.color.a, 3.0f - 0.02f, 1e-4);
    room->step(75); // half of the 3 s
    // 75 frames take 1.5 s off 2.98, which leaves 1.48.
    EXPECT_NEAR(text.color.a, 1.5f - 0.02f, 1e-3);
    EXPECT_TRUE(text.enabled());
    // 80 more frames would take 1.6 s off the remaining 1.48, so the alpha must stop at exactly 0
    // and the text must be switched off.
    room->step(80);
    EXPECT_FALSE(text.enabled());
    EXPECT_EQ(text.color.a, 0.0f);

    // The other team is free.
    ASSERT_TRUE(room->press(1, "ts_teamTwo"));
    EXPECT_EQ(main(1).assignedTeamID, 1);
}

TEST_F(TeamSelectionTest, RejoiningTheAssignedTeamSucceedsEvenWhenTheModeRefusesIt) {
    startTeamMatch(2);
    main(1).JoinTeam(0);
    ASSERT_TRUE(
        room->stepUntil([&] { return property(0, room->actor(1), PlayerKeys::team) == 0; }));
    // Client 1 dies (its entity goes) and chooses team 0 again, now 1 against 0 in its favour.
    room->runtime(1).destroy(main(1).myPlayer->object());
    room->step();
    main(0).JoinTeam(0); // refused: team 0 has more players
    EXPECT_EQ(main(0).assignedTeamID, 2);
    // Team 0 is still client 1's assigned team, so this choice passes although the mode has just
    // refused the same team to client 0.
    main(1).JoinTeam(0);
    EXPECT_FALSE(room->logs(1).contains("Could not join team"));
    EXPECT_EQ(main(1).ts_cantJoinAlpha, 0.0f);
}

TEST_F(TeamSelectionTest, ATeamMessageReachesTheSendersTeamTheSenderIncluded) {
    startTeamMatch(3);
    main(0).JoinTeam(0);
    main(2).JoinTeam(1);
    // Lets the first two joins reach client 1 before it chooses.
    room->step(10);
    main(1).JoinTeam(1); // 1 against 1: team two is open
    ASSERT_TRUE(
        room->stepUntil([&] { return property(0, room->actor(1), PlayerKeys::team) == 1; }));
    // The request goes to the master alone, which passes the message on to the sender's team.
    Net::RaiseOptions toMaster;
    toMaster.receivers = Net::Receivers::MasterClient;
    room->net(1).raiseEvent(EventCodes::chatRequest,
                            Net::Value(writeChatRequest({0, "flank left", 1})), toMaster);
    room->step(10);
    const std::string line = fmt::format("[TestChat] {} says \"flank left\" (1)", room->actor(1));
    // Client 0 is on team 0, so the message for team 1 must not show there.
    EXPECT_EQ(room->logs(0).count(line), 0u);
    EXPECT_EQ(room->logs(1).count(line), 1u);
    EXPECT_EQ(room->logs(2).count(line), 1u);
}

} // namespace
} // namespace Zerk::Testing
