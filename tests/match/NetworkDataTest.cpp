/*
 * Checks that data sent over the network survives writing and reading, and that only the right
 * sender may raise an event or make a call. The data tests read back what the writers produce,
 * then hand the readers lists of a wrong shape and expect a refusal. The rights tests fill a room
 * by hand, with player 1 as master, one entity owned by player 2 and one bot entity, and question
 * the gate directly without a connection. They also count log lines, because the reason given for
 * a refusal is part of what is checked.
 */
#include "MatchTestTypes.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_MapInformation.h"
#include "match/MatchEvents.h"
#include "match/MatchObjectData.h"
#include "match/SenderRights.h"
#include "match/SpawnData.h"
#include "match/Zerk_NetPlayerExtensions.h"

#include <functional>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// A database with two weapons, one player model per team and the five slots.
class SpawnDataTest : public ::testing::Test {
protected:
    // The order of allWeapons gives the ids the cases rely on: the rifle is 0 and the pistol 1, so
    // 2 is the first id out of range.
    SpawnDataTest() {
        game.allWeapons = {AssetRef<Zerk_WeaponBase>(&rifle), AssetRef<Zerk_WeaponBase>(&pistol)};
        game.allTeamOnePlayerModels = {AssetRef<Zerk_PlayerModelInformation>(&model)};
        game.allTeamTwoPlayerModels = {AssetRef<Zerk_PlayerModelInformation>(&model)};
    }
    // The list holds the header table at index 0, the weapon count at 1 and one table per weapon
    // from 2 on, so these two weapons make four entries. The malformed cases edit the list by
    // these positions.
    Net::ValueList valid() {
        SpawnData s;
        s.team = 1;
        s.weapons = {{0, 1, {2, 0}}, {1, 0, {}}};
        return writeSpawnData(s);
    }

    TestWeapon rifle, pistol;
    Zerk_PlayerModelInformation model;
    Zerk_GameInformation game;
};

// The loadout has customizations for both teams, but spawn data is for one: team 0 takes the
// team-one list, so {4} must come back and {5, 6} must not. 17 is the bot's id.
TEST_F(SpawnDataTest, ABotsLoadoutRoundTrips) {
    Loadout l;
    l.loadoutWeapons = {{2, 1, {}}};
    l.teamOnePlayerModelCustomizations = {4};
    l.teamTwoPlayerModelCustomizations = {5, 6};
    std::string error;
    auto read = readSpawnData(writeSpawnData(spawnDataFor(l, 0, true, 17)), game, error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->bot);
    EXPECT_EQ(read->botId, 17);
    EXPECT_EQ(read->team, 0);
    EXPECT_EQ(read->playerModelCustomizations, std::vector<int>{4});
    ASSERT_EQ(read->weapons.size(), 1u);
    EXPECT_EQ(read->weapons[0].goesToSlot, 2);
}

