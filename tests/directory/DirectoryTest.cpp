// Several zerk-server processes behind one room directory: a Redis of the test's own on a unix
// socket, clients over UDP on loopback.
#include "platform/net/client/Client.h"
#include "platform/net/link/EnetLink.h"
#include "support/ZerkProcesses.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

using namespace std::chrono_literals;
using namespace ::Zerk::Net;
using Clock = std::chrono::steady_clock;

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(at, end == std::string::npos ? end : end - at)) /
            name;
        if (std::filesystem::exists(candidate))
            return candidate.string();
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return {};
}

// Redis on a unix socket in the test's folder, with nothing saved to disk.
struct Redis {
    explicit Redis(const TempDir& dir)
        : socket((dir / "redis.sock").string()),
          process(findProgram("redis-server"),
                  {"--port", "0", "--unixsocket", socket, "--save", "", "--appendonly", "no"},
                  dir / "redis.log") {}
    bool ready() { return process.waitForOutput("ready to accept connections", 10s); }
    std::string url() const { return "unix:" + socket; }
    std::string socket;
    ChildProcess process;
};

// One in-process client of the service over UDP, that follows send-ons to other servers.
struct Player : ClientListener {
    Player(const std::string& name, const std::string& server, const std::string& region = "eu")
        : log(name), client(log, [server](const std::string&) { return open(server); }) {
        log.setConsole(getenv("ZERK_TEST_CLIENT_LOG") != nullptr);
        client.setLocalNickname(name);
        client.setRedirector(open);
        client.addCallbackTarget(this);
        client.connectToRegion(region);
    }
    static std::unique_ptr<ClientLink> open(const std::string& address) {
        Endpoint at;
        std::string error;
        if (!parseEndpoint(address, at, &error))
            return nullptr;
        return EnetClientLink::connect(at, 2000, &error);
    }
    void onJoinedRoom() override { joined = true; }
    void onJoinRoomFailed(ErrorCode c, const std::string&) override { failed = c; }
    void onJoinRandomFailed(ErrorCode c, const std::string&) override { failed = c; }
    void onCreateRoomFailed(ErrorCode c, const std::string&) override { failed = c; }
    void onFriendListUpdate(const std::vector<FriendInfo>& f) override { friends = f; }
    void onRegionListUpdate(const std::vector<RegionInfo>& r) override { regions = r; }
    void onEvent(uint8_t code, const Value&, int32_t) override { events += code == 7; }
    bool listed(const std::string& room) const { return client.roomList().count(room) > 0; }

    ::Zerk::Log log;
    Client client;
    bool joined = false;
    std::optional<ErrorCode> failed;
    std::vector<FriendInfo> friends;
    std::vector<RegionInfo> regions;
    int events = 0;
};

