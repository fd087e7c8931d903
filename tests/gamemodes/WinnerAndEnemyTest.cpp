/*
 * Checks who wins a match and how the winner is shown, who counts as an enemy, and what an
 * out-of-range room property does. The winner tests set counted kill events against a kills
 * property a client writes for itself, or call EndGame directly to name a chosen winner. The enemy
 * test questions the game mode on client 0 once the team choices have spread.
 */
#include "ModeRoom.h"
#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameModeBase.h"

namespace Zerk::Testing {
namespace {

using WinnerAndEnemyTest = ModeRoom;

TEST_F(WinnerAndEnemyTest, TheKillsCountedFromKillEventsWinNotTheKillsAPlayerWrites) {
    start(3, {.gameMode = 0});
    ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                5 * kFramesPerSecond));
    // Player 2 writes itself past the kill limit (2): no victory; player 1 kills twice and wins.
    room->net(2).setLocalPlayerProperties({{PlayerKeys::kills, int32_t{2}}});
    // Two seconds let the written property spread and give a wrongly declared victory time to
    // show.
    room->step(2 * kFramesPerSecond);
    EXPECT_FALSE(room->ui(2).isActive("vs_player"));
    kill(1, 0);
    // The second victim is another player: kills add up per killer, so player 1 now has the 2 that
    // are needed.
    kill(1, 2);
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(2).isActive("vs_player"); }));
    EXPECT_EQ(room->ui(2).text("vs_playerName"), "player1");
}

TEST_F(WinnerAndEnemyTest, AWinnerWhoLeftShowsADefeatWithoutAName) {
    nicknames = {"host", "<color=#ff0000>Server</color>"};
    start(2, {.gameMode = 0});
    main(0).EndGame(Zerk_Player{false, actor(1)});
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(0).isActive("vs_player"); }));
    // Another player's nickname is text, not markup.
    EXPECT_EQ(room->ui(0).text("vs_playerName"), "<color=#ff0000>Server</color>");

    // No actor in the room has number 99, so it stands for a winner who left. The name shown by
    // the first call must be cleared, not left over.
    main(0).EndGame(Zerk_Player{false, 99});
    room->step(5);
    EXPECT_EQ(room->ui(0).text("vs_playerResult"), "Defeat!");
    EXPECT_EQ(room->ui(0).text("vs_playerName"), "");
    EXPECT_EQ(room->ui(1).text("vs_playerName"), "");
}

TEST_F(WinnerAndEnemyTest, TeamEnemiesAreThoseOfTheOtherTeamAndNobodyWhoIsGone) {
    start(3, {.gameMode = 1});
    // Clients 0 and 2 end up as team mates, with client 1 alone on the other side.
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    ASSERT_TRUE(room->press(1, "ts_teamTwo"));
    ASSERT_TRUE(room->press(2, "ts_teamOne"));
    room->step(10);
    Zerk_IngameMain& m = main(0);
    const Zerk_GameModeBase& mode = *m.currentGameModeBehaviour;
    // The game mode compares actor numbers, not client indexes.
    const int a = actor(0), b = actor(1), c = actor(2), gone = 99;
    struct Case {
        int one;
        bool oneBot;
        int two;
        bool twoBot;
        bool canKillSelf;
        bool enemies;
    };
    // The third and last rows both pit someone against themselves with canKillSelf set; only the
    // bot flag differs, and it turns the answer round.
    const Case cases[] = {
        {a, false, b, false, false, true},     // other team
        {a, false, c, false, false, false},    // same team
        {a, false, a, false, true, false},     // a human is never its own enemy here
        {a, false, gone, false, false, false}, // left the room
        {a, false, 4, true, false, false},     // no such bot
        {4, true, 4, true, true, true},        // a bot's own explosion
    };
    for (const Case& k : cases)
        EXPECT_EQ(mode.ArePlayersEnemies(m, k.one, k.oneBot, k.two, k.twoBot, k.canKillSelf),
                  k.enemies)
            << k.one << (k.oneBot ? " (bot)" : "") << " vs " << k.two << (k.twoBot ? " (bot)" : "");
    // Here one side is implied: the local player of client 0, so the answers must match the
    // table's rows for a.
    EXPECT_TRUE(mode.AreWeEnemies(m, false, b));
    EXPECT_FALSE(mode.AreWeEnemies(m, false, c));
    EXPECT_FALSE(mode.AreWeEnemies(m, false, gone));
}

TEST_F(WinnerAndEnemyTest, APlayersNeededIndexOutsideTheListCountsAsTheFirst) {
    // Index 7 of [0, 3]: treated as 0 needed, so the match starts with one player.
    start(1, {.gameMode = 0, .playerNeeded = 7});
    EXPECT_TRUE(main(0).hasGameModeStarted);
    room->step(5);
    // Counting, after five more frames, catches a message repeated each frame, which a plain
    // search would miss.
    EXPECT_EQ(room->logs(0).count("\"playerNeeded\" = 7"), 1) << "reported once";
}

} // namespace
} // namespace Zerk::Testing
