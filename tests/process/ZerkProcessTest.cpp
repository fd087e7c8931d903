// The zerk program as people run it: whole matches in one process, and zerk-server with several
// zerk processes over UDP on loopback.
#include "support/ZerkProcesses.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// How long a run of whole matches may take before it counts as hung. A few seconds on a quiet
// machine; minutes when many builds share it (three bots-only matches of ten bots at once took
// more than four minutes at a load of 60 on 15 cores).
constexpr auto kMatchRunLimit = 600s;

// A test against its own zerk-server, listening on a free port of loopback.
class OverUdp : public ::testing::Test {
protected:
    void SetUp() override {
        address = server.address();
        ASSERT_FALSE(address.empty()) << server.process.output();
    }
    TempDir dir;
    Server server{dir};
    std::string address;
};

TEST(ZerkProcess, PlaysTwoTeamMatchesWithBotsAndRecordsEachWinnerWithItsKills) {
    TempDir dir;
    Zerk zerk(dir, "solo",
              {"--create", "r1", "--mode", "Team Deathmatch", "--bots", "on", "--max-players", "10",
               "--duration", "0", "--time-scale", "max", "--matches", "2", "--seed", "3",
               "--quit-after", "600"},
              shortMatchContent(dir));
    ASSERT_EQ(zerk.process->wait(kMatchRunLimit), 0) << zerk.process->output();
    const Json summary = readJson(zerk.summary);
    ASSERT_EQ(summary["matches"].size(), 2u) << summary.dump(1);
    for (const Json& match : summary["matches"])
        expectWinnerFollowsKills(match);
    EXPECT_EQ(summary["matches"][0]["mode"], "Team Deathmatch");
    EXPECT_EQ(summary["matches"][0]["map"], "Greybox");

    // A person can follow it: a line for every death, each victory with its scoreboard, the vote.
    const std::string log = zerk.process->output();
    auto lines = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    size_t deaths = 0;
    for (const Json& match : summary["matches"])
        for (const Json& p : match["players"])
            deaths += p["deaths"].get<size_t>();
    EXPECT_GE(lines("[Kill Feed] "), deaths);
    EXPECT_EQ(lines("[Victory] Match "), 2u);
    EXPECT_GE(lines("[Scoreboard] "), 2u);
    EXPECT_EQ(lines("[Map Vote] Candidates: "), 1u);
    EXPECT_EQ(lines("[Map Vote] The room moves on to "), 1u);
}

// Offline, the seed decides everything: two runs with one seed play the same matches, kill for
// kill, the player on the autopilot among the bots.
TEST(ZerkProcess, ASeedRepeatsAnOfflineRun) {
    TempDir dir;
    const std::filesystem::path content = shortMatchContent(dir);
    const std::vector<std::string> args{"--create",
                                        "r1",
                                        "--mode",
                                        "Team Deathmatch",
                                        "--bots",
                                        "on",
                                        "--max-players",
                                        "10",
                                        "--team",
                                        "0",
                                        "--autopilot",
                                        "--time-scale",
                                        "max",
                                        "--matches",
                                        "2",
                                        "--seed",
                                        "9",
                                        "--quit-after",
                                        "600",
                                        "--name",
                                        "same"};
    Zerk first(dir, "first", args, content);
    Zerk second(dir, "second", args, content);
    ASSERT_EQ(first.process->wait(kMatchRunLimit), 0) << first.process->output();
    ASSERT_EQ(second.process->wait(kMatchRunLimit), 0) << second.process->output();
    const Json one = readJson(first.summary);
    ASSERT_EQ(one["matches"].size(), 2u) << one.dump(1);
    for (const Json& match : one["matches"])
        EXPECT_GT(totalKills(match), 0) << "two runs without kills agree on nothing";
    EXPECT_EQ(readJson(second.summary), one);
}

// The checks above fail a match in which nobody killed: here one player alone in a Deathmatch
// room without bots, whose match ends in a draw at its time limit.
TEST(ZerkProcess, TheWinnerCheckFailsAMatchWithoutKills) {
    TempDir dir;
    Zerk zerk(dir, "alone",
              {"--create", "r1", "--mode", "Deathmatch", "--bots", "off", "--duration", "0",
               "--players-needed", "0", "--team", "0", "--autopilot", "--time-scale", "max",
               "--matches", "1", "--quit-after", "600"},
              shortMatchContent(dir));
    ASSERT_EQ(zerk.process->wait(kMatchRunLimit), 0) << zerk.process->output();
    const Json summary = readJson(zerk.summary);
    ASSERT_EQ(summary["matches"].size(), 1u) << summary.dump(1);
    const Json& match = summary["matches"][0];
    ASSERT_EQ(totalKills(match), 0) << match.dump(1);
    EXPECT_NONFATAL_FAILURE(expectWinnerFollowsKills(match), "a match with no kills");
}

