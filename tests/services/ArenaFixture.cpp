/*
 * Builds a room of game clients for the service tests and gives those tests short ways to drive
 * and read each one. start() gathers a content folder, builds the harness on it, installs input,
 * creates and joins the room and loads the arena. The other helpers work through the harness held
 * in `room`, so they need start() to have run. After each test, TearDown() turns error entries in
 * the clients' logs into test failures.
 */
#include "ArenaFixture.h"

#include "hud/GameUiTypes.h"
#include "hud/MatchInputFromDevices.h"
#include "hud/Zerk_SimpleChat.h"
#include "match/MatchServiceTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Error.h"
#include "platform/ui/Graphic.h"
#include "support/IdleGameMode.h"

#include <filesystem>

namespace Zerk::Testing {

namespace {

void registerArenaTypes(TypeRegistry& r) {
    registerMatchServiceTypes(r);
    registerGameUiTypes(r);
    registerIdleGameMode(r);
}

} // namespace

void ArenaFixture::start(int clients, RoomHarness::RoomValues values, RoomHarness::Options o) {
    o.clients = clients;
    namespace fs = std::filesystem;
    const fs::path source = RoomHarness::Options::sourceDir();
    // Overwriting lets start() run more than once in a test, since contentDir lives as long as the
    // fixture.
    const auto copy = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(source / "tests/services/content", contentDir.path(), copy);
    // The game's own templates of these services, by name: the folder also holds templates of
    // other modules whose types this arena does not register.
    fs::create_directories(contentDir / "templates/match");
    for (const char* name : {"AfkWarning", "ChatEntry", "ChatWindow", "PingWarning", "PlayerVote",
                             "VoteEntry", "VotingMenu"}) {
        const std::string file = std::string(name) + ".json";
        fs::copy(source / "content/templates/match" / file, contentDir / "templates/match" / file,
                 fs::copy_options::overwrite_existing);
    }
    o.content = contentDir.path();
    o.registerTypes = registerArenaTypes;
    // The options are moved away here, so the code below relies on the `clients` argument instead.
    room = std::make_unique<RoomHarness>(std::move(o));
    for (int i = 0; i < clients; ++i) {
        installInput(room->runtime(i), room->content());
        installMatchInput(room->runtime(i));
        // A list shorter than the client count is fine: clients past its end keep the harness's
        // names.
        if (static_cast<size_t>(i) < nicknames.size())
            room->net(i).setLocalNickname(nicknames[static_cast<size_t>(i)]);
    }
    // The room must exist before the others can join. A failed ASSERT leaves start() only, not the
    // test that called it.
    ASSERT_TRUE(room->createRoom(0, RoomHarness::roomProperties(values)));
    for (int i = 1; i < clients; ++i)
        ASSERT_TRUE(room->join(i));
    room->loadScene("Arena");
    room->step(2);
}

void ArenaFixture::TearDown() {
    // A test that never built its room has no logs to check.
    if (!room)
        return;
    for (int i = 0; i < room->clientCount(); ++i)
        for (const LogEntry& e : room->logs(i).entries())
            EXPECT_NE(e.level, LogLevel::Error) << "client " << i << ": " << e.text;
}

Zerk_IngameMain& ArenaFixture::main(int client) const {
    // The search returns null where the client's current scene has no controller; throwing names
    // the client and lets callers use a plain reference.
    auto* m = room->runtime(client).findObjectOfType<Zerk_IngameMain>();
    if (!m)
        throw Error("no match controller on client " + std::to_string(client));
    return *m;
}

Input& ArenaFixture::input(int client) const {
    return *room->runtime(client).service<Input>();
}

void ArenaFixture::tap(int client, Key key) {
    input(client).pressKey(key);
    room->step();
    input(client).releaseKey(key);
    // The second frame runs with the key up, so a following tap of the same key counts as a new
    // press.
    room->step();
}

std::vector<std::string> ArenaFixture::chatLines(int client) const {
    std::vector<std::string> lines;
    auto* chat = room->runtime(client).findObjectOfType<Zerk_SimpleChat>();
    // No chat object reads the same as an empty chat, so a wait on the line count just keeps
    // stepping.
    if (!chat)
        return lines;
    for (const auto& entry : chat->activeChatEntries)
        if (entry)
            if (auto* text = entry->getComponent<Text>())
                lines.push_back(text->visible());
    return lines;
}

void ArenaFixture::raiseEvent(int client, uint8_t code, const Net::Table& content,
                              Net::Receivers to) {
    Net::RaiseOptions options;
    options.receivers = to;
    room->net(client).raiseEvent(code, Net::Value(content), options);
}

} // namespace Zerk::Testing
