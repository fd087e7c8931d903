#include "ScoreRoom.h"
#include "contracts/NetworkKeys.h"
#include "hud/Zerk_ScoreboardMain.h"
#include "match/SenderRights.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReader.h"

#include <algorithm>

#include <fmt/format.h>

namespace Zerk::Testing {
namespace {

const std::string kMarkupName = "<color=#ff0000>Server</color>";

class ScoreboardTest : public ScoreRoom {
protected:
    std::string row(const std::string& name, int kills, int deaths, int ping) const {
        return fmt::format("{} {} {} {} {}", name, kills, kills * 100, deaths, ping);
    }
    bool open(int client) const { return room->ui(client).isActive("sb_root"); }
};

// Four players (the fourth never picks a team) and two bots play a free-for-all. Every client
// shows the same kill-feed lines, and every board the same rows: most kills first, at equal
// kills the later entry first (bots after players in the room's list, so before them here).
TEST_F(ScoreboardTest, EveryClientShowsTheKillsThatHappened) {
    start(4, kFreeForAll, {"", "", kMarkupName, ""});
    joinTeam(0, 0);
    joinTeam(1, 1);
    joinTeam(2, 0);
    const int p0 = actor(0), p1 = actor(1), p2 = actor(2), p3 = actor(3);

    raiseKill(1, {false, p0, false, p1, 2}); // player0 shoots player1 with the rifle
    raiseKill(2, {false, p1, false, p2, 1}); // player1 shoots the player with the markup name
    raiseKill(0, {true, 0, false, p0, 0});   // Bot A knifes player0
    raiseKill(0, {false, p2, true, 1, 3});   // twice the sniper on Bot B
    raiseKill(0, {false, p2, true, 1, 3});
    raiseKill(3, {false, p3, false, p3, -2}); // player3 falls
    room->step(60);                           // the bot manager's state reaches everyone

    const std::vector<std::string> lines = {
        "player0 [Rifle] player1",
        "player1 [Pistol] " + kMarkupName,
        "Bot A [Knife] player0",
        kMarkupName + " [Sniper <Mk II>] Bot B",
        kMarkupName + " [Sniper <Mk II>] Bot B",
        "player3 [Fall Damage] player3",
    };
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(feed(c), lines);
        // Each name in its own team's colour: team 0 blue, anything else red.
        const auto& first = feedLine(c, 0).runs();
        ASSERT_EQ(first.size(), 3u);
        EXPECT_EQ(hexRgb(*first[0].color), "3FA9F5");
        EXPECT_FALSE(first[1].color);
        EXPECT_EQ(hexRgb(*first[2].color), "F5523F");
        // The markup name is one run of text in its team's colour, not a red "Server".
        const auto& sniped = feedLine(c, 3).runs();
        ASSERT_FALSE(sniped.empty());
        EXPECT_EQ(sniped[0].text, kMarkupName);
        EXPECT_EQ(hexRgb(*sniped[0].color), "3FA9F5");
    }

    for (int c : {0, 1, 2}) {
        SCOPED_TRACE(c);
        holdTab(c, true);
        ASSERT_TRUE(open(c));
        EXPECT_FALSE(room->ui(c).isActive("sb_teams"));
        EXPECT_EQ(rows(c, "sb_entries"), (std::vector<std::string>{
                                             row(kMarkupName, 2, 1, ping(c, p2)),
                                             row("Bot A", 1, 0, 0),
                                             row("player1", 1, 1, ping(c, p1)),
                                             row("player0", 1, 1, ping(c, p0)),
                                             row("Bot B", 0, 2, 0),
                                             row("player3", 0, 1, ping(c, p3)),
                                         }));
        holdTab(c, false);
        EXPECT_FALSE(open(c));
    }