// One bots-only match of a mode on every map it offers, each in its own process on seed 3 with
// `seconds` of play and the mode's fields changed by `changes`, after the run has ended cleanly
// and logged no error.
struct BotsOnlyMatch {
    std::string map;
    std::string log;
    Json match;
};

std::vector<BotsOnlyMatch> botsOnlyOnEveryMap(const std::string& mode, const std::string& modeFile,
                                              int seconds, const Json& changes = Json::object()) {
    TempDir dir;
    const std::filesystem::path content = shortMatchContent(dir);
    const std::filesystem::path file = content / "gamemodes" / (modeFile + ".json");
    Json asset = readJson(file);
    asset["traditionalDurations"][0] = seconds;
    asset.update(changes);
    std::ofstream(file) << asset.dump(1);
    std::vector<std::string> maps;
    for (const Json& map : readJson(content / "maps/maps.json"))
        for (const Json& id : asset["traditionalMaps"])
            if (map["id"] == id)
                maps.push_back(map["mapName"]);
    EXPECT_GE(maps.size(), 3u) << mode << " offers too few maps";
    std::vector<std::unique_ptr<Zerk>> runs;
    for (const std::string& map : maps)
        runs.push_back(std::make_unique<Zerk>(
            dir, map,
            std::vector<std::string>{
                "--create",      "r1",  "--mode",       mode,
                "--map",         map,   "--bots",       "on",
                "--max-players", "10",  "--duration",   "0",
                "--time-scale",  "max", "--matches",    "1",
                "--seed",        "3",   "--quit-after", std::to_string(seconds * 3)},
            content));
    std::vector<BotsOnlyMatch> matches;
    for (size_t i = 0; i < runs.size(); ++i) {
        const auto& run = *runs[i];
        const std::optional<int> code = run.process->wait(kMatchRunLimit);
        const std::string log = run.process->output();
        EXPECT_EQ(code, 0) << maps[i] << ":\n" << log;
        EXPECT_EQ(log.find("error: "), std::string::npos) << maps[i] << ":\n" << log;
        const Json summary = readJson(run.summary);
        if (code != 0 || !summary.is_object() || summary["matches"].size() != 1) {
            ADD_FAILURE() << maps[i] << ": no one match in " << summary.dump(1);
            continue;
        }
        matches.push_back({maps[i], log, summary["matches"][0]});
    }
    return matches;
}

// Gun Game with bots only on every map: each match ends with the first bot through the ladder,
// every combatant's place on it in the summary, and no error on the way.
TEST(ZerkProcess, BotsPlayGunGameThroughTheLadderOnEveryMap) {
    const Json ladders = readJson(sourceDir() / "content/gamemodes/gungame.json")["weaponOrders"];
    ASSERT_FALSE(ladders.empty());
    // Time enough for a bot to get through the ladder.
    for (const BotsOnlyMatch& run : botsOnlyOnEveryMap("Gun Game", "gungame", 300)) {
        const Json& match = run.match;
        SCOPED_TRACE(run.map + ": " + match.dump());
        EXPECT_EQ(match["mode"], "Gun Game");
        EXPECT_EQ(match["map"], run.map);
        ASSERT_FALSE(match["winner"].contains("team")) << "no bot got through the ladder";
        const size_t length = ladders[0]["weapons"].size();
        bool winnerAtTheEnd = false;
        for (const Json& p : match["players"]) {
            ASSERT_TRUE(p.contains("ladder"));
            EXPECT_EQ(p["ladder"], std::min(p["kills"].get<size_t>(), length));
            if (p["bot"] == match["winner"]["bot"] && p["id"] == match["winner"]["id"])
                winnerAtTheEnd = p["ladder"] == length;
        }
        EXPECT_TRUE(winnerAtTheEnd);
    }
}

// Domination with bots only on every map: the bots take flags, the middle one too, the match ends
// with the team points and the flags' owners in the summary, and no error on the way.
TEST(ZerkProcess, BotsPlayDominationOnEveryMap) {
    // Time enough for flags to be taken and to score; a team holding two flags for about a
    // minute wins before the time is up.
    for (const BotsOnlyMatch& run :
         botsOnlyOnEveryMap("Domination", "domination", 150, {{"pointLimit", 50}})) {
        const Json& match = run.match;
        SCOPED_TRACE(run.map + ": " + match.dump());
        EXPECT_NE(run.log.find("[Domination] Team "), std::string::npos) << "no flag was taken";
        // Flag B lies between the bases on every map, where both teams meet.
        EXPECT_NE(run.log.find(" took flag 2"), std::string::npos) << "nobody took the middle flag";
        EXPECT_EQ(match["mode"], "Domination");
        EXPECT_EQ(match["map"], run.map);
        ASSERT_EQ(match["flags"].size(), 3u);
        const Json& winner = match["winner"];
        ASSERT_TRUE(winner.contains("scores"));
        const int one = winner["scores"][0];
        const int two = winner["scores"][1];
        EXPECT_GT(one + two, 0);
        EXPECT_EQ(winner["team"], one > two ? 0 : two > one ? 1 : 2);
    }
}

