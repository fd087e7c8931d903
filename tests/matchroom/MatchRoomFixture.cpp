/*
 * Drives a RoomHarness through the steps the match tests share: create and join the room, load a
 * scene, pick teams, add a bot, then look up the resulting entities. start() has to come first,
 * since it builds the harness every other helper dereferences. Lookups search one client's own
 * runtime, so a player or bot is a different object for each client number. A failed ASSERT leaves
 * only the helper it is in, and the calling test carries on.
 */
#include "MatchRoomFixture.h"

#include "match/NetworkObjects.h"
#include "match/SpawnData.h"
#include "platform/core/Error.h"
#include "player/PlayerTypes.h"
#include "player/Zerk_PlayerBehaviour.h"

namespace Zerk::Testing {

void MatchRoomFixture::start(int clients, RoomHarness::RoomValues values, const std::string& scene,
                             int joined) {
    RoomHarness::Options o;
    o.clients = clients;
    o.content = RoomHarness::Options::sourceDir() / "tests/matchroom/content";
    // Both directions copy link here, so a test that wants loss or delay must set it before
    // calling start().
    o.toServer = o.toClient = link;
    o.registerTypes = [](TypeRegistry& r) {
        registerPlayerTypes(r);
        registerMatchRoomTypes(r);
    };
    room = std::make_unique<RoomHarness>(std::move(o));
    ASSERT_TRUE(room->createRoom(0, RoomHarness::roomProperties(values)));
    // With clients 3 and joined 2 only client 1 joins here; client 2 stays outside the room for
    // the test to bring in later.
    for (int i = 1; i < (joined > 0 ? joined : clients); ++i)
        ASSERT_TRUE(room->join(i));
    room->loadScene(scene);
    room->step();
}

Zerk_IngameMain& MatchRoomFixture::main(int client) const {
    auto* m = room->runtime(client).findObjectOfType<Zerk_IngameMain>();
    if (!m)
        throw Error("no match controller on client " + std::to_string(client));
    return *m;
}

Zerk_PlayerBehaviour* MatchRoomFixture::human(int client, int actor) const {
    for (auto* pb : room->runtime(client).findObjectsOfType<Zerk_PlayerBehaviour>())
        if (!pb->isBot && pb->view() && pb->view()->info().owner == actor)
            return pb;
    return nullptr;
}

Zerk_PlayerBehaviour* MatchRoomFixture::bot(int client, int botId) const {
    for (auto* pb : room->runtime(client).findObjectsOfType<Zerk_PlayerBehaviour>())
        if (pb->isBot && pb->botId == botId)
            return pb;
    return nullptr;
}

void MatchRoomFixture::spawnBot(int botId, int team, glm::vec3 at) {
    SpawnData data;
    data.team = team;
    data.bot = true;
    data.botId = botId;
    ASSERT_NE(
        NetworkObjects::of(room->runtime(0))
            ->instantiateRoomObject("Player", at, glm::quat(1, 0, 0, 0), 0, writeSpawnData(data)),
        nullptr);
}

void MatchRoomFixture::joinTeam(int client, int team) {
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(client).isActive("ts_root"); }));
    ASSERT_TRUE(room->press(client, team == 0 ? "ts_teamOne" : "ts_teamTwo"));
}

void MatchRoomFixture::startPlayersAndBot(int clients, int botId) {
    start(clients, {.gameMode = 2});
    joinTeam(1, 0);
    joinTeam(2, 1);
    spawnBot(botId, 1);
    const int one = room->actor(1), two = room->actor(2);
    // Waits for isController as well as for the copies, because an entity can be found on its
    // owner before it is under control.
    ASSERT_TRUE(room->stepUntil([&] {
        for (int c = 0; c < clients; ++c)
            if (!human(c, one) || !human(c, two) || !bot(c, botId))
                return false;
        return human(1, one)->isController && human(2, two)->isController;
    }));
    room->step(5);
}

void MatchRoomFixture::expectNoErrors() const {
    for (int i = 0; i < room->clientCount(); ++i)
        for (const LogEntry& e : room->logs(i).entries())
            EXPECT_NE(e.level, LogLevel::Error) << "client " << i << ": " << e.text;
}

} // namespace Zerk::Testing
