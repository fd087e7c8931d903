#include "MatchRecord.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

KillEvent kill(bool killerBot, int killer, bool victimBot, int victim, int serial = 0) {
    return {killerBot, killer, victimBot, victim, 0, serial};
}

// Kills and deaths as the scoreboard counts them: a suicide is a death and no kill, and a
// combatant who has left by the end keeps the name and team last seen.
TEST(MatchTally, CountsEveryDeathAndEveryKillButASuicide) {
    MatchTally tally;
    tally.kill(3, kill(false, 1, true, 4), {"ann", 0}, {"Bot Max", 1});
    tally.kill(3, kill(true, 4, true, 4), {"Bot Max", 1}, {"Bot Max", 1});
    tally.kill(1, kill(false, 2, false, 1), {"ben", 1}, {"ann", 0});
    // ben has left: the lookup finds no name now.
    tally.kill(2, kill(false, 1, false, 2), {"ann", 0}, {"", -1});
    const auto players = tally.result(
        {{"ann", false, 1, 0, 0, 0}, {"cat", false, 3, 1, 0, 0}, {"Bot Max", true, 4, 1, 0, 0}},
        std::nullopt);
    ASSERT_EQ(players.size(), 4u);
    auto is = [](const CombatantScore& s, const char* name, int team, int kills, int deaths) {
        return s.name == name && s.team == team && s.kills == kills && s.deaths == deaths;
    };
    EXPECT_TRUE(is(players[0], "ann", 0, 2, 1));
    EXPECT_TRUE(is(players[1], "ben", 1, 1, 1));
    EXPECT_TRUE(is(players[2], "cat", 1, 0, 0));
    EXPECT_TRUE(is(players[3], "Bot Max", 1, 0, 2));
    EXPECT_TRUE(players[3].bot);
    // The record keeps ben; the final scoreboard shows who is still in the match.
    EXPECT_TRUE(players[1].left);
    EXPECT_FALSE(players[0].left || players[2].left || players[3].left);
    EXPECT_EQ(describeScores(players, true),
              (std::vector<std::string>{"Team 1: ann 2/1", "Team 2: cat 0/0, Bot Max 0/2"}));
    MatchResult match;
    match.players = players;
    const auto json = nlohmann::json::parse(summaryJson({match}));
    EXPECT_EQ(json["matches"][0]["players"][1]["left"], true);
    EXPECT_FALSE(json["matches"][0]["players"][0].contains("left"));
}

// The master's victory names the kills it decided on: one that reached this client first but the
// master only after it is no part of the result, wherever it was heard.
TEST(MatchTally, CountsOnlyTheKillsTheMastersVictoryNames) {
    MatchTally tally;
    tally.kill(1, kill(true, 4, false, 2, 1), {"Bot Max", 1}, {"ben", 0});
    tally.kill(2, kill(false, 1, false, 2, 1), {"ann", 1}, {"ben", 0});
    tally.kill(1, kill(true, 4, true, 5, 2), {"Bot Max", 1}, {"Bot Eve", 0});
    tally.kill(2, kill(false, 2, false, 1, 2), {"ben", 0}, {"ann", 1});
    KillLedger counted;
    counted.add(1, 2);
    counted.add(2, 1);
    const auto players = tally.result({}, counted);
    auto tallyOf = [&](bool bot, int id) {
        for (const CombatantScore& p : players)
            if (p.bot == bot && p.id == id)
                return std::pair{p.kills, p.deaths};
        return std::pair{-1, -1};
    };
    EXPECT_EQ(tallyOf(true, 4), std::pair(2, 0));
    EXPECT_EQ(tallyOf(false, 1), std::pair(1, 0)); // ben's kill of ann came too late
    EXPECT_EQ(tallyOf(false, 2), std::pair(0, 2));
    EXPECT_EQ(tallyOf(true, 5), std::pair(0, 1));
}

TEST(MatchSummary, WritesTeamAndPlayerWinnersAndKeepsAMalformedName) {
    MatchResult team{
        "Team Deathmatch", "Greybox", {}, 300.04, {{"ann", false, 1, 0, 3, 1}}, {}, {}};
    team.winner.teamWin = true;
    team.winner.team = 0;
    team.winner.scores = std::pair{3, 1};
    MatchResult player{"Deathmatch", "Yard", {}, 12, {{"\xff\xfe", true, 7, 1, 5, 0}}, {}, {}};
    player.winner = {false, 2, std::nullopt, true, 7, "\xff\xfe"};
    const auto json = nlohmann::json::parse(summaryJson({team, player}));
    EXPECT_EQ(json["matches"][0]["winner"],
              nlohmann::json::parse(R"({"team": 0, "scores": [3, 1]})"));
    EXPECT_EQ(json["matches"][0]["duration_s"], 300.0);
    EXPECT_EQ(json["matches"][0]["players"][0],
              nlohmann::json::parse(
                  R"({"name": "ann", "bot": false, "id": 1, "team": 0, "kills": 3, "deaths": 1})"));
    const auto& winner = json["matches"][1]["winner"];
    EXPECT_EQ(winner["bot"], true);
    EXPECT_EQ(winner["id"], 7);
    EXPECT_FALSE(winner["name"].get<std::string>().empty());
}

} // namespace
} // namespace Zerk::Testing