// With no room option, a headless zerk plays the offline team match against bots, the local
// player on team 0 on the autopilot, and leaves after the match it was asked for.
TEST(ZerkProcess, PlainZerkPlaysAnOfflineTeamMatchAgainstBots) {
    TempDir dir;
    Zerk zerk(dir, "plain", {"--time-scale", "max", "--matches", "1", "--seed", "5"},
              shortMatchContent(dir));
    ASSERT_EQ(zerk.process->wait(kMatchRunLimit), 0) << zerk.process->output();
    EXPECT_NE(zerk.process->output().find("[Zerk] No room given: playing offline"),
              std::string::npos);
    const Json summary = readJson(zerk.summary);
    ASSERT_EQ(summary["matches"].size(), 1u) << summary.dump(1);
    const Json& match = summary["matches"][0];
    EXPECT_EQ(match["mode"], "Team Deathmatch");
    EXPECT_EQ(match["map"], "Greybox");
    expectWinnerFollowsKills(match);
    size_t bots = 0;
    std::vector<Json> people;
    for (const Json& p : match["players"]) {
        if (p["bot"] == true)
            ++bots;
        else
            people.push_back(p);
    }
    EXPECT_GT(bots, 0u) << match.dump(1);
    ASSERT_EQ(people.size(), 1u) << match.dump(1);
    EXPECT_EQ(people[0]["name"], "plain");
    EXPECT_EQ(people[0]["team"], 0);
}

