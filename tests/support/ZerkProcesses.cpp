/*
 * Starts the game, its server and a lossy proxy as child processes, then judges the matches from
 * the JSON summaries the games write. A server or proxy picks its own port and logs it, so a test
 * reads the address from the log before handing it to whatever connects there. The summaries are
 * read once the games have exited, and the checks then work on plain JSON. Logs, summaries and
 * edited content share the caller's TempDir, which has to outlive the processes that use it.
 */
#include "support/ZerkProcesses.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>

namespace Zerk::Testing {

using namespace std::chrono_literals;
using Json = nlohmann::json;

std::filesystem::path shortMatchContent(const TempDir& dir, int preGameSeconds) {
    const std::filesystem::path content = dir / "content";
    // The edits below happen in place, so they need a copy that leaves the source tree untouched.
    // Without an overwrite option the copy throws on a file that already exists, which allows one
    // call per TempDir.
    std::filesystem::copy(sourceDir() / "content", content,
                          std::filesystem::copy_options::recursive);
    for (const auto& file : std::filesystem::directory_iterator(content / "gamemodes")) {
        std::ifstream in(file.path());
        Json json = Json::parse(in);
        auto shorten = [preGameSeconds](Json& mode) {
            // An entry without durations is left as it is; its file is still written back, only
            // with new formatting.
            if (!mode.contains("traditionalDurations"))
                return;
            // Only the first duration changes, so a match that picks another one keeps its full
            // length.
            mode["traditionalDurations"][0] = 20;
            mode["preGameTime"] = preGameSeconds;
            mode["endGameTime"] = 2;
            mode["mapVotingTime"] = 2;
        };
        if (json.is_array())
            for (Json& asset : json)
                shorten(asset);
        else
            shorten(json);
        // The file has been parsed in full by now, so truncating the same path here loses nothing.
        std::ofstream(file.path()) << json.dump(1);
    }
    return content;
}

Json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        return {};
    // The false turns parse exceptions off: a summary cut short by a game that died fails the
    // caller's check instead of throwing out of the test.
    return Json::parse(in, nullptr, false);
}

// The profile names both the summary and the log, so clients that share a directory need different
// profiles.
Zerk::Zerk(const TempDir& dir, const std::string& profile, std::vector<std::string> args,
           const std::filesystem::path& content)
    : summary(dir / (profile + ".json")) {
    std::vector<std::string> all{"--headless",     "--profile",         profile,
                                 "--data-dir",     dir.path().string(), "--content",
                                 content.string(), "--summary",         summary.string()};
    // Defaults go in only when the caller has not given the option, so none is passed twice.
    if (std::find(args.begin(), args.end(), "--name") == args.end())
        all.insert(all.end(), {"--name", profile});
    if (std::find(args.begin(), args.end(), "--seed") == args.end())
        all.insert(all.end(), {"--seed", "1"});
    all.insert(all.end(), args.begin(), args.end());
    process = std::make_unique<ChildProcess>(ZERK_PATH, all, dir / (profile + ".log"));
}

std::vector<std::string> autopilotArgs(const std::string& server, const std::string& team,
                                       int seed) {
    // The seed given here keeps the Zerk constructor from adding its default of 1; no name is
    // given, so the player appears under its profile.
    return {"--server",     server, "--team",       team,  "--autopilot", "--matches",         "1",
            "--time-scale", "4",    "--quit-after", "240", "--seed",      std::to_string(seed)};
}

void readEachMatch(const std::vector<std::unique_ptr<Zerk>>& games, std::chrono::seconds limit,
                   std::vector<Json>& matches) {
    for (const auto& game : games) {
        // The limit counts anew for each game: three games with 60 seconds may take up to 180. A
        // failed ASSERT leaves the function, and `matches` then holds only the games before that
        // one.
        ASSERT_EQ(game->process->wait(limit), 0) << game->process->output();
        const Json summary = readJson(game->summary);
        ASSERT_EQ(summary["matches"].size(), 1u) << game->process->output();
        matches.push_back(summary["matches"][0]);
    }
}

void expectSameMatch(const std::vector<Json>& matches,
                     const std::vector<std::unique_ptr<Zerk>>& games) {
    // A part a mode does not write (the flags of a mode without flags) is null in every game.
    const auto part = [](const Json& match, const char* key) {
        return match.contains(key) ? match[key] : Json();
    };
    // Game 0 is the reference. Both vectors must be in the same order, since games[i] supplies the
    // output printed for matches[i].
    for (size_t i = 1; i < matches.size(); ++i) {
        EXPECT_EQ(part(matches[i], "winner"), part(matches[0], "winner")) << "game " << i;
        EXPECT_EQ(part(matches[i], "flags"), part(matches[0], "flags")) << "game " << i;
        EXPECT_EQ(part(matches[i], "players"), part(matches[0], "players"))
            << "game " << i << ":\n"
            << games[i]->process->output() << "\ngame 0:\n"
            << games[0]->process->output();
    }
}

