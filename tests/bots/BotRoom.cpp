/*
 * Sets up networked rooms for the bot tests and reads back what each client sees. A test calls
 * start() first: it prepares the content, builds the harness in `room`, creates the room on client
 * 0 and joins the others. joinTeam() and settle() then step the room until a condition holds. The
 * readers look their objects up afresh on each call, so a result should not be kept across steps.
 * A bot's record in the manager's list and its entity in the scene are separate things, and
 * settle() waits until their numbers agree.
 */
#include "BotRoom.h"

#include "bots/BotTypes.h"
#include "gamemodes/GameModeTypes.h"
#include "hud/ScoreUiTypes.h"
#include "match/Zerk_SceneSyncer.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/audio/Audio.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Error.h"
#include "platform/input/Input.h"
#include "player/PlayerTypes.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "shell/ContentTypes.h"
#include "support/GameRoom.h"
#include "support/Must.h"
#include "support/ScoreboardRows.h"

#include <algorithm>
#include <filesystem>

namespace Zerk::Testing {

namespace {

// The two test types come last because a derived type can only be registered once its base is
// known.
void registerTypes(TypeRegistry& r) {
    registerAudioTypes(r);
    registerAnimationTypes(r);
    registerGameModeTypes(r);
    registerPlayerTypes(r);
    registerBotTypes(r);
    registerScoreUiTypes(r);
    r.asset<BotTestWeapon, Zerk_WeaponBase>("BotTestWeapon")
        .field("weaponType", &BotTestWeapon::weaponType);
    r.component<BotTestLoadout, Zerk_LoadoutBase>("BotTestLoadout");
}

} // namespace

void BotRoom::start(int clients, int gameMode, uint8_t capacity, bool bots, int joined) {
    namespace fs = std::filesystem;
    const fs::path source = RoomHarness::Options::sourceDir();
    // A test may call start() twice on the same directory, and without overwrite_existing the
    // second copy would fail on the files already there.
    const auto copy = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(source / "tests/bots/content", contentDir_.path(), copy);
    // The game's scoreboard, which reads the bots' names and scores.
    fs::create_directories(contentDir_ / "templates/hud");
    for (const auto& entry : fs::directory_iterator(source / "content/templates/hud"))
        if (entry.path().filename().string().starts_with("Scoreboard"))
            fs::copy(entry.path(), contentDir_ / "templates/hud", copy);
    RoomHarness::Options o;
    o.clients = clients;
    // The temporary directory is filled in both cases, but the harness is pointed at it only for
    // the arena.
    if (gameContent) {
        o.registerAllTypes = registerAllContentTypes;
    } else {
        o.content = contentDir_.path();
        o.registerTypes = registerTypes;
    }
    room = std::make_unique<RoomHarness>(std::move(o));

    ASSERT_TRUE(room->createRoom(
        0, RoomHarness::roomProperties({.gameMode = gameMode, .bots = bots}), "room", capacity));
    if (gameContent) {
        room->loadScene(0, "MainMenu");
        Zerk_SceneSyncer::instance(room->runtime(0))->LoadScene(scene());
        // The map is not up when LoadScene() returns, so the controller may still be null here and
        // both its presence and its start are checked.
        ASSERT_TRUE(room->stepUntil([&] {
            auto* m = room->runtime(0).findObjectOfType<Zerk_IngameMain>();
            return m && m->started();
        }));
    } else {
        room->loadScene(0, scene());
    }
    room->step();
    // Client 0 is already in the room, so joining begins at 1. With `joined` 1 of 3 clients the
    // loop does nothing, and the test joins the others itself.
    for (int i = 1; i < (joined > 0 ? joined : clients); ++i)
        join(i);
}

std::string BotRoom::scene() const {
    return gameContent ? "Greybox" : "Arena";
}

void BotRoom::join(int client) {
    ASSERT_TRUE(room->join(client, "room", gameContent ? "MainMenu" : "Arena"));
    // With game content the client enters from "MainMenu" and is taken to the map afterwards, so
    // the scene name is checked as well as the controller.
    ASSERT_TRUE(room->stepUntil([&] {
        auto* m = room->runtime(client).findObjectOfType<Zerk_IngameMain>();
        return room->runtime(client).activeScene().name() == scene() && m && m->started();
    }));
    room->step(5);
}

void BotRoom::joinTeam(int client, int team) {
    // The team buttons can be pressed only once the selection screen is showing.
    ASSERT_TRUE(room->stepUntil([&] { return room->ui(client).isActive("ts_root"); }));
    ASSERT_TRUE(room->press(client, team == 0 ? "ts_teamOne" : "ts_teamTwo"));
    room->step(5);
}

void BotRoom::TearDown() {
    // GoogleTest runs TearDown after a failed test too, when `room` may never have been made.
    if (!room)
        return;
    expectNoClientErrors(*room);
}

Zerk_IngameMain& BotRoom::main(int client) const {
    auto* m = room->runtime(client).findObjectOfType<Zerk_IngameMain>();
    // Throwing lets callers use the reference unchecked; manager() and combatants() pass the
    // exception on.
    if (!m)
        throw Error("no match controller on client " + std::to_string(client));
    return *m;
}

Zerk_BotManager* BotRoom::manager(int client) const {
    // Null when the match has no bot manager, as in a room with bots turned off.
    return dynamic_cast<Zerk_BotManager*>(main(client).currentBotManager.get());
}

int BotRoom::combatants(int client) const {
    const Zerk_BotManager* bm = manager(client);
    // Two players and six bots give 8; without a manager the bots count as 0.
    return must(room->net(client).room(), "the room").playerCount() +
           (bm ? bm->GetAmountOfBots() : 0);
}

std::vector<Zerk_PlayerBehaviour*> BotRoom::botEntities(int client) const {
    std::vector<Zerk_PlayerBehaviour*> out;
    // An entity that has not had its first frame is left out, so a bot can be in the list and
    // still be missing here.
    for (auto* pb : room->runtime(client).findObjectsOfType<Zerk_PlayerBehaviour>())
        if (pb->isBot && pb->started())
            out.push_back(pb);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->botId < b->botId; });
    return out;
}

