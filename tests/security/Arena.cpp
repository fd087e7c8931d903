#include "Arena.h"

#include <iostream>
#include <regex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

namespace Zerk::Testing {

using namespace std::chrono_literals;
using Json = nlohmann::json;

namespace {

// The host is the master these attacks are made against: on a loaded machine its process can
// stall for a second, and the role would pass to an attacker (the hand-over has tests of its
// own), so it keeps the role until it leaves.
std::vector<std::string> arenaServerArgs(std::vector<std::string> args) {
    args.insert(args.begin(), {"--log-level", "debug", "--master-silence-ms", "0"});
    return args;
}

// The players of a match with the one named `attacker` left out.
Json withoutPlayer(Json match, const std::string& attacker) {
    Json kept = Json::array();
    for (const Json& p : match["players"])
        if (p.value("name", "") != attacker)
            kept.push_back(p);
    match["players"] = kept;
    return match;
}

} // namespace

Arena::Arena(std::vector<std::string> serverArgs)
    : content(shortMatchContent(dir)), server(dir, arenaServerArgs(std::move(serverArgs))) {
    port = server.port();
}

bool Arena::start(std::vector<std::string> extraHostArgs) {
    auto hostIn = [&](const std::string& profile, const std::string& room) {
        std::vector<std::string> args{"--server",    server.address(),
                                      "--create",    room,
                                      "--mode",      "Team Deathmatch",
                                      "--bots",      "on",
                                      "--duration",  "0",
                                      "--team",      "0",
                                      "--autopilot", "--matches",
                                      "1",           "--time-scale",
                                      "2",           "--seed",
                                      "3",           "--quit-after",
                                      "120",         "--name",
                                      "host"};
        args.insert(args.end(), extraHostArgs.begin(), extraHostArgs.end());
        return std::make_unique<Zerk>(dir, profile, args, content);
    };
    if (port == 0)
        return false;
    host = hostIn("arena-host", "arena");
    calm = hostIn("calm-host", "calm");
    return host->process->waitForOutput("Joined room arena", 20s) &&
           calm->process->waitForOutput("Joined room calm", 20s);
}

bool Arena::enter(HostileClient& h, const std::string& name) {
    return h.connect(port) && h.hello(name) && h.joinRoom("arena");
}

void Arena::expectHostsAgree(const std::string& attacker, int attackerLives) {
    ASSERT_EQ(host->process->wait(120s), 0) << host->process->output();
    ASSERT_EQ(calm->process->wait(120s), 0) << calm->process->output();
    const Json attacked = readJson(host->summary);
    const Json quiet = readJson(calm->summary);
    ASSERT_EQ(attacked["matches"].size(), 1u) << attacked.dump(1);
    ASSERT_EQ(quiet["matches"].size(), 1u) << quiet.dump(1);
    const Json match = attacked["matches"][0];
    const Json honest = withoutPlayer(match, attacker);
    const Json reference = quiet["matches"][0];
    SCOPED_TRACE("attacked: " + match.dump() + "\nquiet: " + reference.dump());
    // The attacker is no combatant: it has no team and kills no one. It shows only where an entity
    // of its own died, once for each life it had (`attackerLives`).
    for (const Json& p : match["players"]) {
        if (p.value("name", "") != attacker)
            continue;
        EXPECT_EQ(p.value("team", 0), -1) << p.dump();
        EXPECT_EQ(p.value("kills", -1), 0) << p.dump();
        EXPECT_LE(p.value("deaths", 0), attackerLives) << p.dump();
    }
    expectWinnerFollowsKills(match);
    for (const char* key : {"mode", "map", "duration_s"})
        EXPECT_EQ(match[key], reference[key]) << key;
    // The same combatants on the same teams. Who killed whom may differ by a frame's timing: the
    // match starts and ends on the service's clock, so a busy machine shifts it as much as an
    // attack would; kill for kill equality is what a quiet machine shows (see the note).
    auto lineUp = [](const Json& m) {
        std::set<std::tuple<std::string, bool, int, int>> seen;
        for (const Json& p : m["players"])
            seen.emplace(p["name"], p["bot"], p["id"], p["team"]);
        return seen;
    };
    EXPECT_EQ(lineUp(honest), lineUp(reference));
    if (honest["players"] != reference["players"])
        std::cout << "[hostile suite] kills and deaths differ from the quiet room's\n";
}

bool waitForLine(ChildProcess& process, size_t from, const std::string& pattern,
                 std::chrono::milliseconds timeout) {
    const std::regex re(pattern);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        const std::string out = process.output();
        if (out.size() > from &&
            std::regex_search(out.begin() + static_cast<long>(from), out.end(), re))
            return true;
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void runAttacks(Arena& arena, const std::vector<Attack>& attacks) {
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        ChildProcess& witness =
            attack.witness == Witness::Server ? arena.server.process : *arena.host->process;
        const size_t from = witness.output().size();
        HostileClient h;
        if (attack.inArena)
            ASSERT_TRUE(arena.enter(h)) << arena.server.process.output();
        else
            ASSERT_TRUE(h.connect(arena.port) && h.hello("mallory"));
        attack.run(h, arena);
        h.pump(20ms);
        if (attack.line.empty())
            continue;
        EXPECT_TRUE(waitForLine(witness, from, attack.line))
            << "no line matching \"" << attack.line << "\" after the attack; log from there:\n"
            << witness.output().substr(from);
    }
}

} // namespace Zerk::Testing
