/*
 * Plays short matches in a ModeRoom to check rules at their edges: a full team, a tie when time
 * runs out, and map votes that are misplaced, malformed or gone. The tests act through button
 * presses, kill events and networked objects, then step the room until a stage, log line or widget
 * appears. Results are often read on a client other than the one that acted, which also covers
 * what travels over the network.
 */
#include "ModeRoom.h"
#include "contracts/NetworkKeys.h"
#include "match/MatchObjectData.h"
#include "match/NetworkObjects.h"
#include "match/Zerk_MapVoting.h"

namespace Zerk::Testing {
namespace {

using RulesTest = ModeRoom;

TEST_F(RulesTest, AFullTeamRefusesTheNextPlayerWhoThenJoinsTheOther) {
    // Four places: two per team.
    start(3, {.gameMode = 1}, "Arena", 4);
    ASSERT_TRUE(room->press(0, "ts_teamOne"));
    // These frames let one player's choice reach the others before the next player presses.
    room->step(5);
    ASSERT_TRUE(room->press(1, "ts_teamOne"));
    room->step(5);
    ASSERT_EQ(main(1).assignedTeamID, 0);
    ASSERT_TRUE(room->press(2, "ts_teamOne"));
    // Nothing is stepped between the press and these checks, so client 2 has to refuse at once
    // from what it already knows: team 0 holds two of the four places.
    EXPECT_EQ(main(2).assignedTeamID, kNoTeam);
    EXPECT_EQ(room->ui(2).text("ts_cantJoinTeamText"), "Could not join team");
    ASSERT_TRUE(room->press(2, "ts_teamTwo"));
    EXPECT_EQ(main(2).assignedTeamID, 1);
}

TEST_F(RulesTest, ADeathmatchTiedAtTheEndOfTimeHasNoWinner) {
    start(2, {.gameMode = 0});
    ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                5 * kFramesPerSecond));
    // One kill each leaves the score at 1 to 1, under the limit of 2, so the clock and not a kill
    // ends the match.
    kill(0, 1);
    kill(1, 0);
    // Thirty seconds of play.
    ASSERT_TRUE(
        room->stepUntil([&] { return main(1).gameModeStage() == MatchStage::VictoryScreen; },
                        35 * kFramesPerSecond));
    EXPECT_TRUE(room->logs(0).contains("Deathmatch ended. No winner"));
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(1).isActive("vs_draw"); }));
    EXPECT_FALSE(room->ui(1).isActive("vs_drawScore")) << "a free-for-all draw has no scores";
}

TEST_F(RulesTest, AMapVoteThatIsNotTheMastersRoomObjectIsIgnoredOnEveryClient) {
    start(2, {.gameMode = 0});
    // Client 1 makes a map vote of its own, with an odd element at the end.
    SceneObject* forged = NetworkObjects::of(room->runtime(1))
                              ->instantiate("MapVoting", glm::vec3(0), glm::quat(1, 0, 0, 0), 0,
                                            writeMapVotingData({{1, 0}}));
    ASSERT_TRUE(forged);
    ASSERT_TRUE(room->stepUntil([&] { return room->logs(0).contains("Ignored a map vote"); }));
    EXPECT_TRUE(room->logs(1).contains("Ignored a map vote"));
    // Absence needs time to prove: a vote wrongly accepted would have ten frames to appear on
    // either client.
    room->step(10);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(main(i).currentMapVoting) << "client " << i;
        EXPECT_FALSE(room->ui(i).isActive("mv_root"));
    }
}

TEST_F(RulesTest, MapVoteCandidatesTheDatabaseDoesNotHoldShowAsUnknownAndAreNeverLoaded) {
    start(2, {.gameMode = 0});
    // The master's vote with a mode and a map that do not exist, a valid pair and an odd element.
    Net::ValueList data = {int32_t{7}, int32_t{0}, int32_t{0}, int32_t{1}, int32_t{5}};
    ASSERT_TRUE(
        NetworkObjects::of(room->runtime(0))
            ->instantiateRoomObject("MapVoting", glm::vec3(0), glm::quat(1, 0, 0, 0), 0, data));
    // Waiting on client 1 shows that the vote crossed the network, as client 0 created it.
    ASSERT_TRUE(room->stepUntil([&] { return bool(main(1).currentMapVoting); }));
    room->step(5);
    const auto& vote = *main(1).currentMapVoting;
    ASSERT_EQ(vote.combos.size(), 2u) << "the odd last element is no candidate";
    // The data pairs up as (7, 0) and (0, 1) with 5 left over. The unknown candidate keeps its own
    // counter, so votes and candidates stay the same length.
    EXPECT_EQ(vote.currentVotes, (std::vector<int>{0, 0}));
    EXPECT_EQ(room->ui(1).text("mv_list/MapVotingEntry/modeName"), "?");
    EXPECT_EQ(room->ui(1).text("mv_list/MapVotingEntry/mapName"), "?");
    EXPECT_EQ(room->ui(1).text("mv_list/MapVotingEntry/share"), "0%");
}

TEST_F(RulesTest, WithoutAMapVoteAtTheEndOfVotingTheRoomPlaysItsMapAgain) {
    start(2, {.gameMode = 0, .map = 1}, "Yard");
    ASSERT_TRUE(room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::Playing; },
                                5 * kFramesPerSecond));
    // Two kills by one player reach the limit and bring the vote on without waiting for the clock.
    kill(1, 0);
    kill(1, 0);
    ASSERT_TRUE(
        room->stepUntil([&] { return bool(main(0).currentMapVoting); }, 10 * kFramesPerSecond));
    // With the vote object destroyed while voting runs, there is no result to read when voting
    // ends.
    ASSERT_TRUE(main(0).network()->destroy(main(0).currentMapVoting->object()));
    ASSERT_TRUE(
        room->stepUntil([&] { return main(0).gameModeStage() == MatchStage::LoadingNextMap; },
                        5 * kFramesPerSecond));
    EXPECT_TRUE(room->logs(0).contains("No map vote result; playing map 1 of game mode 0 again"));
    // The scene name is the same before and after the reload. The wait still works because
    // everyClientIn() rejects a controller at the victory screen or later, so the finished match
    // cannot satisfy it.
    ASSERT_TRUE(everyClientIn("Yard"));
}

} // namespace
} // namespace Zerk::Testing
