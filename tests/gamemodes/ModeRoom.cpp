/*
 * Runs several clients as one networked test room, brings them into a match scene, and lets tests
 * report kills and wait for scene changes. start() builds the harness, and main(), kill() and
 * everyClientIn() all go through it, so start() has to come first. The content, link conditions,
 * nicknames and type registration are read from the fixture's fields inside start(); setting them
 * afterwards changes nothing.
 */
#include "ModeRoom.h"

#include "contracts/NetworkKeys.h"
#include "gamemodes/GameModeTypes.h"
#include "hud/GameUiTypes.h"
#include "hud/ScoreUiTypes.h"
#include "hud/VictoryUiTypes.h"
#include "match/MatchEvents.h"
#include "match/MatchServiceTypes.h"
#include "match/Zerk_SceneSyncer.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/audio/Audio.h"
#include "platform/content/TypeRegistry.h"
#include "player/PlayerModuleTypes.h"
#include "player/PlayerTypes.h"
#include "support/GameRoom.h"

namespace Zerk::Testing {

namespace {

// The game's types beyond those the harness registers, and the stand-ins.
void registerTypes(TypeRegistry& r) {
    registerAudioTypes(r);
    registerAnimationTypes(r);
    registerGameModeTypes(r);
    registerPlayerTypes(r);
    registerPlayerModuleTypes(r);
    registerMatchServiceTypes(r);
    registerGameUiTypes(r);
    registerScoreUiTypes(r);
    registerVictoryUiTypes(r);
    r.component<ModeTestPlayer, Zerk_PlayerBehaviourBase>("ModeTestPlayer");
    r.component<ModeTestLoadout, Zerk_LoadoutBase>("ModeTestLoadout");
}

} // namespace

void ModeRoom::TearDown() {
    // A test that ended before start() built the room has no client logs to check.
    if (!room)
        return;
    expectNoClientErrors(*room);
}

void ModeRoom::start(int clients, RoomHarness::RoomValues values, const std::string& scene,
                     uint8_t maxPlayers) {
    RoomHarness::Options o;
    o.clients = clients;
    o.content = content;
    o.registerTypes = registerTypes;
    o.registerAllTypes = registerAllTypes;
    o.toServer = o.toClient = wire;
    room = std::make_unique<RoomHarness>(o);
    // Names are set before anyone creates or joins the room. Surplus names are ignored, and a
    // client without an entry keeps the harness's name.
    for (size_t i = 0; i < nicknames.size() && i < static_cast<size_t>(clients); ++i)
        room->net(static_cast<int>(i)).setLocalNickname(nicknames[i]);
    const std::string name = maxPlayers != 0 ? "sized" : "room";
    ASSERT_TRUE(room->createRoom(0, RoomHarness::roomProperties(values), name, maxPlayers));
    room->loadScene(0, "MainMenu");
    Zerk_SceneSyncer::instance(room->runtime(0))->LoadScene(scene);
    // Joins go one at a time: client i waits until client i - 1 has the scene and a match
    // controller. With three clients, client 2 joins only after client 1 has arrived.
    for (int i = 1; i < clients; ++i) {
        ASSERT_TRUE(room->stepUntil([&] {
            return room->runtime(i - 1).activeScene().name() == scene &&
                   room->runtime(i - 1).findObjectOfType<Zerk_IngameMain>();
        }));
        ASSERT_TRUE(room->join(i, name, "MainMenu"));
    }
    ASSERT_TRUE(everyClientIn(scene));
}

bool ModeRoom::everyClientIn(const std::string& scene) {
    // All clients must qualify in the same check, so one that arrived early still has to hold when
    // the last gets there.
    return room->stepUntil([&] {
        for (int i = 0; i < room->clientCount(); ++i) {
            auto* m = room->runtime(i).findObjectOfType<Zerk_IngameMain>();
            // A controller in its end sequence is the previous match's.
            if (room->runtime(i).activeScene().name() != scene || !m || !m->started() ||
                m->gameModeStage() >= MatchStage::VictoryScreen)
                return false;
        }
        return true;
    });
}

Zerk_IngameMain& ModeRoom::main(int client) const {
    auto* m = room->runtime(client).findObjectOfType<Zerk_IngameMain>();
    // Throwing names the client in the test failure instead of dereferencing null.
    if (!m)
        throw std::runtime_error("no match controller on client " + std::to_string(client));
    return *m;
}

void ModeRoom::kill(int killer, int victim, int frames) {
    // The counter is raised first, so a test's first kill is number 1, and it runs on across
    // victims.
    KillEvent e{false, actor(killer), false, actor(victim), 0, ++killsRaised};
    room->giveLives(false, actor(killer), false, actor(victim));
    Net::RaiseOptions toAll;
    toAll.receivers = Net::Receivers::All;
    room->net(victim).raiseEvent(EventCodes::kill, writeKillEvent(e), toAll);
    room->step(frames);
}

} // namespace Zerk::Testing
