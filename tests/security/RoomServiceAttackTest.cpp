// Attacks on the room service by a client that writes its messages by hand, against the real
// zerk-server while an honest zerk plays a match in the room attacked: each is refused or dropped
// with its log line, and the honest match ends as the same match played where nobody attacked.
#include "Arena.h"
#include "contracts/NetworkKeys.h"
#include "match/MatchEvents.h"
#include "match/SpawnData.h"
#include "platform/net/wire/StateSections.h"
#include "player/Zerk_NetworkTransform.h"

#include <iostream>
#include <random>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

using namespace std::chrono_literals;
using namespace Net;

// What an honest client may hold while a hostile one instantiates thousands of objects. Under
// AddressSanitizer every process carries shadow memory and a quarantine of freed blocks, some
// hundreds of megabytes, so the bound there is the same cap on top of what ASan itself takes.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kHonestPeakBytes = (64u + 512u) * 1024 * 1024;
#else
constexpr size_t kHonestPeakBytes = 64u * 1024 * 1024;
#endif

// A view the attacker does not control: the host's player, else a room object (a bot).
int32_t someoneElsesView(HostileClient& h) {
    h.waitFor([&] { return h.viewOwnedByOther() != 0; }, 3s);
    if (int32_t v = h.viewOwnedByOther())
        return v;
    for (const auto& [id, owner] : h.viewOwners)
        if (owner != h.actor)
            return id;
    return 0;
}

// One batch of full state entries, at `sequence` (each batch of a sender a higher one).
void sendStates(HostileClient& h, const Snapshot& states, uint32_t sequence = 1u << 30) {
    Bytes body;
    BitWriter w(body);
    w.gamma(sequence);
    w.gamma(1); // no baseline
    w.gamma(1); // no acknowledgements
    encodeEntries(w, states, nullptr);
    h.sendOn(Channel::Unreliable, static_cast<uint8_t>(ClientOp::States), body);
}

// Refusals of what a member may not do to others or to the room.
const std::vector<Attack> kRightsAttacks{
    {"writes another player's properties",
     [](HostileClient& h, Arena&) {
         h.send(ClientOp::SetProperties, h.master, Table{{"kills", int32_t{99999}}});
     },
     Witness::Server, "refused property change by actor \\d+ in 'arena': a client writes only"},
    {"writes the room's properties",
     [](HostileClient& h, Arena&) {
         h.send(ClientOp::SetProperties, int32_t{0}, Table{{"m", int32_t{3}}});
     },
     Witness::Server, "only the master client writes room properties"},
    {"sets the room's flags",
     [](HostileClient& h, Arena&) { h.send(ClientOp::SetRoomFlags, false, false); },
     Witness::Server, "refused room flags from actor \\d+: not the master"},
    {"hands the master role to itself",
     [](HostileClient& h, Arena&) { h.send(ClientOp::SetMaster, h.actor); }, Witness::Server,
     "refused hand-over to \\d+ by actor \\d+"},
    {"kicks the master", [](HostileClient& h, Arena&) { h.send(ClientOp::Kick, h.master); },
     Witness::Server, "refused kick of \\d+ by actor \\d+"},
    {"destroys a view it does not own",
     [](HostileClient& h, Arena&) { h.send(ClientOp::Destroy, someoneElsesView(h)); },
     Witness::Server, "refused destroy of view \\d+ by actor \\d+: not its owner"},
    {"destroys all of the master's objects",
     [](HostileClient& h, Arena&) { h.send(ClientOp::DestroyPlayerObjects, h.master); },
     Witness::Server, "refused destroying actor \\d+'s objects by actor \\d+"},
    {"sends the state of a view it does not own",
     [](HostileClient& h, Arena&) {
         // A batch of one full entry (the values section) for that view.
         Section values;
         values.id = kValuesSection;
         values.raw = Bytes(32, 0xFF);
         sendStates(h, Snapshot{{someoneElsesView(h), ViewState{values}}});
     },
     Witness::Server, "dropped state of view \\d+ from actor \\d+: not its owner"},
    {"creates a room object",
     [](HostileClient& h, Arena&) {
         h.send(ClientOp::Instantiate, h.nextViewId(), std::string("Player"), Vec3{}, Quat{},
                uint8_t{0}, ValueList{}, true);
     },
     Witness::Server, "refused room object 'Player' from actor \\d+: not the master"},
    {"instantiates with a view id it was not granted",
     [](HostileClient& h, Arena&) {
         h.send(ClientOp::Instantiate, int32_t{5}, std::string("Player"), Vec3{}, Quat{},
                uint8_t{0}, ValueList{}, false);
     },
     Witness::Server, "instantiation with view id 5 not granted"},
};

