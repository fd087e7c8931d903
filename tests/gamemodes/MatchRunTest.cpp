#include "ModeRoom.h"
#include "contracts/NetworkKeys.h"
#include "contracts/StateSections.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_MapInformation.h"
#include "gamemodes/Zerk_GMB_TeamDeathmatch.h"
#include "hud/Zerk_MapVotingUI.h"
#include "match/MatchObjectData.h"
#include "match/Zerk_MapVoting.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "match/Zerk_VictoryScreen.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "support/WireStream.h"

namespace Zerk::Testing {
namespace {

class MatchRunTest : public ModeRoom {
protected:
    bool onEveryClient(const std::function<bool(int)>& holds) const {
        for (int i = 0; i < room->clientCount(); ++i)
            if (!holds(i))
                return false;
        return true;
    }
    bool stageEverywhere(int stage) {
        return room->stepUntil(
            [&] {
                return onEveryClient([&](int i) {
                    return main(i).gameModeStage() == static_cast<MatchStage>(stage);
                });
            },
            60 * kFramesPerSecond);
    }
    // Presses the entry of `slot` in the client's map vote, as the player does.
    void voteFor(int client, size_t slot) {
        auto& ui = static_cast<Zerk_MapVotingUI&>(*main(client).mapVotingUI);
        ASSERT_LT(slot, ui.activeEntries.size());
        ASSERT_TRUE(ui.activeEntries[slot]->getComponent<Button>()->click());
    }
    // Team Deathmatch (kill limit 3) with clients 0 and 2 on team one, 1 on team two, in play.
    void startTeams() {
        start(3, {.gameMode = 1});
        ASSERT_TRUE(room->press(0, "ts_teamOne"));
        ASSERT_TRUE(room->press(1, "ts_teamTwo"));
        ASSERT_TRUE(room->press(2, "ts_teamOne"));
        room->step(5);
        ASSERT_TRUE(stageEverywhere(1));
    }
    std::pair<int, int> points(int client) {
        auto* d =
            runtimeDataAs<TeamDeathmatchRuntimeData>(main(client).currentGameModeRuntimeData.get());
        return d ? std::pair{d->teamOnePoints, d->teamTwoPoints} : std::pair{-1, -1};
    }
    std::string share(int client, size_t slot) {
        auto& ui = static_cast<Zerk_MapVotingUI&>(*main(client).mapVotingUI);
        return ui.activeEntries.at(slot)->votePercentageText->text();
    }
    // The map vote runs to its end: the votes decide, the room properties and the scene the
    // master loads follow them, and every client then starts the new match from the room.
    void votesDecide(const std::vector<size_t>& votes, size_t winner) {
        ASSERT_TRUE(stageEverywhere(3));
        ASSERT_TRUE(room->stepUntil(
            [&] { return onEveryClient([&](int i) { return room->ui(i).isActive("mv_root"); }); }));
        for (int i = 0; i < room->clientCount(); ++i)
            EXPECT_FALSE(room->ui(i).isActive("vs_root")) << "client " << i;
        const std::vector<MapGameModeCombo> combos = main(1).currentMapVoting->combos;
        ASSERT_EQ(combos.size(), 3u);
        EXPECT_EQ(combos, main(0).currentMapVoting->combos);
        for (size_t c = 0; c < votes.size(); ++c)
            voteFor(static_cast<int>(c), votes[c]);
        room->step(10);
        const std::string expected =
            std::to_string((100 * std::count(votes.begin(), votes.end(), winner) +
                            static_cast<long>(room->clientCount()) / 2) /
                           static_cast<long>(room->clientCount())) +
            "%";
        for (int i = 0; i < room->clientCount(); ++i) {
            EXPECT_EQ(share(i, winner), votes.empty() ? "0%" : expected) << "client " << i;
        }

        // The master moves on to the voted map: stage 4, the room's properties, the load.
        ASSERT_TRUE(
            room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::LoadingNextMap; },
                            10 * kFramesPerSecond));
        const MapGameModeCombo won = combos[winner];
        const auto& game = *main(0).gameInformation;
        const Zerk_MapInformation* map =
            gameModeAt(game, won.gameMode)->mapAt(won.map, ZerkNetworkingMode::Traditional);
        ASSERT_TRUE(map);
        ASSERT_TRUE(room->stepUntil([&] {
            return onEveryClient([&](int i) {
                const Net::Room* r = room->net(i).room();
                const Net::Value* modeKey =
                    r ? r->customProperties.find(RoomKeys::gameMode) : nullptr;
                const Net::Value* mapKey = r ? r->customProperties.find(RoomKeys::map) : nullptr;
                const int32_t* m = modeKey ? modeKey->asInt() : nullptr;
                const int32_t* n = mapKey ? mapKey->asInt() : nullptr;
                return m && n && *m == won.gameMode && *n == won.map;
            });
        }));

