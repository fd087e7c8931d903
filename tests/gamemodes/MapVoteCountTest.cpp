/*
 * Checks how map votes are counted and received, without a room: the winner is picked from counts
 * set by hand, and a hand-built stream stands in for the master's state.
 */
#include "match/Zerk_MapVotingBehaviour.h"
#include "platform/core/Runtime.h"
#include "platform/net/client/View.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

TEST(MapVoteCount, TheFirstSlotWithStrictlyMoreVotesWins) {
    struct Case {
        std::vector<int> votes;
        int winner;
    };
    // In {0, 2, 2} slot 1 leads with 2 and slot 2 only equals it, so 1 wins; with no votes slot 0
    // does.
    const Case cases[] = {{{0, 0, 0}, 0}, {{0, 2, 2}, 1}, {{1, 0, 3}, 2}, {{2, 2, 1}, 0}};
    for (const Case& c : cases) {
        Zerk_MapVotingBehaviour vote;
        vote.combos = {{0, 0}, {1, 0}, {0, 1}};
        vote.currentVotes = c.votes;
        auto won = vote.GetComboWithMostVotes();
        ASSERT_TRUE(won);
        EXPECT_EQ(*won, vote.combos[static_cast<size_t>(c.winner)]);
    }
    Zerk_MapVotingBehaviour empty;
    EXPECT_FALSE(empty.GetComboWithMostVotes()) << "no candidate, no winner";
}

TEST(MapVoteCount, AReaderKeepsNoMoreCountsThanThereAreCandidates) {
    Runtime runtime;
    runtime.log().setConsole(false);
    auto& vote = runtime.createObject("vote").addComponent<Zerk_MapVotingBehaviour>();
    vote.combos = {{0, 0}, {1, 0}};
    vote.currentVotes = {0, 0};
    // The first value announces four counts. Two candidates exist, so 1 and 2 are kept.
    Net::Stream in =
        Net::Stream::reader({int32_t{4}, int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}});
    vote.OnNetworkSerialize(in, {});
    EXPECT_EQ(vote.currentVotes, (std::vector<int>{1, 2}));

    // A count of slots far beyond what follows is read until the stream ends, then dropped.
    Net::Stream bad = Net::Stream::reader({int32_t{1000000000}, int32_t{5}});
    vote.OnNetworkSerialize(bad, {});
    // The 5 was readable, yet the earlier counts stand: a truncated message changes nothing.
    EXPECT_EQ(vote.currentVotes, (std::vector<int>{1, 2}));
    runtime.shutdown();
}

} // namespace
} // namespace Zerk::Testing
