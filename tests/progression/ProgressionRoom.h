#pragma once

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameSettings.h"
#include "match/MatchEvents.h"
#include "match/Zerk_IngameMain.h"
#include "platform/prefs/PrefStore.h"
#include "support/GameRoom.h"
#include "support/Must.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace Zerk::Testing {

// Clients of the game's content, each with a preference file of its own in `dir` that outlives
// the room: a second room on the same files is the program started again.
class ProgressionRoom : public ::testing::Test {
protected:
    void open(int clients, const std::vector<std::string>& names) {
        room = gameRoomHarness(clients);
        for (int i = 0; i < clients; ++i) {
            Runtime& rt = room->runtime(i);
            rt.setService(std::make_unique<PrefStore>(prefsFile(i), rt.log()));
            Zerk_GameSettings::of(rt).userName = names[static_cast<size_t>(i)];
        }
    }
    std::filesystem::path prefsFile(int client) const {
        return dir.path() / ("client" + std::to_string(client) + ".db");
    }
    // Team Deathmatch on Greybox: client 0 on team one, the others on team two.
    void playTeamDeathmatch() {
        ASSERT_TRUE(openGameRoom(*room, {.gameMode = 1}, "Greybox"));
        ASSERT_TRUE(pickTeam(*room, 0, "ts_teamOne"));
        for (int i = 1; i < room->clientCount(); ++i)
            ASSERT_TRUE(pickTeam(*room, i, "ts_teamTwo"));
        room->step(10);
    }
    // The victim's client reports that client `killer` killed it.
    void kill(int killer, int victim) {
        KillEvent e;
        e.killer = room->actor(killer);
        e.victim = room->actor(victim);
        e.cause = 1;
        room->giveLives(false, e.killer, false, e.victim);
        Net::RaiseOptions all;
        all.receivers = Net::Receivers::All;
        room->net(victim).raiseEvent(EventCodes::kill, Net::Value(writeKillEvent(e)), all);
        room->step(3);
    }
    void stepSeconds(double seconds) { room->step(static_cast<int>(seconds * 50 + 0.5)); }
    PrefStore& prefs(int client) { return *room->runtime(client).service<PrefStore>(); }
    const Zerk_GameInformation& game() const {
        return must(room->content().asset<Zerk_GameInformation>("game"), "the game's information");
    }
    std::string logged(int client) const {
        std::string out;
        for (const LogEntry& e : room->logs(client).entries())
            out += e.text + "\n";
        return out;
    }

    TempDir dir;
    std::unique_ptr<RoomHarness> room;
};

} // namespace Zerk::Testing