        ASSERT_TRUE(everyClientIn(map->sceneName));
        room->step(2);
        for (int i = 0; i < room->clientCount(); ++i) {
            EXPECT_EQ(room->runtime(i).activeScene().name(), map->sceneName);
            EXPECT_EQ(main(i).currentGameMode, won.gameMode) << "client " << i;
            EXPECT_EQ(main(i).gameModeStage(), MatchStage::PreGame);
            EXPECT_TRUE(room->ui(i).isActive("ts_root")) << "team selection again";
        }
    }
};

TEST_F(MatchRunTest, DeathmatchWarmUpPlayKillLimitVictoryVoteAndTheNextMap) {
    // Three players are needed: the match waits for the third, then warms up.
    start(3, {.gameMode = 0, .playerNeeded = 1});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(room->press(i, "ts_teamOne"));
    EXPECT_TRUE(main(0).hasGameModeStarted);
    EXPECT_EQ(main(0).gameModeStage(), MatchStage::PreGame);
    ASSERT_TRUE(stageEverywhere(1));

    kill(1, 2);
    kill(1, 0);
    // The killer's own client raised its kills; the master's periodic check ends the match.
    ASSERT_TRUE(stageEverywhere(2));
    ASSERT_TRUE(room->stepUntil(
        [&] { return onEveryClient([&](int i) { return room->ui(i).isActive("vs_player"); }); }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(room->ui(i).text("vs_playerName"), "player1") << "client " << i;
        EXPECT_EQ(room->ui(i).text("vs_playerResult"), i == 1 ? "Victory!" : "Defeat!");
        EXPECT_FALSE(room->ui(i).isActive("vs_team"));
    }
    EXPECT_TRUE(room->logs(1).contains("Victory Screen: We won"));
    EXPECT_TRUE(room->logs(2).contains("Victory Screen: A different player won"));
    // The victory screen reset everybody's statistics: teams are chosen again next map.
    ASSERT_TRUE(room->stepUntil([&] {
        const Net::Player* p = room->player(0, actor(1));
        return p && Zerk_NetPlayerExtensions::intProperty(*p, PlayerKeys::team) == kNoTeam;
    }));

    // Two of three clients vote for the last candidate.
    votesDecide({2, 2, 0}, 2);
}

TEST_F(MatchRunTest, TeamDeathmatchEndsByTimeInADrawWithTheTeamScoresOnEveryClient) {
    ASSERT_NO_FATAL_FAILURE(startTeams());
    kill(0, 1);
    kill(1, 2);
    // The points are the master's; the others receive them with the match state.
    ASSERT_TRUE(room->stepUntil([&] {
        auto* d =
            runtimeDataAs<TeamDeathmatchRuntimeData>(main(2).currentGameModeRuntimeData.get());
        return d && d->teamOnePoints == 1 && d->teamTwoPoints == 1;
    }));
    EXPECT_EQ(main(0).gameModeStage(), MatchStage::Playing) << "the kill limit is 3";

    ASSERT_TRUE(stageEverywhere(2));
    ASSERT_TRUE(room->stepUntil(
        [&] { return onEveryClient([&](int i) { return room->ui(i).isActive("vs_draw"); }); }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(room->ui(i).isActive("vs_drawScore"));
        EXPECT_EQ(room->ui(i).text("vs_drawScoreOne"), "1");
        EXPECT_EQ(room->ui(i).text("vs_drawScoreTwo"), "1");
        EXPECT_FALSE(room->ui(i).isActive("vs_team"));
    }
    EXPECT_TRUE(room->logs(2).contains("Victory Screen: Draw"));

    // Nobody votes: the first candidate wins.
    votesDecide({}, 0);
}

// A kill that reached every client but no master (the master stopped reading before it, then
// left) counts on the next master when the role comes to it; a kill the master had counted and
// streamed is not counted twice.
TEST_F(MatchRunTest, AKillNoMasterCountedBeforeAHandOverCountsOnTheNextMaster) {
    ASSERT_NO_FATAL_FAILURE(startTeams());
    kill(2, 1); // counted by the master and streamed
    ASSERT_TRUE(room->stepUntil([&] { return points(1) == std::pair{1, 0}; }));

    room->net(0).setMessageQueueRunning(false);
    kill(1, 2);
    room->step(10);
    EXPECT_EQ(points(1), (std::pair{1, 0})) << "nobody has counted it yet";
    room->net(0).leaveRoom();
    ASSERT_TRUE(room->stepUntil([&] { return room->net(1).isMasterClient(); }));
    EXPECT_EQ(points(1), (std::pair{1, 1}));
    EXPECT_TRUE(room->logs(1).contains("Counting 1 kill the last master client had not counted"));
    ASSERT_TRUE(room->stepUntil([&] { return points(2) == std::pair{1, 1}; }));
    room->step(10);
    EXPECT_EQ(points(1), (std::pair{1, 1}));
}

// The master's scores wait on another client for the kills they count: a state that counts a kill
// not heard there yet (on its way, or from a master that died before its one send left) changes
// no score there, so a client that becomes master never counts a kill nobody else heard.
TEST_F(MatchRunTest, TheMastersScoresWaitForTheKillsTheyCount) {
    ASSERT_NO_FATAL_FAILURE(startTeams());
    room->net(1).setMessageQueueRunning(false);
    kill(2, 0);
    ASSERT_TRUE(room->stepUntil([&] { return points(0) == std::pair{1, 0}; }));
    Net::Stream out = Net::Stream::writer();
    main(0).OnNetworkSerialize(out, {});
    Net::Stream ahead = throughTheWire(out, {main(1).StateFields(StateSection::Match),
                                             main(1).StateFields(StateSection::TeamDeathmatch)});
    LogCapture log(room->runtime(1).log());
    main(1).OnNetworkSerialize(ahead, {});
    EXPECT_FALSE(log.contains("Dropped a match state")) << "the state itself is sound";
    EXPECT_EQ(points(1), (std::pair{0, 0})) << "the kill it counts is not here yet";
    room->net(1).setMessageQueueRunning(true);
    EXPECT_TRUE(room->stepUntil([&] { return points(1) == std::pair{1, 0}; }));
}

// A kill that reaches the others before the master's victory but the master only after it (on its
// way to the master as the clock ran out) is in no result: the victory names the kills it was
// decided on, and its scores are theirs.
TEST_F(MatchRunTest, AKillOnItsWayToTheMasterAsTheClockRunsOutIsInNoResult) {
    wire.delayMs = 100;
    ASSERT_NO_FATAL_FAILURE(startTeams());
    kill(0, 1, 25);
    ASSERT_EQ(points(0), (std::pair{1, 0}));
    // Three frames left: the victory reaches the service after the kill, the master before it.
    main(0).setTimer(0.05f);
    kill(1, 2, 0);
    ASSERT_TRUE(room->stepUntil(
        [&] { return onEveryClient([&](int i) { return bool(main(i).currentVictoryScreen); }); }));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto victory = readVictoryScreenData(
            main(i).currentVictoryScreen->getComponent<NetworkView>()->instantiationData());
        ASSERT_TRUE(victory && victory->kills);
        EXPECT_TRUE(victory->kills->has(actor(1), 1));
        EXPECT_FALSE(victory->kills->has(actor(2), 2));
        EXPECT_EQ(std::pair(victory->scoreTeamOne, victory->scoreTeamTwo), (std::pair{1, 0}));
    }
}

} // namespace
} // namespace Zerk::Testing