class Fleet : public ::testing::Test {
protected:
    void SetUp() override {
        if (findProgram("redis-server").empty())
            GTEST_SKIP() << "redis-server is not installed (scripts/install-deps.sh installs it): "
                            "the directory tests need a real Redis";
        ASSERT_TRUE(redis.ready()) << redis.process.output();
    }
    Server& startServer(const std::string& name, std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), {"--directory", redis.url()});
        servers.push_back(std::make_unique<Server>(dir, std::move(extra), name));
        addresses.push_back(servers.back()->address());
        EXPECT_FALSE(addresses.back().empty()) << servers.back()->process.output();
        EXPECT_TRUE(servers.back()->process.waitForOutput("[Room Directory] reached", 10s))
            << servers.back()->process.output();
        return *servers.back();
    }
    Player& player(const std::string& name, size_t server, const std::string& region = "eu") {
        players.push_back(std::make_unique<Player>(name, addresses.at(server), region));
        return *players.back();
    }
    // Every server has published itself and read the others' entries at least once.
    static void waitForReads() { std::this_thread::sleep_for(1500ms); }
    bool created(size_t server, const std::string& room) {
        return servers[server]->process.output().find("room '" + room + "' created") !=
               std::string::npos;
    }
    bool createAndJoin(Player& p, const std::string& room) {
        return p.client.createRoom(room, RoomOptions{}) &&
               runUntil([&] { return p.joined || p.failed; }) && p.joined;
    }
    // Runs every client on the real clock until `done` holds, for at most `limit`.
    template <class Done>
    bool runUntil(Done done, std::chrono::milliseconds limit = 10s) {
        const auto deadline = Clock::now() + limit;
        while (!done() && Clock::now() < deadline) {
            auto now = static_cast<uint64_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                    .count());
            for (auto& p : players)
                p->client.service(now);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    bool inLobby(Player& p) {
        return runUntil([&] { return p.client.isConnectedAndReady(); }) && p.client.joinLobby() &&
               runUntil([&] { return p.client.inLobby(); });
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    TempDir dir;
    Redis redis{dir};
    std::vector<std::unique_ptr<Server>> servers;
    std::vector<std::string> addresses;
    std::vector<std::unique_ptr<Player>> players;
    const Clock::time_point start = Clock::now();
};

// Three servers: a room opened through one is listed by the others and joined through any of
// them (the client is sent on to its server); create goes to a less loaded server; friends and
// regions are the fleet's. Killed, its server's room leaves every list within five seconds, and a
// client sent on to the dead server gets an error.
TEST_F(Fleet, RoomsOfEveryServerAreListedJoinedAndGoneWithTheirServer) {
    for (const char* name : {"s0", "s1", "s2"})
        startServer(name);
    // Two clients on s0: s1 and s2 are less loaded, so the room opens on one of them.
    Player& ann = player("ann", 0);
    Player& eve = player("eve", 0);
    ASSERT_TRUE(inLobby(ann) && inLobby(eve));
    // Once s0 has read the others' entries.
    ASSERT_TRUE(runUntil([&] {
        if (!ann.regions.empty() && ann.regions[0].servers == 3)
            return true;
        ann.client.requestRegions();
        std::this_thread::sleep_for(50ms);
        return false;
    }));
    RoomOptions options;
    options.maxPlayers = 8;
    options.customRoomProperties = {{"mode", "tdm"}};
    options.customRoomPropertiesForLobby = {"mode"};
    ASSERT_TRUE(ann.client.createRoom("alpha", options));
    ASSERT_TRUE(runUntil([&] { return ann.joined || ann.failed; })) << "no answer to the create";
    ASSERT_TRUE(ann.joined) << toString(*ann.failed);
    size_t holder = 0;
    for (size_t i = 0; i < servers.size(); ++i)
        if (servers[i]->process.output().find("room 'alpha' created") != std::string::npos)
            holder = i;
    EXPECT_NE(holder, 0u) << "created on the most loaded server";
    size_t other = holder == 1 ? 2 : 1;

    // Listed through the servers that do not hold it, with its lobby property.
    Player& ben = player("ben", other);
    ASSERT_TRUE(inLobby(ben));
    ASSERT_TRUE(runUntil([&] { return ben.listed("alpha") && eve.listed("alpha"); }, 5s));
    EXPECT_EQ(*ben.client.roomList().at("alpha").customProperties.find("mode"), Value("tdm"));
    EXPECT_EQ(ben.client.roomList().at("alpha").maxPlayers, 8);

    // Joined by name through another server, and by join-random through a third.
    ASSERT_TRUE(ben.client.joinRoom("alpha"));
    ASSERT_TRUE(eve.client.joinRandomRoom({{"mode", "tdm"}}));
    ASSERT_TRUE(runUntil([&] { return (ben.joined || ben.failed) && (eve.joined || eve.failed); }));
    ASSERT_TRUE(ben.joined && eve.joined);
    ASSERT_TRUE(runUntil([&] {
        const Room* room = ann.client.room();
        return room && room->playerCount() == 3;
    }));
    EXPECT_EQ(ben.client.room()->name, "alpha");
    // They play together: an event of one reaches the others.
    RaiseOptions all;
    all.receivers = Receivers::Others;
    ASSERT_TRUE(ben.client.raiseEvent(7, Value(1), all));
    EXPECT_TRUE(runUntil([&] { return ann.events == 1 && eve.events == 1; }));

    // Friends and regions across the fleet, asked of a server none of them plays on.
    Player& cat = player("cat", 0);
    ASSERT_TRUE(runUntil([&] { return cat.client.isConnectedAndReady(); }));
    ASSERT_TRUE(cat.client.findFriends({"ann", "nobody"}));
    ASSERT_TRUE(cat.client.requestRegions());
    ASSERT_TRUE(runUntil([&] { return cat.friends.size() == 2 && !cat.regions.empty(); }));
    EXPECT_TRUE(cat.friends[0].isOnline);
    EXPECT_EQ(cat.friends[0].roomName, "alpha");
    EXPECT_FALSE(cat.friends[1].isOnline);
    ASSERT_EQ(cat.regions.size(), 2u); // every server serves eu and us
    EXPECT_EQ(cat.regions[0].token, "eu");
    EXPECT_EQ(cat.regions[0].servers, 3);

    // The holder dies: a join sent on to it fails with that, at once rather than never, and
    // the room leaves the list of the servers that live on.
    ASSERT_TRUE(inLobby(cat));
    ASSERT_TRUE(runUntil([&] { return cat.listed("alpha"); }, 5s));
    servers[holder]->process.killNow();
    const auto killed = Clock::now();
    ASSERT_TRUE(cat.client.joinRoom("alpha"));
    ASSERT_TRUE(runUntil([&] { return cat.joined || cat.failed; }, 15s)) << "a join that hangs";
    EXPECT_FALSE(cat.joined);
    EXPECT_EQ(cat.failed, ErrorCode::ServerUnreachable) << toString(*cat.failed);

    Player& dan = player("dan", 0);
    ASSERT_TRUE(inLobby(dan));
    EXPECT_TRUE(runUntil([&] { return !dan.listed("alpha"); }, 6s));
    EXPECT_LT(Clock::now() - killed, 5s) << "the dead server's room stayed listed";
}

// A store that holds an entry no server wrote is read past with one log line per entry; a server
// that loses the store keeps its rooms playing and says so once.
TEST_F(Fleet, ABadEntryIsSkippedOnceAndALostStoreLeavesRoomsPlaying) {
    startServer("s0");
    startServer("s1");
    ChildProcess forge(findProgram("redis-cli"),
                       {"-s", redis.socket, "EVAL",
                        "redis.call('SADD','zerk:servers','forged'); "
                        "redis.call('SET','zerk:server:forged','not an entry'); "
                        "return redis.call('SADD','zerk:servers','junk')",
                        "0"},
                       dir / "forge.log");
    ASSERT_EQ(forge.wait(10s), 0) << forge.output();
    Player& ann = player("ann", 0);
    Player& ben = player("ben", 1);
    ASSERT_TRUE(inLobby(ann));
    ASSERT_TRUE(ann.client.createRoom("beta", RoomOptions{}));
    ASSERT_TRUE(inLobby(ben));
    ASSERT_TRUE(runUntil([&] { return ann.joined && ben.listed("beta"); }));
    std::this_thread::sleep_for(1500ms); // a few more reads of the store
    for (auto& s : servers)
        EXPECT_EQ(count(s->process.output(), "skipped the entry 'zerk:server:forged'"), 1u)
            << s->process.output();

    ASSERT_TRUE(ben.client.joinRoom("beta"));
    ASSERT_TRUE(runUntil([&] { return ben.joined; }));
    redis.process.killNow();
    ASSERT_TRUE(servers[0]->process.waitForOutput("[Room Directory] lost", 5s))
        << servers[0]->process.output();
    std::this_thread::sleep_for(1500ms);
    RaiseOptions others;
    ASSERT_TRUE(ben.client.raiseEvent(7, Value(1), others));
    EXPECT_TRUE(runUntil([&] { return ann.events == 1; })) << "the room stopped playing";
    EXPECT_EQ(count(servers[0]->process.output(), "[Room Directory] lost"), 1u);
    EXPECT_EQ(count(servers[0]->process.output(), "cannot reach"), 0u)
        << "said more than once that the store is gone";
}

// Four zerk processes, each given another server: the three that join are sent on to the server
// that holds the room, play the match there, and every summary tells the same match.
TEST_F(Fleet, FourGamesThroughDifferentServersPlayOneMatch) {
    for (const char* name : {"s0", "s1", "s2"})
        startServer(name);
    const std::filesystem::path content = shortMatchContent(dir);
    std::vector<std::unique_ptr<Zerk>> games;
    auto game = [&](const std::string& name, size_t server, const std::string& team,
                    std::vector<std::string> entry) {
        std::vector<std::string> args =
            autopilotArgs(addresses.at(server), team, static_cast<int>(games.size() + 1));
        args.insert(args.end(), entry.begin(), entry.end());
        games.push_back(std::make_unique<Zerk>(dir, name, args, content));
    };
    game("ann", 0, "0",
         {"--create", "fleet", "--mode", "Team Deathmatch", "--duration", "0", "--max-players", "6",
          "--players-needed", "2"});
    ASSERT_TRUE(games[0]->process->waitForOutput("Joined room fleet", 20s))
        << games[0]->process->output();
    // The room is in the directory by the next publish (half a second).
    std::this_thread::sleep_for(1500ms);
    game("ben", 1, "1", {"--join", "fleet"});
    game("cat", 2, "0", {"--join", "fleet"});
    game("dan", 1, "1", {"--join", "fleet"});

    std::vector<nlohmann::json> matches;
    ASSERT_NO_FATAL_FAILURE(readEachMatch(games, 240s, matches));
    // However the create went, the room is on one server and the others sent their games on.
    size_t sentOn = 0;
    for (size_t i = 1; i < games.size(); ++i)
        sentOn += games[i]->process->output().find("[Network] sent on to") != std::string::npos;
    EXPECT_GE(sentOn, 1u);
    expectWinnerFollowsKills(matches[0]);
    EXPECT_EQ(matches[0]["players"].size(), 4u) << matches[0].dump(1);
    expectSameMatch(matches, games);
}

// A join by name sent the moment the room opened on another server, before this one has read it,
// waits for the next read instead of failing; a room nobody opens still fails, after that wait.
TEST_F(Fleet, AJoinForARoomJustOpenedElsewhereWaitsForTheNextRead) {
    startServer("s0");
    startServer("s1");
    waitForReads();
    Player& ann = player("ann", 0);
    ASSERT_TRUE(inLobby(ann));
    ASSERT_TRUE(createAndJoin(ann, "alpha"));
    const size_t other = created(0, "alpha") ? 1 : 0;
    Player& ben = player("ben", other);
    Player& cat = player("cat", other);
    ASSERT_TRUE(inLobby(ben));
    ASSERT_TRUE(runUntil([&] { return cat.client.isConnectedAndReady(); }));
    if (ben.listed("alpha"))
        GTEST_SKIP() << "s1 read the directory between the create and the join";
    ASSERT_TRUE(cat.client.joinRoom("alpha"));
    ASSERT_TRUE(runUntil([&] { return cat.joined || cat.failed; }));
    EXPECT_TRUE(cat.joined) << toString(*cat.failed) << servers[other]->process.output();

    Player& dan = player("dan", other);
    ASSERT_TRUE(runUntil([&] { return dan.client.isConnectedAndReady(); }));
    ASSERT_TRUE(dan.client.joinRoom("nowhere"));
    ASSERT_TRUE(runUntil([&] { return dan.joined || dan.failed; }));
    EXPECT_EQ(dan.failed, ErrorCode::GameDoesNotExist);
}

// A client that asks a server for a region it does not serve is sent on to one that does.
TEST_F(Fleet, AHelloForARegionServedElsewhereIsSentOnThere) {
    startServer("eu", {"--regions", "eu"});
    startServer("us", {"--regions", "us"});
    waitForReads();
    Player& ann = player("ann", 0, "us");
    ASSERT_TRUE(inLobby(ann)) << servers[0]->process.output();
    EXPECT_TRUE(servers[0]->process.output().find("sent 'ann' on to " + addresses[1]) !=
                std::string::npos)
        << servers[0]->process.output();
    EXPECT_TRUE(servers[1]->process.output().find("connected as 'ann' (region us") !=
                std::string::npos)
        << servers[1]->process.output();
}

// On SIGTERM with a drain time a server opens no more rooms: a create that reaches it goes to
// another server, and the others, told through the directory, send it none. Its room plays on
// and takes a join; when that room closes, the server stops by itself.
TEST_F(Fleet, ADrainingServerOpensNoRoomsAndStopsWhenItsLastRoomCloses) {
    startServer("s0", {"--drain-seconds", "60"});
    Player& ann = player("ann", 0);
    ASSERT_TRUE(inLobby(ann));
    ASSERT_TRUE(createAndJoin(ann, "alpha"));
    startServer("s1");
    waitForReads();

    servers[0]->process.terminate();
    ASSERT_TRUE(servers[0]->process.waitForOutput("draining: no new rooms here; 1 rooms", 5s))
        << servers[0]->process.output();
    waitForReads();
    // A create through the draining server opens on the other one.
    Player& ben = player("ben", 0);
    ASSERT_TRUE(inLobby(ben));
    ASSERT_TRUE(createAndJoin(ben, "beta")) << servers[0]->process.output();
    EXPECT_TRUE(created(1, "beta")) << servers[1]->process.output();
    // s1 is now the more loaded one, and still opens the room itself: s0 drains.
    for (const char* name : {"cat", "eve", "fay"})
        ASSERT_TRUE(inLobby(player(name, 1)));
    Player& dan = player("dan", 0);
    ASSERT_TRUE(inLobby(dan));
    Player& gus = player("gus", 1);
    ASSERT_TRUE(inLobby(gus));
    ASSERT_TRUE(createAndJoin(gus, "gamma"));
    EXPECT_TRUE(created(1, "gamma")) << servers[1]->process.output();
    EXPECT_EQ(servers[1]->process.output().find("sent 'gus' on"), std::string::npos)
        << servers[1]->process.output();

    // The room of the draining server plays on and takes a join.
    ASSERT_TRUE(dan.client.joinRoom("alpha"));
    ASSERT_TRUE(runUntil([&] { return dan.joined || dan.failed; }));
    ASSERT_TRUE(dan.joined) << toString(*dan.failed);
    RaiseOptions others;
    ASSERT_TRUE(dan.client.raiseEvent(7, Value(1), others));
    EXPECT_TRUE(runUntil([&] { return ann.events == 1; })) << "the draining room stopped playing";
    EXPECT_EQ(servers[0]->process.wait(100ms), std::nullopt) << "stopped with a room open";

    ASSERT_TRUE(ann.client.leaveRoom() && dan.client.leaveRoom());
    EXPECT_TRUE(runUntil([&] {
        return servers[0]->process.output().find("drained: the last "
                                                 "room closed") != std::string::npos;
    })) << servers[0]->process.output();
    EXPECT_EQ(servers[0]->process.wait(5s), 0) << servers[0]->process.output();
}

} // namespace
} // namespace Zerk::Testing