    // The two sniper kills fell within the popup's stacking time.
    EXPECT_EQ(room->ui(2).text("PointsPopup"), "+200");
    EXPECT_TRUE(room->ui(2).isShown("PointsPopup"));
    EXPECT_FALSE(room->ui(3).isShown("PointsPopup"));
    stepSeconds(2);
    EXPECT_FALSE(room->ui(2).isShown("PointsPopup"));
}

TEST_F(ScoreboardTest, TeamModesListEachTeamApartAndLeaveOutPlayersWithoutATeam) {
    start(3, kTeams);
    joinTeam(0, 0);
    joinTeam(1, 1);
    raiseKill(0, {false, actor(1), false, actor(0), 2});
    room->step(60);

    holdTab(0, true);
    ASSERT_TRUE(open(0));
    EXPECT_TRUE(room->ui(0).isActive("sb_teams"));
    EXPECT_FALSE(room->ui(0).isActive("sb_single"));
    EXPECT_EQ(
        rows(0, "sb_teamOne"),
        (std::vector<std::string>{row("Bot A", 0, 0, 0), row("player0", 0, 1, ping(0, actor(0)))}));
    EXPECT_EQ(
        rows(0, "sb_teamTwo"),
        (std::vector<std::string>{row("player1", 1, 0, ping(0, actor(1))), row("Bot B", 0, 0, 0)}));
}

// Each client writes its own properties: a write with a value of the wrong type or out of its
// range is dropped whole with one line, and the largest kill count still gets its full score.
TEST_F(ScoreboardTest, WritesOfTheWrongTypeOrOutOfRangeAreDroppedAndHugeScoresDoNotOverflow) {
    start(3, kFreeForAll);
    joinTeam(0, 0);
    room->net(1).setLocalPlayerProperties({{PlayerKeys::kills, "lots"},
                                           {PlayerKeys::deaths, 2.5f},
                                           {PlayerKeys::ping, true},
                                           {PlayerKeys::team, "red"}});
    room->net(2).setLocalPlayerProperties({{PlayerKeys::kills, int32_t{2147483647}}});
    room->step(10);
    room->net(2).setLocalPlayerProperties({{PlayerKeys::kills, int32_t{kMaxCount}}});
    room->step(10);

    for (int c : {0, 1}) {
        EXPECT_EQ(room->logs(c).count(
                      fmt::format("Dropped a write of player {}'s properties: ", actor(1))),
                  c == 1 ? 0u : 1u); // its own write is applied as made
        EXPECT_EQ(room->logs(c).count(fmt::format("Dropped a write of player {}'s properties: "
                                                  "\"kills\" 2147483647 is outside 0..{}.",
                                                  actor(2), kMaxCount)),
                  1u);
    }
    holdTab(0, true);
    const std::vector<std::string> shown = rows(0, "sb_entries");
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0],
              fmt::format("player2 {} {}00 0 {}", kMaxCount, kMaxCount, ping(0, actor(2))));
    // Player 1's write went whole: its ping before it stands.
    EXPECT_NE(
        std::find(shown.begin(), shown.end(), "player1 0 0 0 " + std::to_string(ping(0, actor(1)))),
        shown.end());
}

// The board opens only once the player has a team, while Tab or its on-screen button is held, shows
// the state of its last refresh (once a second), keeps its surplus rows hidden, and is gone for
// good once disabled.
TEST_F(ScoreboardTest, OpensWhileTabIsHeldAndRefreshesOnceASecond) {
    start(3, kFreeForAll);
    holdTab(0, true);
    EXPECT_FALSE(open(0));
    holdTab(0, false);

    joinTeam(0, 0);
    holdTab(0, true);
    ASSERT_TRUE(open(0));
    ASSERT_EQ(rows(0, "sb_entries").size(), 5u);

    raiseKill(1, {false, actor(0), false, actor(1), 2});
    EXPECT_EQ(rows(0, "sb_entries")[0].substr(0, 9), "Bot B 0 0") << "not refreshed yet";
    stepSeconds(1);
    EXPECT_EQ(rows(0, "sb_entries")[0], row("player0", 1, 0, ping(0, actor(0))));

    room->net(2).leaveRoom();
    stepSeconds(1.2);
    EXPECT_EQ(rows(0, "sb_entries").size(), 4u);
    EXPECT_EQ(room->ui(0).get("sb_entries").childCount(), 5u) << "rows are hidden, not destroyed";

    holdTab(0, false);
    EXPECT_FALSE(open(0));
    // On a touch screen the on-screen button holds it open the same way.
    Input& input = *room->runtime(0).service<Input>();
    input.pressVirtualButton("Scoreboard");
    room->step();
    EXPECT_TRUE(open(0));
    input.releaseVirtualButton("Scoreboard");
    room->step();
    EXPECT_FALSE(open(0));

    holdTab(0, true);
    EXPECT_TRUE(open(0));
    main(0).scoreboard->Disable();
    EXPECT_FALSE(open(0));
    room->step();
    EXPECT_FALSE(open(0)) << "Tab is still held, but the board is disabled";
}

TEST(ScoreboardContent, ARootThatHoldsTheBoardItselfIsAContentError) {
    Runtime runtime;
    runtime.log().setConsole(false);
    LogCapture logs(runtime.log());
    SceneObject& board = runtime.createObject("Scoreboard");
    auto component = std::make_unique<Zerk_ScoreboardMain>();
    component->scoreboardRoot = Ref<SceneObject>(board);
    board.addComponent(std::move(component));
    EXPECT_TRUE(logs.contains("[Scoreboard] The scoreboard root holds the scoreboard itself"));
}

} // namespace
} // namespace Zerk::Testing
