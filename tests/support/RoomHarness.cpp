/*
 * Runs a room server and several client runtimes in one process over an in-memory network whose
 * time moves only in step(). The constructor loads the content once and installs it into each
 * client. Connecting, creating and joining send a request and then step everybody until the client
 * reports the new state, so a test needs no real waiting and no threads of its own.
 */
#include "support/RoomHarness.h"

#include "contracts/NetworkKeys.h"
#include "match/MatchTypes.h"
#include "match/NetworkObjects.h"
#include "platform/content/LoadContent.h"
#include "platform/core/Error.h"
#include "platform/input/Input.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"
#include "support/TempDir.h"

#include <cmath>

namespace Zerk::Testing {

// The runtime side owns the network client, so `client` is only a pointer to it. `logs` is
// declared after `runtime` and is therefore destroyed first, while the log it captures still
// exists.
struct RoomHarness::ClientSlot {
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<LogCapture> logs;
    Net::Client* client = nullptr;
};

std::filesystem::path RoomHarness::Options::sourceDir() {
    return Testing::sourceDir();
}

RoomHarness::RoomHarness(Options options) : options_(std::move(options)) {
    // registerAllTypes replaces the standard set, and registerTypes is then not called; without it
    // registerTypes adds to the set. Either way the types must be registered before the content is
    // read.
    if (options_.registerAllTypes) {
        options_.registerAllTypes(registry_);
    } else {
        registerUiTypes(registry_);
        registerRenderTypes(registry_);
        registerInputTypes(registry_); // the content's binding table
        registerMatchTypes(registry_);
        if (options_.registerTypes)
            options_.registerTypes(registry_);
    }
    serverLog_.setConsole(false);
    ContentLoad loaded = loadContent(options_.content, registry_, serverLog_);
    // All content errors go into one exception, so a failing test shows the whole list at once.
    if (!loaded) {
        std::string text = "the room harness could not load " + options_.content.string() + ":";
        for (const ContentError& e : loaded.errors)
            text += "\n  " + e.text();
        throw Error(text);
    }
    content_ = std::move(loaded.content);
    network_.setToServer(options_.toServer);
    network_.setToClient(options_.toClient);
    Net::ServerConfig config;
    // An empty list keeps the regions ServerConfig starts with.
    if (!options_.regions.empty())
        config.regions = options_.regions;
    server_ = std::make_unique<Net::RoomServer>(network_.server(), serverLog_, std::move(config));

    for (int i = 0; i < options_.clients; ++i) {
        auto slot = std::make_unique<ClientSlot>();
        RuntimeOptions ro;
        ro.name = "client " + std::to_string(i);
        // Each client has its own seed, the same in every run: client 0 gets 1, client 1 gets 2.
        ro.seed = static_cast<uint64_t>(i) + 1;
        slot->runtime = std::make_unique<Runtime>(ro);
        slot->runtime->log().setConsole(false);
        // Capturing starts before the content and the services are installed, so what they log
        // during setup is captured too.
        slot->logs = std::make_unique<LogCapture>(slot->runtime->log());
        content_->installInto(*slot->runtime);
        // Input with the content's binding table when it has one; tests feed it directly.
        slot->runtime->setService(
            std::make_unique<Input>(*slot->runtime, content_->asset<InputBindings>("input")));
        // Whatever address the client asks for, it gets a link to the harness's own network.
        auto client = std::make_unique<Net::Client>(
            slot->runtime->log(), [this](const std::string&) -> std::unique_ptr<Net::ClientLink> {
                return network_.connect();
            });
        client->setLocalNickname("player" + std::to_string(i));
        // The pointer is taken before the move below gives the client away.
        slot->client = client.get();
        NetworkObjects::install(*slot->runtime, std::move(client), *content_);
        clients_.push_back(std::move(slot));
    }
}

RoomHarness::~RoomHarness() {
    // Every runtime shuts down while all the others, the server and the network still exist.
    for (auto& slot : clients_)
        slot->runtime->shutdown();
}

Runtime& RoomHarness::runtime(int client) const {
    return *clients_.at(client)->runtime;
}
Net::Client& RoomHarness::net(int client) const {
    return *clients_.at(client)->client;
}
LogCapture& RoomHarness::logs(int client) const {
    return *clients_.at(client)->logs;
}

Net::Table RoomHarness::roomProperties(RoomValues v) {
    return {{RoomKeys::lobby, v.lobby},
            {RoomKeys::map, int32_t{v.map}},
            {RoomKeys::gameMode, int32_t{v.gameMode}},
            {RoomKeys::duration, int32_t{v.duration}},
            {RoomKeys::ping, int32_t{v.ping}},
            {RoomKeys::afk, int32_t{v.afk}},
            {RoomKeys::bots, v.bots},
            {RoomKeys::password, ""},
            {RoomKeys::playerNeeded, int32_t{v.playerNeeded}}};
}

void RoomHarness::step(int frames) {
    // The network counts whole milliseconds: a frame of 1/60 s advances it by 17, while the
    // runtimes step by the exact fraction.
    const auto ms = static_cast<uint64_t>(std::llround(options_.frame * 1000.0));
    for (int f = 0; f < frames; ++f) {
        // The network clock moves first, so the server and then the clients work at the new time
        // within the same frame.
        network_.advance(ms);
        server_->pump();
        server_->update(network_.nowMs());
        for (auto& slot : clients_)
            slot->runtime->step(options_.frame);
    }
}

// The condition is tested before each step and once after the last, so one that already holds
// costs no frame, and 3 frames allow 4 tests.
bool RoomHarness::stepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
        if (condition())
            return true;
        step();
    }
    return condition();
}