// Bytes no honest client sends: wrong types, broken framing, sizes over the limits, noise.
const std::vector<Attack> kMalformedAttacks{
    {"sends a field of the wrong type",
     [](HostileClient& h, Arena&) { h.send(ClientOp::Kick, std::string("everyone")); },
     Witness::Server, "malformed kick"},
    {"sends an op that does not exist",
     [](HostileClient& h, Arena&) { h.sendOn(Channel::Reliable, 200, int32_t{1}); },
     Witness::Server, "unknown message 200"},
    {"sends a frame whose length runs past the datagram",
     [](HostileClient& h, Arena&) {
         h.sendRaw(Channel::Reliable, Bytes{0x40, 0x00, static_cast<uint8_t>(ClientOp::Ping), 1});
     },
     Witness::Server, "broken message framing"},
    {"sends a message over the size limit",
     [](HostileClient& h, Arena&) {
         h.send(ClientOp::SetProperties, h.actor, Table{{"name", std::string(30000, 'x')}});
     },
     Witness::Server, "message of \\d+ bytes over the limit"},
    {"sends a datagram over the size limit",
     [](HostileClient& h, Arena&) { h.sendRaw(Channel::Reliable, Bytes(70000, 0x01)); },
     Witness::Server, "datagram of 70000 bytes over the limit"},
    {"sends random datagrams",
     [](HostileClient& h, Arena&) {
         std::mt19937 random(7);
         for (int i = 0; i < 200; ++i) {
             Bytes noise(1 + random() % 300);
             for (uint8_t& b : noise)
                 b = static_cast<uint8_t>(random());
             h.sendRaw(i % 2 ? Channel::Reliable : Channel::Unreliable, noise);
         }
     },
     Witness::Server, "refused client \\d+ \\('mallory'\\): too many bad or excess messages"},
    {"floods ten thousand messages at once",
     [](HostileClient& h, Arena&) {
         Bytes batch;
         for (int i = 0; i < 100; ++i) {
             Bytes ping = HostileClient::message(static_cast<uint8_t>(ClientOp::Ping), 0.0);
             batch.insert(batch.end(), ping.begin(), ping.end());
         }
         for (int i = 0; i < 100; ++i)
             h.sendRaw(Channel::Reliable, batch);
         h.pump(1100ms); // the flood is counted once a second
     },
     Witness::Server, "flooding: dropped \\d+ messages over the rate limit"},
};

// The host's own player entity, once it has spawned.
int32_t hostsPlayer(HostileClient& h) {
    auto find = [&]() -> int32_t {
        for (const auto& [id, owner] : h.viewOwners)
            if (owner == h.master && h.viewPrefabs[id] == "Player")
                return id;
        return 0;
    };
    h.waitFor([&] { return find() != 0; }, 5s);
    return find();
}

// The entity of a player on team 1, as an honest client instantiates it.
ValueList playerEntity() {
    SpawnData spawn;
    spawn.team = 1;
    spawn.weapons = {LoadoutWeapon{0, 0, {}}};
    return writeSpawnData(spawn);
}

// The attacker's own player entity, instantiated as an honest client does and given time to
// reach the host: its view id.
int32_t ownEntity(HostileClient& h) {
    h.waitFor([&] { return !h.viewBlocks.empty(); });
    const int32_t view = h.nextViewId();
    h.send(ClientOp::Instantiate, view, std::string("Player"), Vec3{0, 1, 0}, Quat{}, uint8_t{0},
           playerEntity(), false);
    h.pump(500ms);
    return view;
}