TEST(ZerkProcess, JoiningWithNoServerFailsWithTheReasonWithinTheConnectTimeout) {
    TempDir dir;
    const auto start = std::chrono::steady_clock::now();
    Zerk zerk(dir, "lost", {"--join", "nosuchroom", "--server", "127.0.0.1:1"});
    const std::optional<int> code = zerk.process->wait(30s);
    ASSERT_TRUE(code.has_value()) << "still running after 30 s";
    EXPECT_NE(*code, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    EXPECT_NE(zerk.process->output().find("Could not connect to 127.0.0.1:1"), std::string::npos)
        << zerk.process->output();
}

// A room behind a password, created through the menu with its options, shows in another
// client's room list with its map, mode, players and lock; then each refused join (no such room,
// the wrong password, the room full) ends its program with the reason.
TEST_F(OverUdp, RefusedJoinsExitWithTheirReason) {
    Zerk host(dir, "host",
              {"--server", address, "--create", "locked", "--password", "pw", "--mode",
               "Team Deathmatch", "--map", "Yard", "--bots", "on", "--max-players", "2",
               "--quit-after", "60"});
    ASSERT_TRUE(host.process->waitForOutput("Joined room locked", 20s)) << host.process->output();

    Zerk lister(dir, "lister", {"--server", address, "--list-rooms"});
    EXPECT_EQ(lister.process->wait(20s).value_or(-1), 0) << lister.process->output();
    EXPECT_TRUE(std::regex_search(
        lister.process->output(),
        std::regex(
            R"(\[Rooms\] locked \| Yard \| Team Deathmatch \| 1/2 \(bots\) \| [0-9]+ ms \| Yes)")))
        << lister.process->output();
    EXPECT_FALSE(std::regex_search(host.process->output(), std::regex(R"(\bpw\b)")))
        << "the password was logged";

    Zerk missing(dir, "missing", {"--server", address, "--join", "nosuchroom"});
    Zerk wrong(dir, "wrong", {"--server", address, "--join", "locked", "--password", "nope"});
    for (Zerk* z : {&missing, &wrong})
        EXPECT_NE(z->process->wait(20s).value_or(0), 0) << z->process->output();
    EXPECT_NE(missing.process->output().find("Could not join room nosuchroom: room not found"),
              std::string::npos)
        << missing.process->output();
    EXPECT_NE(wrong.process->output().find("Could not join room locked: Password is wrong."),
              std::string::npos)
        << wrong.process->output();

    Zerk second(
        dir, "second",
        {"--server", address, "--join", "locked", "--password", "pw", "--quit-after", "60"});
    ASSERT_TRUE(second.process->waitForOutput("Joined room locked", 20s))
        << second.process->output();
    Zerk third(dir, "third", {"--server", address, "--join", "locked", "--password", "pw"});
    EXPECT_NE(third.process->wait(20s).value_or(0), 0) << third.process->output();
    EXPECT_NE(third.process->output().find("Could not join room locked: room full"),
              std::string::npos)
        << third.process->output();
}

// The first quick play finds no room of its mode and opens one; the second joins that one. A
// third that names the server and no room option quick-plays too.
TEST_F(OverUdp, QuickPlayJoinsAnOpenRoomOfItsModeOrOpensOne) {
    const std::vector<std::string> quick{
        "--server", address, "--quick-play", "--mode", "Team Deathmatch", "--quit-after", "60"};
    Zerk first(dir, "first", quick);
    ASSERT_TRUE(first.process->waitForOutput("Joined room", 20s)) << first.process->output();
    std::smatch created;
    const std::string firstLog = first.process->output();
    ASSERT_TRUE(std::regex_search(firstLog, created,
                                  std::regex("found no open room; creating (Room\\([0-9]+\\))")))
        << firstLog;

    Zerk second(dir, "second", quick);
    ASSERT_TRUE(second.process->waitForOutput("Joined room", 20s)) << second.process->output();
    EXPECT_NE(second.process->output().find("Quick play joins room " + created[1].str()),
              std::string::npos)
        << second.process->output();

    Zerk third(dir, "third",
               {"--server", address, "--mode", "Team Deathmatch", "--quit-after", "60"});
    ASSERT_TRUE(third.process->waitForOutput("Joined room", 20s)) << third.process->output();
    EXPECT_NE(third.process->output().find("No room given: quick play on " + address),
              std::string::npos)
        << third.process->output();
    // The first room may be full by now (quick play picks a random size): then it opens one.
    EXPECT_TRUE(std::regex_search(third.process->output(),
                                  std::regex("Quick play (joins room|found no open room)")))
        << third.process->output();
    for (Zerk* z : {&first, &second, &third}) {
        z->process->terminate();
        EXPECT_EQ(z->process->wait(20s), 0) << z->process->output();
    }
}

// zerk-server and four autopilot players over UDP play a short match of a mode to its end; every
// client's summary names the same winner, the same kills and deaths (and Gun Game places) for
// everyone, and in Domination the same owner of each flag.
struct UdpMatch {
    const char* mode;
    const char* file;
    int seconds;
};

class FourOverUdp : public OverUdp, public ::testing::WithParamInterface<UdpMatch> {};

TEST_P(FourOverUdp, FourPlayersOverUdpAgreeOnTheMatch) {
    const UdpMatch m = GetParam();
    const std::filesystem::path content = shortMatchContent(dir);
    {
        const std::filesystem::path file = content / "gamemodes" / (std::string(m.file) + ".json");
        Json asset = readJson(file);
        asset["traditionalDurations"][0] = m.seconds;
        std::ofstream(file) << asset.dump(1);
    }
    auto player = [&](const std::string& name, const std::string& team,
                      std::vector<std::string> entry) {
        std::vector<std::string> args = autopilotArgs(address, team, static_cast<int>(name.size()));
        args.insert(args.end(), entry.begin(), entry.end());
        return std::make_unique<Zerk>(dir, name, args, content);
    };
    std::vector<std::unique_ptr<Zerk>> players;
    // Play waits for all four (the third players-needed choice of each mode).
    players.push_back(player("ann", "0",
                             {"--create", "udp", "--mode", m.mode, "--duration", "0",
                              "--max-players", "6", "--players-needed", "2"}));
    ASSERT_TRUE(players[0]->process->waitForOutput("Joined room udp", 20s))
        << players[0]->process->output();
    players.push_back(player("ben", "1", {"--join", "udp"}));
    players.push_back(player("cat", "0", {"--join", "udp"}));
    players.push_back(player("dan", "1", {"--join", "udp"}));

    std::vector<Json> matches;
    ASSERT_NO_FATAL_FAILURE(readEachMatch(players, kMatchRunLimit, matches));
    Json& first = matches[0];
    EXPECT_EQ(first["mode"], m.mode);
    if (first["mode"] == "Domination") {
        // The winner follows the points, which come from the flags held.
        ASSERT_TRUE(first["winner"].contains("scores")) << first.dump(1);
        ASSERT_EQ(first["flags"].size(), 3u) << first.dump(1);
    } else {
        expectWinnerFollowsKills(first);
    }
    EXPECT_EQ(first["players"].size(), 4u) << first.dump(1);
    expectSameMatch(matches, players);
}

INSTANTIATE_TEST_SUITE_P(Modes, FourOverUdp,
                         ::testing::Values(UdpMatch{"Team Deathmatch", "teamdeathmatch", 20},
                                           UdpMatch{"Gun Game", "gungame", 20},
                                           UdpMatch{"Domination", "domination", 60}),
                         [](const auto& param) {
                             std::string name = param.param.file;
                             name[0] = static_cast<char>(std::toupper(name[0]));
                             return name;
                         });

} // namespace
} // namespace Zerk::Testing
