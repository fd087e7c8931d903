#pragma once

#include "platform/content/Content.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/net/client/Client.h"
#include "platform/net/link/MemoryLink.h"
#include "platform/net/server/RoomServer.h"
#include "platform/ui/UiReader.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zerk::Testing {

// One room service and N client runtimes in one process, over the in-memory link, stepped
// together on a fixed clock. The way to test anything that crosses clients:
//
//     RoomHarness room({.clients = 3, .registerTypes = registerMyTestTypes});
//     room.createRoom(0, RoomHarness::roomProperties());   // client 0 creates and is master
//     room.join(1);
//     room.loadScene("Match");                              // every client loads the map
//     ASSERT_TRUE(room.stepUntil([&] { return room.ui(1).isActive("ts_root"); }));
//     room.press(1, "ts_teamOne");
//
// Content is loaded once from a folder and shared by every client (it is read-only). Every
// client's log is captured; console echo is off. Each client has an Input without a device:
// feed it (runtime(i).service<Input>()->pressKey(...)) and the next frame reads it.
class RoomHarness {
public:
    struct Options {
        int clients = 2;
        // Seconds per frame on every client.
        double frame = 1.0 / 50.0;
        std::filesystem::path content = sourceDir() / "content";
        // Registers the types the content uses beyond the UI and match types.
        std::function<void(TypeRegistry&)> registerTypes;
        // When set, registers every type by itself (the game's registerAllContentTypes) in place
        // of the harness's sets and registerTypes: for the game's own content.
        std::function<void(TypeRegistry&)> registerAllTypes;
        // The region tokens the service serves; empty: the service's default.
        std::vector<std::string> regions;
        Net::LinkConditions toServer;
        Net::LinkConditions toClient;

        static std::filesystem::path sourceDir();
    };

    explicit RoomHarness(Options options);
    ~RoomHarness();
    RoomHarness(const RoomHarness&) = delete;
    RoomHarness& operator=(const RoomHarness&) = delete;

    int clientCount() const { return static_cast<int>(clients_.size()); }
    Runtime& runtime(int client) const;
    Net::Client& net(int client) const;
    LogCapture& logs(int client) const;
    UiReader ui(int client) const { return UiReader(runtime(client)); }
    const Content& content() const { return *content_; }
    Net::RoomServer& server() { return *server_; }

    // The nine properties the menu writes when it creates a room, with the given values.
    struct RoomValues {
        int gameMode = 0;
        int map = 0;
        int duration = 0;
        int ping = 0;
        int afk = 0;
        bool bots = false;
        int playerNeeded = 0;
        bool lobby = false;
    };
    static Net::Table roomProperties(RoomValues values);
    static Net::Table roomProperties() { return roomProperties(RoomValues{}); }

    // Connects the client (if it is not) and creates a room with these properties and room for
    // `maxPlayers` (0: no limit); it joins it as master client. False when that did not happen
    // within the frame limit.
    bool createRoom(int client, Net::Table properties, const std::string& name = "room",
                    uint8_t maxPlayers = 0);
    // Connects the client (if it is not) and joins the room. With a scene, the client holds
    // incoming messages from the moment it is in, loads the scene and only then goes on, as a
    // late joiner does: what the room cached (objects, events) reaches the loaded map.
    bool join(int client, const std::string& name = "room", const std::string& scene = "");
    // Loads the scene on every client in a room (or on one), synchronously.
    void loadScene(const std::string& scene);
    void loadScene(int client, const std::string& scene);

    // One frame: the network and server advance, then every client steps.
    void step(int frames = 1);
    // Steps until `condition` holds (checked before each frame); false after `maxFrames`.
    bool stepUntil(const std::function<bool()>& condition, int maxFrames = 500);

    // Clicks the button at the path (see UiReader) on that client; false when not interactable.
    bool press(int client, const std::string& path) const;
    // Every client sees a life begin for a player (actor number) or bot, as if its entity had
    // spawned: what a kill event raised by hand needs, so that it ends a life the victim had and
    // names a killer in play.
    void giveLife(bool bot, int id);
    // The victim's life, and the killer's if it has none yet.
    void giveLives(bool killerBot, int killer, bool victimBot, int victim);

    // The player of `client`'s room with that actor number, or null.
    const Net::Player* player(int client, int actor) const;
    int actor(int client) const { return net(client).localActorNumber(); }

private:
    struct ClientSlot;
    bool connect(int client);

    Options options_;
    TypeRegistry registry_;
    std::unique_ptr<Content> content_;
    Net::MemoryNetwork network_;
    Log serverLog_{"server"};
    std::unique_ptr<Net::RoomServer> server_;
    std::vector<std::unique_ptr<ClientSlot>> clients_;
    int32_t nextLifeView_ = -1;
};

} // namespace Zerk::Testing