Zerk_PlayerBehaviour* BotRoom::botEntity(int client, int botId) const {
    for (Zerk_PlayerBehaviour* pb : botEntities(client))
        if (pb->botId == botId)
            return pb;
    return nullptr;
}

std::vector<int> BotRoom::botIds(int client, int team) const {
    std::vector<int> ids;
    if (const Zerk_BotManager* bm = manager(client))
        for (const Zerk_Bot& b : bm->bots)
            if (team < 0 || b.team == team)
                ids.push_back(b.id);
    return ids;
}

bool BotRoom::settle(int bots) {
    return room->stepUntil(
        [&] {
            for (int i = 0; i < room->clientCount(); ++i) {
                // A client that has left is skipped, so it cannot hold up the wait for the others.
                if (!room->net(i).inRoom())
                    continue;
                const Zerk_BotManager* bm = manager(i);
                if (!bm || bm->GetAmountOfBots() != bots ||
                    static_cast<int>(botEntities(i).size()) != bots)
                    return false;
            }
            return true;
        },
        30 * kFramesPerSecond);
}

std::string BotRoom::describe() const {
    std::string out;
    for (int i = 0; i < room->clientCount(); ++i) {
        // Room membership is tested first because manager() throws on a client without a match
        // controller. A dash stands for either no room or no manager.
        const Zerk_BotManager* bm = room->net(i).inRoom() ? manager(i) : nullptr;
        out += "client " + std::to_string(i) + ": " +
               (bm ? std::to_string(bm->GetAmountOfBots()) : std::string("-")) + " bots, " +
               std::to_string(botEntities(i).size()) + " entities; ";
    }
    for (const LogEntry& e : room->logs(0).entries())
        out += "\n  " + e.text;
    return out;
}

std::vector<std::string> BotRoom::scoreRows(int client) {
    Input& input = *room->runtime(client).service<Input>();
    // The scoreboard shows while Tab is held, so the rows are read between press and release, with
    // a step after each for the change to take effect.
    input.pressKey(Key::Tab);
    room->step();
    std::vector<std::string> rows = scoreboardRows(*room, client, "sb_entries");
    input.releaseKey(Key::Tab);
    room->step();
    return rows;
}

} // namespace Zerk::Testing