// Lines matching `pattern` that `process` wrote after byte `from`.
size_t linesSince(ChildProcess& process, size_t from, const std::string& pattern) {
    const std::string out = process.output().substr(from);
    const std::regex re(pattern);
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(out.begin(), out.end(), re), std::sregex_iterator()));
}

// `count` kill events, each naming the attacker killed by the host's player.
void dieOfTheHost(HostileClient& h, int count) {
    const Table kill{{uint8_t{0}, false},
                     {uint8_t{1}, h.master},
                     {uint8_t{2}, false},
                     {uint8_t{3}, h.actor},
                     {uint8_t{4}, int32_t{0}}};
    for (int i = 0; i < count; ++i)
        h.send(ClientOp::RaiseEvent, uint8_t{0}, kill, static_cast<uint8_t>(Receivers::All),
               IntArray{}, uint8_t{0}, uint8_t{0});
}

const std::string kNoLifeToLose =
    "Dropped event 0 from player \\d+ \\(player \\d+ killed player \\d+\\): the victim has no "
    "life";

// What no honest client could send to the game: each is dropped by the host with its line.
const std::vector<Attack> kGameAttacks{
    {"raises kill events naming itself as the victim",
     [](HostileClient& h, Arena&) { dieOfTheHost(h, 20); }, Witness::Host, kNoLifeToLose},
    {"dies thirty times at once in one life, each death credited to the host",
     [](HostileClient& h, Arena& arena) {
         const size_t from = arena.host->process->output().size();
         hostsPlayer(h); // the killer in play
         ownEntity(h);
         dieOfTheHost(h, 30);
         // One death is the life's; each of the others is dropped with its line.
         h.waitFor([&] { return linesSince(*arena.host->process, from, kNoLifeToLose) >= 29; });
         EXPECT_EQ(linesSince(*arena.host->process, from, kNoLifeToLose), 29u);
     },
     Witness::Host, kNoLifeToLose},
    {"sends poses of its own entity far off the map",
     [](HostileClient& h, Arena&) {
         const int32_t view = ownEntity(h);
         for (uint32_t i = 0; i < 10; ++i) {
             Stream pose = Stream::writer();
             Zerk_NetworkTransform::writePose(pose, glm::vec3(50000, 0, -50000),
                                              glm::quat(1, 0, 0, 0));
             std::string error;
             const ViewState state = pose.sections(HostileClient::kNoLimits, &error);
             ASSERT_EQ(error, "");
             sendStates(h, Snapshot{{view, state}}, (1u << 30) + i);
             h.pump(50ms);
         }
     },
     Witness::Host,
     "\\[Network Transform\\] Dropped poses of view \\d+ from player \\d+ off the map"},
    {"writes its own kills",
     [](HostileClient& h, Arena&) {
         h.send(ClientOp::SetProperties, h.actor, Table{{"kills", int32_t{99999}}});
     },
     Witness::Host, "Dropped a write of player \\d+'s properties: \"kills\" 99999 is outside"},
    {"deals a billion damage with no entity of its own",
     [](HostileClient& h, Arena&) {
         const Vec3 o{0, 0, 0};
         h.send(ClientOp::Rpc, hostsPlayer(h), std::string("ApplyDamageNetwork"),
                static_cast<uint8_t>(RpcTarget::Player), h.master,
                ValueList{1e9f, false, h.actor, int32_t{0}, o, o, 1.0f, o, int32_t{0}});
     },
     Witness::Host, "Dropped damage \\S+ from player \\d+ on \\d+: more damage than one hit"},
};

// An event as the client API raises it, any options allowed.
void raise(HostileClient& h, uint8_t code, const Value& content, Receivers receivers,
           EventCaching caching) {
    h.send(ClientOp::RaiseEvent, code, content, static_cast<uint8_t>(receivers), IntArray{},
           static_cast<uint8_t>(caching), uint8_t{0});
}