namespace {

// Serves eu and us unless `extra` names the regions.
std::vector<std::string> serverArgs(std::vector<std::string> extra) {
    // Port 0 lets the system choose a free port, so servers running at the same time do not
    // collide.
    std::vector<std::string> args{"--listen", "127.0.0.1:0"};
    if (std::find(extra.begin(), extra.end(), "--regions") == extra.end())
        args.insert(args.end(), {"--regions", "eu,us"});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

} // namespace

Server::Server(const TempDir& dir, std::vector<std::string> extraArgs, const std::string& name)
    : process(ZERK_SERVER_PATH, serverArgs(std::move(extraArgs)), dir / (name + ".log")) {}

namespace {

// The "listening on 127.0.0.1:PORT" of a program that logs where it listens.
std::string listeningAddress(ChildProcess& process) {
    if (!process.waitForOutput("listening on 127.0.0.1:", 10s))
        return {};
    std::smatch m;
    // The match results point into this string, so it needs a name and must live until m[1] has
    // been copied out.
    const std::string log = process.output();
    if (!std::regex_search(log, m, std::regex("listening on (127\\.0\\.0\\.1:[0-9]+)")))
        return {};
    return m[1];
}

std::vector<std::string> proxyArgs(const std::string& server, double loss, int delayMs,
                                   uint64_t seed) {
    // The jitter is an integer division: a delay of 100 ms gives 20, and a delay under 5 ms gives
    // none.
    return {"--to",     server,
            "--loss",   std::to_string(loss),
            "--delay",  std::to_string(delayMs),
            "--jitter", std::to_string(delayMs / 5),
            "--seed",   std::to_string(seed)};
}

} // namespace

std::string Server::address() {
    return listeningAddress(process);
}

LossyProxy::LossyProxy(const TempDir& dir, const std::string& server, double loss, int delayMs,
                       uint64_t seed, const std::string& name)
    : process(LOSSY_PROXY_PATH, proxyArgs(server, loss, delayMs, seed), dir / (name + ".log")) {}

std::string LossyProxy::address() {
    return listeningAddress(process);
}

uint16_t Server::port() {
    const std::string at = address();
    return at.empty() ? 0 : static_cast<uint16_t>(std::stoi(at.substr(at.rfind(':') + 1)));
}

std::pair<int, int> teamKills(const Json& match) {
    std::pair<int, int> sums{0, 0};
    for (const Json& p : match["players"]) {
        if (p["team"] == 0)
            sums.first += p["kills"].get<int>();
        else if (p["team"] == 1)
            sums.second += p["kills"].get<int>();
    }
    return sums;
}

void expectEachKillCountedOnce(const Json& match) {
    int kills = 0;
    int deaths = 0;
    // A bot and a person may carry the same id, so the key is the pair of both values.
    std::set<std::pair<bool, int>> seen;
    for (const Json& p : match["players"]) {
        kills += p["kills"].get<int>();
        deaths += p["deaths"].get<int>();
        EXPECT_TRUE(seen.insert({p["bot"].get<bool>(), p["id"].get<int>()}).second)
            << "a combatant listed twice";
    }
    // A death may come without a kill, so 5 kills with 6 deaths pass, while 6 with 5 fail.
    EXPECT_LE(kills, deaths);
}

void expectEveryPersonPlayed(const Json& match) {
    // In a short match a person who plays can have neither by chance, as bots often do: the
    // check waits for three kills a combatant, where that no longer happens by chance.
    if (totalKills(match) < 3 * static_cast<int>(match["players"].size()))
        return;
    for (const Json& p : match["players"])
        EXPECT_TRUE(p["bot"] == true || p["kills"] != 0 || p["deaths"] != 0)
            << p["name"] << " never played: neither a kill nor a death in a match with kills";
}

int totalKills(const Json& match) {
    int kills = 0;
    for (const Json& p : match["players"])
        kills += p["kills"].get<int>();
    return kills;
}

void expectWinnerFollowsKills(const Json& match) {
    // Adds the whole match to each failure below, including those raised inside the helpers.
    SCOPED_TRACE(match.dump());
    EXPECT_GT(totalKills(match), 0) << "a match with no kills: its winner follows from nothing";
    expectEachKillCountedOnce(match);
    expectEveryPersonPlayed(match);
    // The winner comes in two shapes: a `team`, where 2 stands for a draw, or the `bot` and `id`
    // of one combatant. The team modes are handled first, because a draw between single players
    // also uses the `team` shape.
    const Json& winner = match["winner"];
    if (match["mode"] == "Team Deathmatch") {
        const auto [one, two] = teamKills(match);
        ASSERT_TRUE(winner.contains("team"));
        // Kills of 12 to 9 call for team 0, 9 to 12 for team 1, and 7 to 7 for the draw value 2.
        EXPECT_EQ(winner["team"], one > two ? 0 : two > one ? 1 : 2);
        if (winner.contains("scores")) {
            EXPECT_EQ(winner["scores"], Json::array({one, two}));
        }
        return;
    }
    if (match["mode"] == "Domination") {
        // Flags score, not kills: the team with more points wins, equal points draw.
        ASSERT_TRUE(winner.contains("team") && winner.contains("scores"));
        const int one = winner["scores"][0].get<int>(), two = winner["scores"][1].get<int>();
        EXPECT_EQ(winner["team"], one > two ? 0 : two > one ? 1 : 2);
        return;
    }
    // A multiset keeps equal counts, so count(top) tells how many combatants share the lead. With
    // kills of 3, 7 and 7 the top is 7 with a count of 2, which must be a draw.
    std::multiset<int> kills;
    for (const Json& p : match["players"])
        kills.insert(p["kills"].get<int>());
    const int top = kills.empty() ? 0 : *kills.rbegin();
    if (winner.contains("team")) {
        EXPECT_EQ(winner["team"], 2);
        EXPECT_TRUE(kills.count(top) != 1 || top == 0);
        return;
    }
    const auto isWinner = [&winner](const Json& p) {
        return p["bot"] == winner["bot"] && p["id"] == winner["id"];
    };
    const auto won = std::find_if(match["players"].begin(), match["players"].end(), isWinner);
    // This has to be fatal, as the next line dereferences the iterator.
    ASSERT_NE(won, match["players"].end()) << "the winner is none of the match's combatants";
    EXPECT_EQ((*won)["kills"], top);
    EXPECT_EQ(kills.count(top), 1u);
}

} // namespace Zerk::Testing
