// Four zerk players over zerk-server through lossy-proxy: a clean wire, 10 % loss with 100 ms each
// way and 20 % loss with 150 ms, jittered; every match is played to its end and every client
// agrees on it, also when the master client's process dies in the middle of play.
#include "support/ZerkProcesses.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

struct Wire {
    const char* name;
    double loss;
    int delayMs;
};

void PrintTo(const Wire& wire, std::ostream* out) {
    *out << wire.name;
}

const Wire kWires[] = {{"Clean", 0, 0}, {"Loss10Delay100", 0.1, 100}, {"Loss20Delay150", 0.2, 150}};

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class BadConnection : public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override {
        const std::string serverAt = server.address();
        ASSERT_FALSE(serverAt.empty()) << server.process.output();
        proxy = std::make_unique<LossyProxy>(dir, serverAt, GetParam().loss, GetParam().delayMs, 7);
        address = proxy->address();
        ASSERT_FALSE(address.empty()) << proxy->process.output();
    }

    // The four players of a Team Deathmatch of 6 (two bots fill the room, driven by the master);
    // the first creates it and is the master client. The warm-up is long enough for the others
    // to be in before play: a client that comes in later never hears the kills before it.
    void startPlayers(const std::string& timeScale) {
        const std::filesystem::path content = shortMatchContent(dir, 16);
        const std::vector<std::string> names{"ann", "ben", "cat", "dan"};
        for (size_t i = 0; i < names.size(); ++i) {
            std::vector<std::string> args{"--server",
                                          address,
                                          "--team",
                                          std::to_string(i % 2),
                                          "--autopilot",
                                          "--matches",
                                          "1",
                                          "--time-scale",
                                          timeScale,
                                          "--quit-after",
                                          "240",
                                          "--seed",
                                          std::to_string(i + 1)};
            if (i == 0)
                args.insert(args.end(),
                            {"--create", "bad", "--mode", "Team Deathmatch", "--duration", "0",
                             "--max-players", "12", "--bots", "on", "--players-needed", "2"});
            else
                args.insert(args.end(), {"--join", "bad"});
            players.push_back(std::make_unique<Zerk>(dir, names[i], args, content));
            if (i == 0) {
                ASSERT_TRUE(players[0]->process->waitForOutput("Joined room bad", 30s))
                    << players[0]->process->output();
            }
        }
    }

    // Every player from `first` on finishes its match and all of them agree on it exactly: the
    // same winner, scores and combatants, each with the same kills and deaths; the winner and
    // the team scores follow the kills.
    void expectAllFinishAndAgree(size_t first) {
        std::vector<Json> matches;
        for (size_t i = first; i < players.size(); ++i) {
            Zerk& p = *players[i];
            ASSERT_EQ(p.process->wait(200s), 0) << p.process->output();
            const Json summary = readJson(p.summary);
            ASSERT_EQ(summary["matches"].size(), 1u) << p.process->output();
            matches.push_back(summary["matches"][0]);
        }
        for (size_t i = 1; i < matches.size(); ++i) {
            EXPECT_EQ(matches[i]["winner"], matches[0]["winner"]) << "client " << first + i;
            EXPECT_EQ(matches[i]["players"], matches[0]["players"]) << "client " << first + i;
        }
        // The master whose process was killed may not have had a kill or a death yet: it is
        // left out then (with none, it adds nothing to its team).
        Json match = matches[0];
        if (first > 0) {
            auto& list = match["players"];
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](const Json& p) {
                                          return p["name"] == "ann" && p["kills"] == 0 &&
                                                 p["deaths"] == 0;
                                      }),
                       list.end());
        }
        expectWinnerFollowsKills(match);
        for (auto& p : players)
            EXPECT_EQ(p->process->output().find("Lost the connection"), std::string::npos)
                << p->process->output();
        // A disagreement is found in the kill feeds and victory lines of every client.
        if (HasFailure())
            for (size_t i = first; i < players.size(); ++i)
                ADD_FAILURE() << "client " << i << ":\n" << players[i]->process->output();
    }

    TempDir dir;
    Server server{dir};
    std::unique_ptr<LossyProxy> proxy;
    std::string address;
    std::vector<std::unique_ptr<Zerk>> players;
};

// At twice real time: the client's handshake timeout is in game time, and a handshake through
// 20 % loss each way can take seconds.
TEST_P(BadConnection, FourPlayersFinishTheMatchAndAgree) {
    startPlayers("2");
    expectAllFinishAndAgree(0);
}

// The master's process is killed while the room fights: the room service hands the role on after
// about a second of its silence, the new master's bots fight on, and the match ends as usual.
TEST_P(BadConnection, TheMasterDiesMidMatchAndTheRoomPlaysOn) {
    startPlayers("2");
    Zerk& master = *players[0];
    Zerk& watcher = *players[1];
    ASSERT_TRUE(master.process->waitForOutput("[Match] Play starts", 60s))
        << master.process->output();
    // Into the fighting: a few kills seen.
    const auto fightingBy = Clock::now() + 60s;
    while (count(watcher.process->output(), "[Kill Feed]") < 3 && Clock::now() < fightingBy)
        std::this_thread::sleep_for(20ms);
    ASSERT_GE(count(watcher.process->output(), "[Kill Feed]"), 3u) << watcher.process->output();
    master.process->killNow();
    const auto killed = Clock::now();

    auto someone = [&](const std::string& line) {
        return std::any_of(players.begin() + 1, players.end(), [&](const auto& p) {
            return p->process->output().find(line) != std::string::npos;
        });
    };
    while (!someone("We are the new Master Client") && Clock::now() < killed + 30s)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(someone("We are the new Master Client"));
    const auto handedOver = Clock::now();
    const size_t killsBefore = count(watcher.process->output(), "[Kill Feed]");
    while (count(watcher.process->output(), "[Kill Feed]") == killsBefore &&
           !watcher.process->wait(0ms).has_value() && Clock::now() < handedOver + 60s)
        std::this_thread::sleep_for(10ms);
    const auto nextKill = Clock::now();
    EXPECT_GT(count(watcher.process->output(), "[Kill Feed]"), killsBefore)
        << "no kill after the hand-over\n"
        << watcher.process->output();
    const double handOverSeconds = std::chrono::duration<double>(handedOver - killed).count();
    const double combatSeconds = std::chrono::duration<double>(nextKill - handedOver).count();
    std::printf("[Bad Connection] %s: hand-over %.2f s after the kill, next kill %.2f s later\n",
                GetParam().name, handOverSeconds, combatSeconds);
    // The next kill's delay is the figure of bench/netplay (a release build on a quiet machine);
    // here the test build under a loaded machine plays slower than real time.
    if (GetParam().loss == 0) {
        EXPECT_LT(handOverSeconds, 2.0);
    }
    expectAllFinishAndAgree(1);
}

INSTANTIATE_TEST_SUITE_P(Wires, BadConnection, ::testing::ValuesIn(kWires),
                         [](const ::testing::TestParamInfo<Wire>& wire) {
                             return std::string(wire.param.name);
                         });

} // namespace
} // namespace Zerk::Testing