// The room's cache is the master's: nobody else caches or removes the room's entries, and a
// member's own cached events are bounded and go with it.
const std::vector<Attack> kCacheAttacks{
    {"removes the cached scene load",
     [](HostileClient& h, Arena&) {
         raise(h, EventCodes::loadScene, Value(), Receivers::Others,
               EventCaching::RemoveFromRoomCache);
     },
     Witness::Server, "actor \\d+ in 'arena' removes only its own cached events 199"},
    {"caches its own scene load for the room",
     [](HostileClient& h, Arena&) {
         raise(h, EventCodes::loadScene, Value("MainMenu"), Receivers::Others,
               EventCaching::AddToRoomCacheGlobal);
     },
     Witness::Server, "refused event 199 from actor \\d+ in 'arena': only the master caches"},
    {"caches a scene load of its own",
     [](HostileClient& h, Arena&) {
         raise(h, EventCodes::loadScene, Value("Yard"), Receivers::Others,
               EventCaching::AddToRoomCache);
     },
     Witness::Server, "refused event 199 from actor \\d+ in 'arena': only the master caches"},
    {"caches fake kills for every later joiner",
     [](HostileClient& h, Arena&) {
         for (int i = 0; i < 100; ++i)
             raise(h, EventCodes::kill, Value(writeKillEvent({false, h.actor, false, h.master, 0})),
                   Receivers::Others, EventCaching::AddToRoomCache);
     },
     Witness::Server, "not cached: this player already holds 64 cached messages"},
};

// Costs one client puts on the others: objects, view ids, relays.
const std::vector<Attack> kLimitAttacks{
    {"instantiates four thousand player entities",
     [](HostileClient& h, Arena&) {
         for (int i = 0; i < 63; ++i)
             h.send(ClientOp::RequestViewIds);
         h.waitFor([&] { return h.viewBlocks.size() >= 64; });
         for (int i = 0; i < 4000; ++i)
             h.send(ClientOp::Instantiate, h.nextViewId(), std::string("Player"),
                    Vec3{0, 1, static_cast<float>(i % 10)}, Quat{}, uint8_t{0}, playerEntity(),
                    false);
     },
     Witness::Server, "instantiation refused: this player already holds 16 networked objects"},
    {"asks for view ids again and again",
     [](HostileClient& h, Arena&) {
         for (int i = 0; i < 100; ++i)
             h.send(ClientOp::RequestViewIds);
     },
     Witness::Server, "actor \\d+ has used all its view ids"},
    {"floods chat requests the master passes on to every player",
     [](HostileClient& h, Arena& arena) {
         // The flood counts as the master passes it on, at the sender's cost; a busy master
         // passes it on slowly, so stay until the service counts it (at most ten seconds; it
         // counts once a second). No more than the master may pass on in a burst of its own.
         const size_t from = arena.server.process.output().size();
         for (int i = 0; i < 3000; ++i)
             raise(h, EventCodes::chatRequest, Value(writeChatRequest({0, "spam", 0})),
                   Receivers::MasterClient, EventCaching::DoNotCache);
         for (int wait = 0; wait < 50; ++wait) {
             h.pump(200ms);
             if (waitForLine(arena.server.process, from, "\\('mallory'\\): flooding", 0ms))
                 break;
         }
     },
     Witness::Server, "client \\d+ \\('mallory'\\): flooding"},
};

// Passwords: a wrong one is refused, and the password itself never reaches another client.
const std::string kSecret = "hunter2-vault";

const std::vector<Attack> kPasswordAttacks{
    {"joins a password room with a wrong password",
     [](HostileClient& h, Arena&) { h.joinRoom("vault", "guess"); }, Witness::Server,
     "refused 'mallory' joining room 'vault': wrong password", false},
    {"guesses passwords as fast as it can",
     [](HostileClient& h, Arena&) {
         for (int i = 0; i < 20 && !h.disconnected(); ++i)
             h.joinRoom("vault", "guess" + std::to_string(i));
         EXPECT_TRUE(h.disconnected()) << "struck off for guessing";
     },
     Witness::Server, "password for room 'vault' \\d+ ms before its address may guess again",
     false},
    {"asks the friends look-up where the password room's owner plays",
     [](HostileClient& h, Arena&) {
         h.send(ClientOp::FindFriends, ValueList{std::string("owner")});
         ASSERT_TRUE(h.waitFor([&] { return h.friendsAnswers > 0; }));
         EXPECT_EQ(h.lastFriends, (ValueList{ValueList{std::string("owner"), true, std::string()}}))
             << "online, in no room it may be told of";
     },
     Witness::Server, "", false},
};

