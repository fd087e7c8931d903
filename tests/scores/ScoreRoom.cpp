/*
 * Builds the room that the score tests play in and gives them ways to act on it and read it. The
 * start method assembles a content directory, connects the clients and returns once each can pick
 * a team; the other helpers need the room it makes. Actions step the room themselves so that their
 * effects can be read straight after, while the readers look at one client's own scene and state.
 */
#include "ScoreRoom.h"

#include "contracts/NetworkKeys.h"
#include "hud/Zerk_KillFeedManager.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/ScoreboardRows.h"

#include <cmath>
#include <filesystem>

namespace Zerk::Testing {

void ScoreRoom::start(int clients, int gameMode, const std::vector<std::string>& nicknames) {
    RoomHarness::Options o;
    o.clients = clients;
    namespace fs = std::filesystem;
    const fs::path source = RoomHarness::Options::sourceDir();
    fs::copy(source / "tests/scores/content", contentDir.path(), fs::copy_options::recursive);
    // The game's scoreboard, kill feed and points popup; the rest of the HUD needs types these
    // tests do not register.
    fs::create_directories(contentDir / "templates/hud");
    // The HUD directory is made first because copy places a file under its own name only when the
    // target is an existing directory. A file already there under the same name would make copy
    // throw.
    for (const auto& entry : fs::directory_iterator(source / "content/templates/hud"))
        for (const char* prefix : {"Scoreboard", "KillFeed", "PointsPopup"})
            if (entry.path().filename().string().starts_with(prefix))
                fs::copy(entry.path(), contentDir / "templates/hud");
    o.content = contentDir.path();
    o.registerTypes = registerScoreTestTypes;
    room = std::make_unique<RoomHarness>(std::move(o));
    // Names are set before anyone enters the room. An empty entry keeps that client's default
    // name, and the list must not be longer than the number of clients.
    for (size_t i = 0; i < nicknames.size(); ++i)
        if (!nicknames[i].empty())
            room->net(static_cast<int>(i)).setLocalNickname(nicknames[i]);
    ASSERT_TRUE(
        room->createRoom(0, RoomHarness::roomProperties({.gameMode = gameMode, .bots = true})));
    for (int i = 1; i < clients; ++i)
        ASSERT_TRUE(room->join(i));
    room->loadScene("Arena");
    // Loading ends at different steps on different clients, so wait until each one shows team
    // selection and has the bot manager that ScoreTestBotManager::onCreate hands to its
    // controller.
    ASSERT_TRUE(room->stepUntil([&] {
        for (int i = 0; i < clients; ++i)
            if (!room->ui(i).isActive("ts_root") || !main(i).currentBotManager)
                return false;
        return true;
    }));
}

void ScoreRoom::TearDown() {
    // There is no room to inspect if setup stopped before making one.
    if (!room)
        return;
    for (int i = 0; i < room->clientCount(); ++i)
        for (const LogEntry& e : room->logs(i).entries())
            if (e.level >= LogLevel::Error)
                ADD_FAILURE() << "client " << i << " logged: " << e.text;
}

Zerk_IngameMain& ScoreRoom::main(int client) const {
    // Throws when nothing is found, since a function returning a reference cannot use the ASSERT
    // macros.
    auto* m = room->runtime(client).findObjectOfType<Zerk_IngameMain>();
    if (!m)
        throw Error("no match controller on client " + std::to_string(client));
    return *m;
}

void ScoreRoom::joinTeam(int client, int team) {
    ASSERT_TRUE(room->press(client, team == 0 ? "ts_teamOne" : "ts_teamTwo"));
    room->step(5);
}

void ScoreRoom::raiseKill(int raiser, const KillEvent& e) {
    // Nobody spawns in these matches, and a kill is dropped when its victim has no life to lose,
    // so both sides get lives before the event goes out.
    room->giveLives(e.killerBot, e.killer, e.victimBot, e.victim);
    Net::RaiseOptions all;
    all.receivers = Net::Receivers::All;
    room->net(raiser).raiseEvent(EventCodes::kill, Net::Value(writeKillEvent(e)), all);
    room->step(10);
}

void ScoreRoom::holdTab(int client, bool held) {
    Input& input = *room->runtime(client).service<Input>();
    held ? input.pressKey(Key::Tab) : input.releaseKey(Key::Tab);
    room->step();
}

void ScoreRoom::stepSeconds(double seconds) {
    // Fifty steps make one second. Rounding to the nearest step keeps a product just under a whole
    // number from losing one: 1.5 gives 75, and 0.25 gives 12.5, which becomes 13.
    room->step(static_cast<int>(std::lround(seconds * 50)));
}

SceneObject& ScoreRoom::feedParent(int client) const {
    auto* manager = room->runtime(client).findObjectOfType<Zerk_KillFeedManager>();
    if (!manager)
        throw Error("no kill feed on client " + std::to_string(client));
    return manager->killFeedGo ? manager->killFeedGo->object() : manager->object();
}

std::vector<std::string> ScoreRoom::feed(int client) const {
    SceneObject& parent = feedParent(client);
    std::vector<std::string> lines;
    // Inactive children are skipped here but counted by feedLine, so the same index can mean
    // different lines once one is inactive. An active child must have a Text.
    for (size_t i = 0; i < parent.childCount(); ++i)
        if (parent.child(i).activeSelf())
            lines.push_back(parent.child(i).getComponent<Text>()->visible());
    return lines;
}

const Text& ScoreRoom::feedLine(int client, size_t index) const {
    return *feedParent(client).child(index).getComponent<Text>();
}

std::vector<std::string> ScoreRoom::rows(int client, const std::string& list) const {
    return scoreboardRows(*room, client, list);
}

int ScoreRoom::ping(int client, int actorNumber) const {
    const Net::Player* p = room->player(client, actorNumber);
    // A player this client does not know reads as 0, just like a missing property.
    return p ? Zerk_NetPlayerExtensions::intProperty(*p, PlayerKeys::ping).value_or(0) : 0;
}

} // namespace Zerk::Testing