void RoomHarness::giveLife(bool bot, int id) {
    // The id counts down with each life, so no two lives share one, and every client is told the
    // same id.
    const int32_t view = nextLifeView_--;
    for (auto& slot : clients_)
        NetworkObjects::of(*slot->runtime)->rights().lifeBegan(view, bot, id);
}

void RoomHarness::giveLives(bool killerBot, int killer, bool victimBot, int victim) {
    giveLife(victimBot, victim);
    // A killer who is also the victim gets no second life, and one already in play keeps the life
    // he has. Bot 3 and human 3 count as different. Client 0 can answer for all, since giveLife()
    // tells every client.
    if ((killerBot != victimBot || killer != victim) &&
        !NetworkObjects::of(runtime(0))->rights().inPlay(killerBot, killer))
        giveLife(killerBot, killer);
}

bool RoomHarness::connect(int client) {
    Net::Client& c = net(client);
    // A client that is already connected does not connect again but is still stepped until it is
    // ready.
    if (!c.isConnected() && !c.connectToRegion("eu"))
        return false;
    return stepUntil([&] { return c.isConnectedAndReady(); });
}

bool RoomHarness::createRoom(int client, Net::Table properties, const std::string& name,
                             uint8_t maxPlayers) {
    if (!connect(client))
        return false;
    Net::RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.customRoomProperties = std::move(properties);
    // Ping, afk and playerNeeded are room properties too but are not listed for the lobby.
    options.customRoomPropertiesForLobby = {RoomKeys::lobby,    RoomKeys::map,  RoomKeys::gameMode,
                                            RoomKeys::duration, RoomKeys::bots, RoomKeys::password};
    options.cacheResetEventCode = EventCodes::loadScene;
    Net::Client& c = net(client);
    return c.createRoom(name, options) && stepUntil([&] { return c.inRoom(); });
}

namespace {

// Pauses the client's incoming messages the moment it has joined.
struct HoldOnJoin : Net::ClientListener {
    // Registers itself for as long as it lives, so the client must outlive it.
    explicit HoldOnJoin(Net::Client& c) : client(c) { client.addCallbackTarget(this); }
    ~HoldOnJoin() override { client.removeCallbackTarget(this); }
    void onJoinedRoom() override { client.setMessageQueueRunning(false); }
    Net::Client& client;
};

} // namespace

bool RoomHarness::join(int client, const std::string& name, const std::string& scene) {
    Net::Client& c = net(client);
    if (!connect(client))
        return false;
    std::unique_ptr<HoldOnJoin> hold;
    // The hold must be in place before joining: it stops the messages within the join callback,
    // before later ones can reach a client whose scene is not loaded.
    if (!scene.empty())
        hold = std::make_unique<HoldOnJoin>(c);
    if (!c.joinRoom(name) || !stepUntil([&] { return c.inRoom(); }))
        return false;
    if (!scene.empty()) {
        loadScene(client, scene);
        // Messages flow again only now, when the scene has been loaded.
        c.setMessageQueueRunning(true);
    }
    return true;
}

void RoomHarness::loadScene(int client, const std::string& scene) {
    runtime(client).scenes().loadScene(scene);
}

void RoomHarness::loadScene(const std::string& scene) {
    // Clients that are in no room keep their scene.
    for (int i = 0; i < clientCount(); ++i)
        if (net(i).inRoom())
            loadScene(i, scene);
}

bool RoomHarness::press(int client, const std::string& path) const {
    return ui(client).click(path);
}

// Looks in this client's own view of the room; null when it is in none.
const Net::Player* RoomHarness::player(int client, int actorNumber) const {
    const Net::Room* room = net(client).room();
    return room ? room->findPlayer(actorNumber) : nullptr;
}

} // namespace Zerk::Testing