TEST(HostileClient, RoomServiceRefusesWhatAMemberMayNotDoAndTheMatchPlaysOnUnchanged) {
    Arena arena;
    ASSERT_TRUE(arena.start()) << arena.server.process.output();
    // A room behind a password, with the password also written into a room property.
    HostileClient owner;
    ASSERT_TRUE(owner.connect(arena.port) && owner.hello("owner"));
    owner.send(ClientOp::CreateRoom, std::string("vault"), uint8_t{0}, true, true,
               Table{{"pw", kSecret}}, ValueList{std::string("pw")}, kSecret, Table{},
               int32_t{199});
    ASSERT_TRUE(owner.waitFor([&] { return owner.inRoom; }));

    runAttacks(arena, kPasswordAttacks);
    // Even the right password waits out the back-off its address earned.
    HostileClient late;
    ASSERT_TRUE(late.connect(arena.port) && late.hello("late"));
    EXPECT_FALSE(late.joinRoom("vault", kSecret));
    EXPECT_EQ(late.lastFailure, static_cast<uint8_t>(ErrorCode::WrongPassword));
    // The lobby's room list and a join attempt tell that a password exists, never what it is.
    HostileClient lurker;
    ASSERT_TRUE(lurker.connect(arena.port) && lurker.hello("lurker"));
    lurker.send(ClientOp::JoinLobby);
    lurker.pump(200ms);
    lurker.joinRoom("vault", "guess");
    EXPECT_NE(lurker.received.find("vault"), std::string::npos) << "the room was not listed";
    EXPECT_EQ(lurker.received.find(kSecret), std::string::npos);
    EXPECT_EQ(arena.server.process.output().find(kSecret), std::string::npos);

    runAttacks(arena, kGameAttacks);

    runAttacks(arena, kRightsAttacks);
    runAttacks(arena, kMalformedAttacks);
    runAttacks(arena, kCacheAttacks);
    // The host takes in what the service let through of the instantiations, and no more.
    runAttacks(arena, kLimitAttacks);
    std::this_thread::sleep_for(500ms);
    const size_t hostPeak = arena.host->process->peakResidentBytes();
    std::cout << "[hostile suite] the arena host's peak memory: " << hostPeak / (1024 * 1024)
              << " MB\n";
    EXPECT_LT(hostPeak, kHonestPeakBytes);

    // A joiner takes the scene load the master cached, from the master, and none of the kills
    // the attackers cached before they left. The match plays on meanwhile, so the master's own
    // kills of that moment may arrive live.
    HostileClient joiner;
    ASSERT_TRUE(arena.enter(joiner, "joiner"));
    joiner.pump(300ms);
    std::vector<std::pair<std::string, int32_t>> loads;
    for (const HostileClient::Event& e : joiner.events) {
        if (e.code == EventCodes::kill) {
            EXPECT_EQ(e.sender, joiner.master) << "a cached kill of a leaver was replayed";
        }
        if (e.code == EventCodes::loadScene)
            loads.emplace_back(e.content.asString() ? *e.content.asString() : "", e.sender);
    }
    EXPECT_EQ(loads, (std::vector<std::pair<std::string, int32_t>>{{"Greybox", joiner.master}}));
    // The master passed the chat flood on at the sender's cost and was never struck for it.
    EXPECT_FALSE(std::regex_search(arena.server.process.output(),
                                   std::regex("client \\d+ \\('host'\\): .*strike")))
        << arena.server.process.output();

    // One attacker played a life of its own, which ended in one death.
    arena.expectHostsAgree("mallory", 1);
}

} // namespace
} // namespace Zerk::Testing
