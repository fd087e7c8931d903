#include "BotRoom.h"
#include "match/SpawnData.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "support/Must.h"

#include <set>

namespace Zerk::Testing {
namespace {

using FillUpTest = BotRoom;

// Free for all in a room of 8: the first player gets seven bots, each player who joins the match
// takes one bot's place (its entity goes on every client), and a player leaving gives it back.
TEST_F(FillUpTest, FreeForAllFillsTheRoomAroundItsPlayers) {
    start(3, kFreeForAll, 8, true, 1);
    ASSERT_TRUE(settle(7)) << describe();
    join(1);
    joinTeam(1, 0);
    ASSERT_TRUE(settle(6)) << describe();
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(combatants(c), 8) << "client " << c;

    join(2);
    joinTeam(2, 0);
    ASSERT_TRUE(settle(5));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(combatants(c), 8) << "client " << c;
        EXPECT_EQ(botIds(c), botIds(0)) << "client " << c;
    }

    ASSERT_TRUE(room->net(2).leaveRoom());
    ASSERT_TRUE(settle(6));
    EXPECT_EQ(combatants(0), 8);
    EXPECT_EQ(combatants(1), 8);
    // The new bot gets an id no bot had before.
    EXPECT_EQ(botIds(1).back(), 7);
}

// Each bot is a room object of the master client made from the player template, with the bot's
// id and team and a random primary weapon in slot 0 and the secondary in slot 1.
TEST_F(FillUpTest, BotsSpawnAsTheMastersRoomObjectsWithTheirLoadout) {
    start(2, kFreeForAll, 6);
    joinTeam(1, 0);
    ASSERT_TRUE(settle(4));
    std::set<int> primaries;
    for (Zerk_PlayerBehaviour* bot : botEntities(1)) {
        const Net::ViewInfo& view = must(bot->view(), "the bot's view").info();
        EXPECT_TRUE(view.roomObject);
        EXPECT_EQ(view.creator, actor(0));
        std::string error;
        auto data = readSpawnData(view.data, *main(1).game(), error);
        ASSERT_TRUE(data) << error;
        EXPECT_TRUE(data->bot);
        EXPECT_EQ(data->botId, bot->botId);
        EXPECT_EQ(data->team, 0);
        ASSERT_EQ(data->weapons.size(), 2u);
        EXPECT_EQ(data->weapons[0].goesToSlot, 0);
        EXPECT_EQ(data->weapons[1].goesToSlot, 1);
        EXPECT_EQ(data->weapons[1].weaponID, 2); // the only exact "Secondary"
        primaries.insert(data->weapons[0].weaponID);
    }
    // Only the exact "Primary" weapons (rifle 1, SMG 3) are ever given.
    for (int id : primaries)
        EXPECT_TRUE(id == 1 || id == 3) << id;
}

// Dead bots come back one per spawnFrequency (0.5 s here), the first dead one in the list first.
TEST_F(FillUpTest, DeadBotsRespawnOnePerTickInListOrder) {
    start(1, kFreeForAll, 4);
    ASSERT_TRUE(settle(3));
    botEntity(0, 2)->Die(-3);
    botEntity(0, 0)->Die(-3);
    room->step();
    ASSERT_EQ(botEntities(0).size(), 1u);

    std::vector<int> order;
    std::vector<int> frames;
    for (int frame = 0; frame < 3 * kFramesPerSecond && order.size() < 2; ++frame) {
        room->step();
        for (int id : {0, 2})
            if (botEntity(0, id) && std::find(order.begin(), order.end(), id) == order.end()) {
                order.push_back(id);
                frames.push_back(frame);
            }
    }
    ASSERT_EQ(order, (std::vector<int>{0, 2}));
    EXPECT_GE(frames[1] - frames[0], kFramesPerSecond / 2 - 1);
    // A death is no removal: the list keeps all three.
    EXPECT_EQ(botIds(0), (std::vector<int>{0, 1, 2}));

    // Spawning every frame still makes one entity per dead bot.
    manager(0)->spawnFrequency = 0;
    botEntity(0, 1)->Die(-3);
    run(0.5);
    std::vector<int> alive;
    for (Zerk_PlayerBehaviour* pb : botEntities(0))
        alive.push_back(pb->botId);
    EXPECT_EQ(alive, (std::vector<int>{0, 1, 2}));
}

// Two teams fill to half the room each, rounded down; a player joining a team takes the place of
// one of that team's bots and never of the other team's.
TEST_F(FillUpTest, TeamsFillToHalfTheRoomEach) {
    struct Case {
        uint8_t capacity;
        std::vector<int> teams; // the team each client joins
        int botsTeamOne;
        int botsTeamTwo;
    };
    for (const Case& c : {Case{8, {0, 1}, 3, 3}, Case{9, {0, 0}, 2, 4}, Case{8, {1, 1}, 4, 2}}) {
        SCOPED_TRACE(testing::Message() << "capacity " << int{c.capacity});
        room.reset();
        start(static_cast<int>(c.teams.size()), kTeams, c.capacity);
        for (size_t i = 0; i < c.teams.size(); ++i)
            joinTeam(static_cast<int>(i), c.teams[i]);
        ASSERT_TRUE(settle(c.botsTeamOne + c.botsTeamTwo));
        for (int client = 0; client < room->clientCount(); ++client) {
            EXPECT_EQ(static_cast<int>(botIds(client, 0).size()), c.botsTeamOne);
            EXPECT_EQ(static_cast<int>(botIds(client, 1).size()), c.botsTeamTwo);
        }
    }
}

TEST_F(FillUpTest, AJoiningPlayerReplacesABotOfItsOwnTeamOnly) {
    start(2, kTeams, 8);
    joinTeam(0, 0);
    ASSERT_TRUE(settle(7));
    const std::vector<int> teamTwo = botIds(0, 1);
    ASSERT_EQ(teamTwo.size(), 4u);
    joinTeam(1, 0);
    ASSERT_TRUE(settle(6));
    EXPECT_EQ(botIds(1, 0).size(), 2u);
    EXPECT_EQ(botIds(1, 1), teamTwo);
    for (Zerk_PlayerBehaviour* bot : botEntities(1))
        EXPECT_EQ(bot->myTeam, manager(1)->GetBotWithID(bot->botId)->team);
}

// A bot taken out of the list in the frame its entity was made, before that entity's first frame
// (a player took its team place), does not live on without a record: the master removes it.
TEST_F(FillUpTest, ABotRemovedBeforeItsEntityStartsLeavesNoEntity) {
    start(1, kFreeForAll, 2);
    const auto unstartedBot = [&] {
        for (auto* pb : room->runtime(0).findObjectsOfType<Zerk_PlayerBehaviour>())
            if (!pb->started())
                return true;
        return false;
    };
    ASSERT_TRUE(room->stepUntil(unstartedBot));
    manager(0)->RemoveRandomBot();
    room->step(3);
    for (Zerk_PlayerBehaviour* bot : botEntities(0))
        EXPECT_NE(manager(0)->GetBotWithID(bot->botId), nullptr) << "bot " << bot->botId;
}

// No bots without the room property, and none in a room without a size to fill up to.
TEST_F(FillUpTest, NoBotsWhenTheRoomHasThemOffOrNoSize) {
    start(2, kFreeForAll, 8, false);
    run(2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_FALSE(main(c).currentBotManager) << "client " << c;
        EXPECT_TRUE(botEntities(c).empty());
    }

    room.reset();
    start(2, kFreeForAll, 0);
    run(2);
    for (int c = 0; c < 2; ++c) {
        ASSERT_TRUE(manager(c)) << "client " << c;
        EXPECT_EQ(manager(c)->GetAmountOfBots(), 0);
    }
}

} // namespace
} // namespace Zerk::Testing
