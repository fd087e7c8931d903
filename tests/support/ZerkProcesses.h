#pragma once

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Zerk::Testing {

// The game's content with short matches: the first duration of every mode is 20 seconds and
// the warm-up (`preGameSeconds`), victory screen and map vote take a few seconds each.
std::filesystem::path shortMatchContent(const TempDir& dir, int preGameSeconds = 3);

// The JSON in `file`; null when it is missing, a discarded value when it does not parse.
nlohmann::json readJson(const std::filesystem::path& file);

// One headless zerk client: its own profile in `dir`, its log in dir/<profile>.log and its match
// summary in dir/<profile>.json. It plays under the profile's name and on seed 1 unless args say
// otherwise.
struct Zerk {
    Zerk(const TempDir& dir, const std::string& profile, std::vector<std::string> args,
         const std::filesystem::path& content = sourceDir() / "content");
    std::filesystem::path summary;
    std::unique_ptr<ChildProcess> process;
};

// The arguments of an autopilot player of one match on `server`, in `team`: four times faster
// than real time, on `seed`, and stopped after 240 s whatever happens.
std::vector<std::string> autopilotArgs(const std::string& server, const std::string& team,
                                       int seed);

// Waits up to `limit` for each game to end with exit 0 and reads the one match of its summary
// into `matches`, in the games' order. Fails fatally otherwise: call it under
// ASSERT_NO_FATAL_FAILURE.
void readEachMatch(const std::vector<std::unique_ptr<Zerk>>& games, std::chrono::seconds limit,
                   std::vector<nlohmann::json>& matches);

// Every game's match names the first's winner, the same combatants with the same kills, deaths
// and places, and the same owner of each flag.
void expectSameMatch(const std::vector<nlohmann::json>& matches,
                     const std::vector<std::unique_ptr<Zerk>>& games);

// zerk-server on a free port of loopback, its log in dir/<name>.log.
struct Server {
    explicit Server(const TempDir& dir, std::vector<std::string> extraArgs = {},
                    const std::string& name = "server");
    // "127.0.0.1:PORT" once it listens; empty when it does not within seconds.
    std::string address();
    uint16_t port();
    ChildProcess process;
};

// lossy-proxy in front of a server: clients that send to address() reach the server over a wire
// that drops `loss` of the datagrams each way and delays each by `delayMs` +- a fifth of it,
// drawn from `seed`. Its log is dir/<name>.log.
struct LossyProxy {
    LossyProxy(const TempDir& dir, const std::string& server, double loss, int delayMs,
               uint64_t seed, const std::string& name = "proxy");
    // "127.0.0.1:PORT" once it listens; empty when it does not within seconds.
    std::string address();
    ChildProcess process;
};

// Checks of one match of a summary (gtest expectations). Kills of the combatants of each team,
// summed.
std::pair<int, int> teamKills(const nlohmann::json& match);
// No combatant is listed twice, and no kill is counted without a death to go with it.
void expectEachKillCountedOnce(const nlohmann::json& match);
// In a match with three kills a combatant or more, every person (not a bot) has a kill or a death:
// one with neither never played (it never spawned, say).
void expectEveryPersonPlayed(const nlohmann::json& match);
// Every combatant's kills, summed.
int totalKills(const nlohmann::json& match);
// A team win goes to the team with more kills (a draw when even) and its scores are the kills;
// a player win to the one combatant with the most kills (a tie at the top is a draw). A match
// without kills is a draw whoever plays: it shows nothing, and fails; so does one in which a
// person never played (expectEveryPersonPlayed).
void expectWinnerFollowsKills(const nlohmann::json& match);

} // namespace Zerk::Testing