// Each case spoils one thing in a fresh valid list. The reader must then return nothing at all,
// even when only the second weapon is wrong, and must give a reason.
TEST_F(SpawnDataTest, MalformedDataIsRefusedWhole) {
    struct Case {
        const char* what;
        std::function<void(Net::ValueList&)> spoil;
    };
    // The cast makes the table inside the list writable, so an edit reaches the data that is read
    // afterwards.
    auto header = [](Net::ValueList& d) -> Net::Table& {
        return const_cast<Net::Table&>(*d[0].asTable());
    };
    auto weapon = [](Net::ValueList& d, size_t i) -> Net::Table& {
        return const_cast<Net::Table&>(*d[2 + i].asTable());
    };
    const Case cases[] = {
        {"no header",
         [](Net::ValueList& d) {
             d[0] = Net::Value(int32_t{1});
         }},
        {"team as text",
         [&](Net::ValueList& d) {
             header(d).set("team", "1");
         }},
        {"team 7",
         [&](Net::ValueList& d) {
             header(d).set("team", int32_t{7});
         }},
        {"no bot flag",
         [&](Net::ValueList& d) {
             header(d).erase("bot");
         }},
        {"bot without id",
         [&](Net::ValueList& d) {
             // valid() sets no bot id, so raising the flag alone leaves a bot that cannot be
             // identified.
             header(d).set("bot", true);
         }},
        {"model out of range",
         [&](Net::ValueList& d) {
             header(d).set("playerModelID", int32_t{1});
         }},
        {"customizations as int",
         [&](Net::ValueList& d) {
             header(d).set("playerModelCustomizations", int32_t{1});
         }},
        {"count too high",
         [](Net::ValueList& d) {
             // Only two weapon tables follow, so a reader that believed a count of 3 would run
             // past the end of the list.
             d[1] = Net::Value(int32_t{3});
         }},
        {"negative count",
         [](Net::ValueList& d) {
             d[1] = Net::Value(int32_t{-1});
         }},
        {"weapon id out of range",
         [&](Net::ValueList& d) {
             weapon(d, 1).set("id", int32_t{2});
         }},
        {"slot out of range",
         [&](Net::ValueList& d) {
             weapon(d, 0).set("slot", int32_t{5});
         }},
        {"attachments as text",
         [&](Net::ValueList& d) {
             weapon(d, 0).set("attachments", "x");
         }},
        {"weapon not a table",
         [](Net::ValueList& d) {
             d[3] = Net::Value(int32_t{0});
         }},
    };
    std::string error;
    // Without this check, a reader that refused everything would pass all the cases below.
    ASSERT_TRUE(readSpawnData(valid(), game, error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Net::ValueList data = valid();
        c.spoil(data);
        error.clear();
        EXPECT_FALSE(readSpawnData(data, game, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(MatchObjectDataTest, VictoryAndVoteDataRoundTripAndRefuseWrongShapes) {
    auto player =
        readVictoryScreenData(writeVictoryScreenData({false, {true, 4}, 2, false, 0, 0, {}}));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->player, (Zerk_Player{true, 4}));
    EXPECT_FALSE(player->kills);
    KillLedger kills;
    kills.add(3, 7);
    kills.add(5, 1);
    auto team = readVictoryScreenData(writeVictoryScreenData({true, {}, 2, true, 4, 4, kills}));
    ASSERT_TRUE(team);
    EXPECT_TRUE(team->hasScores);
    EXPECT_EQ(team->team, 2);
    EXPECT_EQ(team->kills, kills);
    const Net::IntArray goodKills{3, 7};
    // Refused in turn: an empty list, two lists of three plain ints, a first value of 2, the kill
    // array given twice, a kill array of odd length, a negative count, and player 3 listed twice.
    // Kills travel as pairs, so {3, 7} is 7 kills for player 3.
    for (const Net::ValueList& bad :
         {Net::ValueList{}, Net::ValueList{int32_t{0}, int32_t{1}, int32_t{2}},
          Net::ValueList{int32_t{1}, int32_t{0}, int32_t{3}},
          Net::ValueList{int32_t{2}, int32_t{0}},
          Net::ValueList{int32_t{1}, int32_t{0}, goodKills, goodKills},
          Net::ValueList{int32_t{1}, int32_t{0}, Net::IntArray{3}},
          Net::ValueList{int32_t{1}, int32_t{0}, Net::IntArray{3, -1}},
          Net::ValueList{int32_t{1}, int32_t{0}, Net::IntArray{3, 7, 3, 8}}})
        EXPECT_FALSE(readVictoryScreenData(bad));

    auto vote = readPlayerVoteData(writePlayerVoteData({2, 1, 5}));
    ASSERT_TRUE(vote);
    EXPECT_EQ(vote->starter, 5);
    EXPECT_FALSE(readPlayerVoteData({int32_t{3}, int32_t{0}, int32_t{1}}));
}

TEST(NetPlayerExtensionsTest, ScoreIsTheKillsPropertyOrZero) {
    Net::Player p;
    EXPECT_EQ(Zerk_NetPlayerExtensions::GetPlayerScore(p), 0);
    // A number sent as text is not parsed: it scores 0, just like a missing property.
    p.customProperties.set("kills", "3");
    EXPECT_EQ(Zerk_NetPlayerExtensions::GetPlayerScore(p), 0);
    p.customProperties.set("kills", int32_t{3});
    EXPECT_EQ(Zerk_NetPlayerExtensions::GetPlayerScore(p), 3);
}

// The table of sender rights, asked as the client's gate asks it.
class SenderRightsTest : public ::testing::Test {
protected:
    static constexpr int master = 1;
    SenderRightsTest() {
        log.setConsole(false);
        room.masterClient = master;
        for (int actor : {1, 2, 3})
            room.players[actor].actorNumber = actor;
        owned.id = 1001;
        owned.owner = 2;
        bot.id = 1002;
        bot.roomObject = true;
    }
    bool event(uint8_t code, const Net::Value& content, int sender) {
        return rights.admitsEvent(room, code, content, sender);
    }
    bool call(const Net::ViewInfo& view, const std::string& name, const Net::ValueList& args,
              int sender) {
        return rights.admitsCall(room, view, name, args, sender);
    }

    // The declaration order matters: the capture, the client and the rights are built from the
    // members above them.
    Log log{"test"};
    LogCapture logs{log};
    // The factory yields no link, which is enough here because the tests pass their own room to
    // the gate and never connect.
    Net::Client client{log, [](const std::string&) {
                           return std::unique_ptr<Net::ClientLink>();
                       }};
    SenderRights rights{log, client};
    Net::Room room;
    Net::ViewInfo owned, bot;
};

TEST_F(SenderRightsTest, EventsComeOnlyFromTheSenderTheTableNames) {
    // Lives enough for every kill below that the sender rule lets through.
    for (int view : {1, 2, 3})
        rights.lifeBegan(view, false, view);
    // Bot 0 is the victim in killOfBot, so it needs a life of its own besides those of the three
    // players.
    rights.lifeBegan(4, true, 0);
    // Player 3 kills player 2: the victim may report it, while the killer and even the master may
    // not. A bot has no client of its own, so its death is reported by the master.
    const Net::Value killOfHuman(writeKillEvent({false, 3, false, 2, 0}));
    const Net::Value killOfBot(writeKillEvent({false, 2, true, 0, 0}));
    const Net::Value botNotice(writeChatRequest({1, "Bot", 0}));
    const Net::Value playerChat(writeChatRequest({0, "hi", 0}));
    const Net::Value otherKind(writeChatRequest({2, "hi", 0}));
    struct Case {
        uint8_t code;
        const Net::Value& content;
        int sender;
        bool allowed;
    };
    const Net::Value none;
    const Net::Value scene("Greybox");
    const Case cases[] = {
        {0, killOfHuman, 2, true},    {0, killOfHuman, 3, false}, {0, killOfHuman, master, false},
        {0, killOfBot, master, true}, {0, killOfBot, 2, false},   {0, none, 2, false},
        {1, botNotice, master, true}, {1, botNotice, 2, false},   {1, playerChat, 2, true},
        {1, otherKind, 2, false},     {1, none, 2, false},        {2, none, master, true},
        {2, none, 2, false},          {3, none, 3, false},        {3, none, master, true},
        {4, none, 2, true},           {5, none, 2, true},         {6, none, 2, false},
        {7, none, 2, true},           {8, none, 2, false},        {8, none, master, true},
        {9, none, master, false},     {200, none, 2, false},      {199, scene, master, true},
        {199, scene, 2, false},       {199, scene, 9, false}, // the service replays as the master
    };
    // The rows run in order against one SenderRights object, so the lives registered above are
    // shared by all the kill rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " from " << c.sender);
        EXPECT_EQ(event(c.code, c.content, c.sender), c.allowed);
    }
    EXPECT_EQ(logs.count("Dropped event 9 from player 1: no such event."), 1u);
    EXPECT_EQ(logs.count("Dropped event 0 from player 3 (player 3 killed player 2): only the "
                         "victim's own client"),
              1u);
}

TEST_F(SenderRightsTest, CallsComeFromTheDriverOrTheShooterTheyName) {
    using V = Net::Value;
    const Net::Vec3 o{};
    // The second and third arguments name the shooter: whether it is a bot, and its id. The sender
    // is checked against these and not against the view's owner, so a hit by player 3 on player
    // 2's entity passes from 3 and fails from 2. A bot's shot must come from the master.
    auto damage = [&](bool botShot, int shooter) {
        return Net::ValueList{1.0f, botShot, int32_t{shooter}, int32_t{0}, o, o,
                              1.0f, o,       int32_t{0}};
    };
    const Net::ValueList reload{true};
    EXPECT_TRUE(call(owned, "WeaponReloadNetwork", reload, 2));
    EXPECT_FALSE(call(owned, "WeaponReloadNetwork", reload, master));
    EXPECT_TRUE(call(bot, "WeaponReloadNetwork", reload, master));
    EXPECT_FALSE(call(bot, "WeaponReloadNetwork", reload, 2));
    EXPECT_TRUE(call(bot, "WeaponReloadNetwork", reload, 9)); // buffered by a master gone since
    EXPECT_FALSE(call(owned, "WeaponReloadNetwork", {V(int32_t{1})}, 2)); // another signature
    EXPECT_FALSE(call(owned, "SetScore", {V(int32_t{99})}, 2));           // not in the table
    EXPECT_TRUE(call(owned, "ApplyDamageNetwork", damage(false, 3), 3));
    EXPECT_FALSE(call(owned, "ApplyDamageNetwork", damage(false, 3), 2));
    EXPECT_TRUE(call(owned, "ApplyDamageNetwork", damage(true, 7), master));
    EXPECT_FALSE(call(owned, "ApplyDamageNetwork", damage(true, 7), 3));
    EXPECT_TRUE(call(owned, "PickedUp", {}, 3));
    EXPECT_TRUE(call(owned, "EndVote", {}, master));
    EXPECT_FALSE(call(owned, "EndVote", {}, 3));
    EXPECT_EQ(logs.count("Dropped \"SetScore\" from player 2 on view 1001: no such call."), 1u);
    EXPECT_EQ(logs.count("Dropped \"WeaponReloadNetwork\" from player 2 on view 1002: only the "
                         "entity's own client sends it."),
              1u);
}

// A cosmetic call goes unreliably and may come on a bot from a new master before the switch:
// dropped without a warning. On a player's own entity a stranger's is a forger's, and warned of.
TEST_F(SenderRightsTest, ACosmeticCallOnABotFromANewMasterIsDroppedQuietly) {
    // The room still has player 1 as master, so player 2 plays the new master whose call overtakes
    // the news of the switch.
    const Net::ValueList voice{int32_t{1}, int32_t{2}};
    EXPECT_FALSE(call(bot, "PlayVoiceLine", voice, 2));
    EXPECT_FALSE(call(owned, "PlayVoiceLine", voice, 3));
    // Warnings from both calls are added up: the refusal on the bot adds none and the one on
    // player 2's entity adds one.
    size_t warnings = 0;
    for (const LogEntry& e : logs.entries())
        warnings += e.level == LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(logs.count("Dropped \"PlayVoiceLine\" from player 3 on view 1001"), 1u);
}

} // namespace
} // namespace Zerk::Testing
