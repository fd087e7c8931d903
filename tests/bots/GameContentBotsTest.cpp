#include "BotRoom.h"
#include "player/Zerk_PlayerBehaviour.h"

namespace Zerk::Testing {
namespace {

class GameContentBotsTest : public BotRoom {
protected:
    void SetUp() override { gameContent = true; }
};

// The game's greybox map in a room of eight: two players in Team Deathmatch play with six bots,
// three a side, and a third player takes the place of a bot of the team it joins.
TEST_F(GameContentBotsTest, ARoomOfEightWithTwoPlayersPlaysWithSixBotsBalanced) {
    start(3, kTeams, 8, true, 2);
    joinTeam(0, 0);
    joinTeam(1, 1);
    ASSERT_TRUE(settle(6)) << describe();
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(combatants(c), 8);
        EXPECT_EQ(botIds(c, 0).size(), 3u);
        EXPECT_EQ(botIds(c, 1).size(), 3u);
    }

    join(2);
    joinTeam(2, 1);
    ASSERT_TRUE(settle(5)) << describe();
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(combatants(c), 8);
        EXPECT_EQ(botIds(c, 0).size(), 3u);
        EXPECT_EQ(botIds(c, 1).size(), 2u);
    }
}

} // namespace
} // namespace Zerk::Testing
