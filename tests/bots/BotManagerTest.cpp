#include "BotRoom.h"
#include "bots/Zerk_BotGameModeFillup.h"
#include "bots/Zerk_BotLoadoutManager.h"
#include "bots/Zerk_BotNameManager.h"
#include "contracts/NetworkKeys.h"
#include "match/MatchEvents.h"
#include "match/NetworkObjects.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <fmt/format.h>

namespace Zerk::Testing {
namespace {

using BotManagerTest = BotRoom;

// The master leaves: the other client takes over the same bot manager and bot entities (nothing
// is made again), refills the place the master left and respawns a bot that dies.
TEST_F(BotManagerTest, TheNewMasterClientCarriesOnWithTheSameBots) {
    start(2, kFreeForAll, 4);
    joinTeam(1, 0);
    ASSERT_TRUE(settle(2)) << describe();
    Zerk_BotManager* bm = manager(1);
    const std::vector<Zerk_PlayerBehaviour*> before = botEntities(1);
    std::vector<int> ids = botIds(1);

    ASSERT_TRUE(room->net(0).leaveRoom());
    ASSERT_TRUE(room->stepUntil([&] { return room->net(1).isMasterClient(); }));
    ASSERT_TRUE(settle(3)) << describe();
    EXPECT_EQ(manager(1), bm);
    const std::vector<Zerk_PlayerBehaviour*> after = botEntities(1);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_TRUE(after[0]->view()->isMine());

    after[0]->Die(-3);
    room->step();
    ASSERT_EQ(botEntities(1).size(), 2u);
    ASSERT_TRUE(settle(3)) << describe();
    // The new bot's id follows on from the old master's.
    ids.push_back(manager(1)->lastId - 1);
    EXPECT_GE(ids.back(), 3);
    EXPECT_EQ(botIds(1), ids);
}

// Kills and deaths of bots, counted by the master, reach every client's scoreboard; the start of
// play clears them with the players' own.
TEST_F(BotManagerTest, BotScoresReachEveryScoreboardAndStartOfPlayClearsThem) {
    start(2, kFreeForAll, 4);
    joinTeam(0, 0);
    joinTeam(1, 0);
    ASSERT_TRUE(settle(2)) << describe();
    const Zerk_Bot a = manager(0)->bots[0];
    const Zerk_Bot b = manager(0)->bots[1];

    // Player 1 shoots bot A; bot B shoots player 1 (raised by the victim's client).
    botEntity(0, a.id)->Die(false, actor(1), 1);
    KillEvent byBot{true, b.id, false, actor(1), 2};
    room->giveLives(true, b.id, false, actor(1));
    Net::RaiseOptions all;
    all.receivers = Net::Receivers::All;
    room->net(1).raiseEvent(EventCodes::kill, Net::Value(writeKillEvent(byBot)), all);
    run(1);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const std::vector<std::string> rows = scoreRows(c);
        EXPECT_NE(std::find(rows.begin(), rows.end(), fmt::format("{} 0 0 1 0", a.name)),
                  rows.end());
        EXPECT_NE(std::find(rows.begin(), rows.end(), fmt::format("{} 1 100 0 0", b.name)),
                  rows.end());
        EXPECT_EQ(manager(c)->bots[0].deaths, 1);
        EXPECT_EQ(manager(c)->bots[1].kills, 1);
    }

