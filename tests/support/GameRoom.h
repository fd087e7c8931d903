#pragma once

#include "platform/core/Log.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "shell/ContentTypes.h"
#include "support/RoomHarness.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

// Rooms on the game's own content, as the suites that play real matches set them up. Header-only:
// the suites that include it link the game layers it names.
namespace Zerk::Testing {

// `clients` runtimes on the repository's content with every game type registered.
inline std::unique_ptr<RoomHarness> gameRoomHarness(int clients = 2) {
    RoomHarness::Options o;
    o.clients = clients;
    o.registerAllTypes = registerAllContentTypes;
    return std::make_unique<RoomHarness>(std::move(o));
}

// Client 0 creates a room with these values and is master, every other client joins, and all
// load `scene`. False if creating or a join did not happen.
inline bool openGameRoom(RoomHarness& room, RoomHarness::RoomValues values,
                         const std::string& scene) {
    if (!room.createRoom(0, RoomHarness::roomProperties(values)))
        return false;
    for (int i = 1; i < room.clientCount(); ++i)
        if (!room.join(i))
            return false;
    room.loadScene(scene);
    return true;
}

// Client `client` presses `teamButton` ("ts_teamOne", "ts_teamTwo") once its team selection shows.
inline bool pickTeam(RoomHarness& room, int client, const std::string& teamButton) {
    return room.stepUntil([&] { return room.ui(client).isActive("ts_root"); }) &&
           room.press(client, teamButton);
}

// Client `client`'s copy of the human player entity of client `owner`, or null.
inline Zerk_PlayerBehaviour* entityOf(const RoomHarness& room, int client, int owner) {
    for (auto* pb : room.runtime(client).findObjectsOfType<Zerk_PlayerBehaviour>())
        if (!pb->isBot && pb->view() && pb->view()->info().owner == room.actor(owner))
            return pb;
    return nullptr;
}

// Fails the running test for every error a client logged.
inline void expectNoClientErrors(const RoomHarness& room) {
    for (int i = 0; i < room.clientCount(); ++i)
        for (const LogEntry& e : room.logs(i).entries())
            EXPECT_NE(e.level, LogLevel::Error) << "client " << i << ": " << e.text;
}

} // namespace Zerk::Testing