    // Only the master's start of play counts.
    room->net(1).raiseEvent(EventCodes::startOfPlay, Net::Value(), all);
    run(0.5);
    EXPECT_EQ(manager(1)->bots[1].kills, 1);
    room->net(0).raiseEvent(EventCodes::startOfPlay, Net::Value(), all);
    run(0.5);
    for (int c = 0; c < 2; ++c)
        for (const Zerk_Bot& bot : manager(c)->bots)
            EXPECT_EQ(bot.kills + bot.deaths, 0) << "client " << c << ", bot " << bot.id;
}

// A bot manager that some player made as its own object takes no part: every client keeps the
// master's list.
TEST_F(BotManagerTest, ABotManagerNotMadeByTheMasterIsIgnored) {
    start(2, kFreeForAll, 4);
    joinTeam(1, 0);
    ASSERT_TRUE(settle(2)) << describe();
    Zerk_BotManager* real = manager(0);
    SceneObject* fake = NetworkObjects::of(room->runtime(1))
                            ->instantiate("BotManager", glm::vec3(0), glm::quat(1, 0, 0, 0), 0, {});
    ASSERT_NE(fake, nullptr);
    run(1);
    EXPECT_EQ(manager(0), real);
    EXPECT_EQ(botIds(0), botIds(1));
    EXPECT_EQ(botIds(1).size(), 2u);
    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE(room->logs(c).contains("Ignored a bot manager created by player")) << c;
}

// A stream with an impossible count, a missing value, a wrong type or a team that is neither 0
// nor 1 changes nothing.
TEST_F(BotManagerTest, AMalformedBotListIsDroppedWhole) {
    start(2, kFreeForAll, 4);
    joinTeam(1, 0);
    ASSERT_TRUE(settle(2)) << describe();
    Zerk_BotManager& bm = *manager(1);
    const std::vector<int> ids = botIds(1);
    const std::string name = bm.bots[0].name;
    room->net(1).setMessageQueueRunning(false);
    const Net::Value id{int32_t{9}}, team{int32_t{0}}, zero{int32_t{0}};
    const std::vector<Net::ValueList> streams = {
        {int32_t{5}, int32_t{1 << 20}},
        {int32_t{5}, int32_t{-1}},
        {int32_t{5}, int32_t{2}, id, std::string("X"), team, zero, zero},
        {int32_t{5}, int32_t{1}, id, int32_t{3}, team, zero, zero},
        {int32_t{5}, int32_t{1}, id, std::string("X"), int32_t{2}, zero, zero},
        {int32_t{5}},
    };
    for (const Net::ValueList& values : streams) {
        Net::Stream s = Net::Stream::reader(values);
        bm.OnNetworkSerialize(s, {});
        EXPECT_EQ(botIds(1), ids);
        EXPECT_EQ(bm.bots[0].name, name);
    }
    EXPECT_EQ(room->logs(1).count("Dropped a malformed bot list"), 1u);
    room->net(1).setMessageQueueRunning(true);
}

// No names to give: no bot is added and the fill-up stops instead of looping.
TEST_F(BotManagerTest, WithoutNamesNoBotIsAdded) {
    start(1, kFreeForAll, 4);
    ASSERT_TRUE(settle(3)) << describe();
    Zerk_BotManager& bm = *manager(0);
    bm.nameManager =
        AssetRef<Zerk_BotNameManager>(room->content().asset<Zerk_BotNameManager>("noNames"));
    bm.RemoveRandomBot();
    EXPECT_EQ(bm.GetAmountOfBots(), 2);
    const auto* fillup = room->content().asset<Zerk_BotGameModeFillup>("fillup");
    ASSERT_NE(fillup, nullptr);
    fillup->PlayerLeftTeam(bm);
    EXPECT_EQ(bm.GetAmountOfBots(), 2);
    EXPECT_TRUE(room->logs(0).contains("No bot names to choose from!"));
    room->logs(0).clear();
}

// Random loadouts hold exactly one exact "Primary" in slot 0 and one exact "Secondary" in slot
// 1; a database without one of them gives the other alone and says so once.
TEST_F(BotManagerTest, RandomLoadoutsTakeOnlyExactPrimaryAndSecondaryWeapons) {
    start(1, kFreeForAll, 0);
    run(0.1);
    const auto* loadouts = room->content().asset<Zerk_BotLoadoutManager>("loadouts");
    std::set<int> primaries, teamOneModels;
    for (int i = 0; i < 60; ++i) {
        const Loadout l = loadouts->GetBotLoadout(main(0));
        ASSERT_EQ(l.loadoutWeapons.size(), 2u);
        EXPECT_EQ(l.loadoutWeapons[0].goesToSlot, 0);
        EXPECT_EQ(l.loadoutWeapons[1].goesToSlot, 1);
        EXPECT_EQ(l.loadoutWeapons[1].weaponID, 2);
        EXPECT_TRUE(l.loadoutWeapons[0].attachments.empty());
        EXPECT_EQ(l.teamTwoPlayerModelID, 0);
        primaries.insert(l.loadoutWeapons[0].weaponID);
        teamOneModels.insert(l.teamOnePlayerModelID);
    }
    EXPECT_EQ(primaries, (std::set<int>{1, 3}));
    EXPECT_EQ(teamOneModels, (std::set<int>{0, 1}));

    const Zerk_GameInformation& game = *main(0).gameInformation;
    Zerk_GameInformation noSecondary;
    noSecondary.allWeapons = {game.allWeapons[0], game.allWeapons[1]};
    noSecondary.allTeamOnePlayerModels = game.allTeamOnePlayerModels;
    noSecondary.allTeamTwoPlayerModels = game.allTeamTwoPlayerModels;
    main(0).gameInformation = AssetRef<Zerk_GameInformation>(&noSecondary);
    for (int i = 0; i < 3; ++i) {
        const Loadout l = loadouts->GetBotLoadout(main(0));
        ASSERT_EQ(l.loadoutWeapons.size(), 1u);
        EXPECT_EQ(l.loadoutWeapons[0].weaponID, 1);
    }
    EXPECT_EQ(room->logs(0).count("no \"Secondary\" weapon"), 1u);
    room->logs(0).clear();
    main(0).gameInformation = AssetRef<Zerk_GameInformation>(&game);
}

} // namespace
} // namespace Zerk::Testing
